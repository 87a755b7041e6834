/*
 * Draws all numbers from one four-word xorshift state kept in the engine state, so each draw moves
 * the same sequence and the order of calls decides the results. Save the state with state() and
 * restore it with SetState to repeat a stretch exactly.
 */
#include "engine/platform/Random.h"

#include <limits>

#include "engine/EngineState.h"

namespace engine {

using detail::S;

namespace {
uint32_t Next(Random::State& s) {
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

// Uniform in [0, n) without modulo bias.
uint32_t Below(Random::State& s, uint64_t n) {
    if (n > std::numeric_limits<uint32_t>::max()) {
        uint64_t r = (uint64_t(Next(s)) << 32) | Next(s);
        return static_cast<uint32_t>(r % n);
    }
    uint32_t bound = static_cast<uint32_t>(n);
    // Rejects the lowest 2^32 % bound values so the rest divide evenly: for bound 10 that is 6,
    // leaving 4294967290 values.
    uint32_t threshold = static_cast<uint32_t>((uint64_t(1) << 32) % bound);
    for (;;) {
        uint32_t r = Next(s);
        if (r >= threshold) return r % bound;
    }
}
}  // namespace

void Random::InitState(uint32_t seed) {
    State& s = S().random;
    s.s0 = seed;
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) s.s3 = 1;  // the all-zero state would repeat zero forever
}

uint32_t Random::NextUInt() { return Next(S().random); }

float Random::value() {
    // 23 random bits over 2^23 - 1 steps: 0 and 1 are both reachable.
    constexpr uint32_t kMask = 0x7FFFFF;
    return static_cast<float>(Next(S().random) & kMask) / static_cast<float>(kMask);
}

float Random::Range(float a, float b) {
    float t = value();
    return a * (1.0f - t) + b * t;  // exact at t = 0 and t = 1
}

int Random::Range(int a, int b) {
    // An empty span must not reach Below, which would take a remainder by zero; no number is
    // drawn.
    if (a == b) return a;
    if (a < b) return static_cast<int>(int64_t(a) + Below(S().random, uint64_t(int64_t(b) - a)));
    // Range(5, 2) draws 0 to 2 and yields 5, 4 or 3.
    return static_cast<int>(int64_t(a) - Below(S().random, uint64_t(int64_t(a) - b)));
}

Random::State Random::state() { return S().random; }

void Random::SetState(const State& s) { S().random = s; }

}  // namespace engine
