// Numbers shared by many screens and rules: the version as a number, chance rolls, rounding.
#pragma once

#include <string_view>

class NumberUtil {
public:
    /// The application's version "major.minor.patch" as major*1000 + minor*100 + patch, where a
    /// patch longer than two characters counts by its first two. Anything but three numeric
    /// dot-separated parts gives 0.
    static int GetVersionAsNumber();
    static int GetVersionAsNumber(std::string_view version);
    /// True when a uniform random float in [0, 1] of the engine's seeded source is below `rate`:
    /// 0 never succeeds, above 1 always does.
    static bool CheckProbability(float rate);
    /// `v` rounded to `c` decimals, halves to the even neighbour, in 32-bit float arithmetic.
    static float RoundFloat(float v, int c = 2);
};
