// Compiles every public header once, so a header that stops compiling on its own fails the build.
#include "engine/Core.h"
