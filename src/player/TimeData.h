// Remaining seconds of the three timed buffs (kind Time); 0 = off. GameManager counts them down.
#pragma once

#include <cstdint>

struct TimeData {
    float doubleAtk = 0;    // double attack
    float doubleCoin = 0;   // double monster coins
    float halfSoldier = 0;  // half soldier price
    int64_t nextReturn = 0; // carried, not used

    template <class V>
    void Reflect(V& v) {
        v.Field("doubleAtk", doubleAtk);
        v.Field("doubleCoin", doubleCoin);
        v.Field("halfSoldier", halfSoldier);
        v.Field("nextReturn", nextReturn);
    }
};
