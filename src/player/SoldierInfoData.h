// The soldier board and the queue of soldiers waiting for a free tile (kind SoldierInfo).
#pragma once

#include <cstdint>
#include <vector>

struct SoldierTileInfo {
    int32_t index = 0;      // board tile
    int32_t soldierId = 0;  // soldier level on it; 0 = none

    template <class V>
    void Reflect(V& v) {
        v.Field("index", index);
        v.Field("soldierId", soldierId);
    }
};

struct SoldierQueue {
    int32_t id = 0;     // soldier level
    int32_t count = 0;  // soldiers of that level still to be placed

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("count", count);
    }
};

struct SoldierInfoData {
    std::vector<SoldierTileInfo> tileInfo;
    std::vector<SoldierQueue> queue;

    template <class V>
    void Reflect(V& v) {
        v.Field("tileInfo", tileInfo);
        v.Field("queue", queue);
    }
};
