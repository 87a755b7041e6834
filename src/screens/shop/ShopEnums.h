// The shop's tabs; its coin products (ShopCoinID) and chests (ChestID) are design enumerations.
#pragma once

#include <cstdint>

#include "base/Enum.h"
#include "design/DesignEnums.h"

/// Named tabs; tab 1 (the daily shop) has no name.
BASE_ENUM(ShopTab, int32_t, Special = 0, Coin = 2, Jewel = 3)
