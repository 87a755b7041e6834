// The one random source of the game (xorshift128), seeded per engine. Deterministic for a seed,
// so a battle can be replayed.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    /// Restarts the sequence from `seed`.
    static void InitState(uint32_t seed);
    /// Uniform in [0, 1], both ends included.
    static float value();
    /// Uniform float in [a, b], both ends included (a > b works the same way round).
    static float Range(float a, float b);
    /// Uniform integer in [a, b): the upper end is excluded; a when a == b. With a > b the
    /// result lies in (b, a].
    static int Range(int a, int b);
    /// Raw 32 random bits.
    static uint32_t NextUInt();
    /// Save and restore the generator (replays).
    static State state();
    static void SetState(const State& s);
};

}  // namespace engine
