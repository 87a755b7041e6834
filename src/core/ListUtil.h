// In-place list operations on the engine's seeded random source (replays stay deterministic).
#pragma once

#include <utility>
#include <vector>

#include "engine/platform/Random.h"

class ListUtil {
public:
    /// Shuffles in place so that every order is equally likely (Fisher-Yates from the front).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i < count - 1; ++i) {
            int j = engine::Random::Range(i, count);
            std::swap(list[i], list[j]);
        }
    }
};
