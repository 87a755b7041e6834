// The digest of the game's state at a level's end: the board, the living monsters, the coins and
// the level, as a replay stores and compares it.
#pragma once

#include "replay/ReplayFile.h"

namespace replay {

/// The state of the running battle at `frame`; zeros for the parts that are not there.
LevelDigest TakeGameDigest(int64_t frame, bool cleared);

}  // namespace replay
