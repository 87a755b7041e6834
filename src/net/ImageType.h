// Names the cache directory of a remote picture under the persistent data directory.
#pragma once

#include "base/Enum.h"

BASE_ENUM(ImageType, int, SHOP = 0, EVENT = 1, COMMON = 2)
