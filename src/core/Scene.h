// The game's scenes in build order; a scene is loaded by its enumerator's name.
#pragma once

#include "base/Enum.h"

BASE_ENUM(Scene, int, Splash = 0, Main = 1, Game = 2)
