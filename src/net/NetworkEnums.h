// Results of game-server operations: the state of the exchange and the server's own code.
#pragma once

#include "base/Enum.h"

/// How a server operation ended: NORMAL = the HTTP exchange succeeded, ERROR = it did not.
BASE_ENUM(NetworkState, int, NORMAL = 0, ERROR = 1, NEED_LOGIN = 2)
/// Values of the answer's JSON member "code" (not HTTP statuses).
BASE_ENUM(NetworkCode, int, NORMAL = 200, DUPLICATED_DEVICE = 70000)
