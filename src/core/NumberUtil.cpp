/*
 * Packs a three-part version into one integer, rolls chances on the engine's random source and
 * rounds floats through a power of ten.
 */
#include "core/NumberUtil.h"

#include "engine/platform/Device.h"
#include "engine/platform/Random.h"

#include <charconv>
#include <limits>
#include <optional>
#include <cmath>
#include <vector>

namespace {

// Accepts only text that is a non-negative int from end to end: "3b" stops at the b and fails the
// end check, and a value beyond int sets ec.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    if (text.empty()) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

int NumberUtil::GetVersionAsNumber(std::string_view version) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (parts.size() != 3) return 0;
    std::string_view patchText = parts[2].size() > 2 ? parts[2].substr(0, 2) : parts[2];
    auto major = ParseNumber(parts[0]);
    auto minor = ParseNumber(parts[1]);
    auto patch = ParseNumber(patchText);
    // A part that is not a number makes the whole version unknown rather than a guess.
    if (!major || !minor || !patch) return 0;
    // "1.2.345" gives 1000 + 200 + 34 = 1234. The sum is a long long because a large major would
    // overflow int.
    long long number = *major * 1000LL + *minor * 100LL + *patch;
    return number <= std::numeric_limits<int>::max() ? static_cast<int>(number) : 0;
}

int NumberUtil::GetVersionAsNumber() { return GetVersionAsNumber(engine::Device::version()); }

bool NumberUtil::CheckProbability(float rate) { return engine::Random::value() < rate; }

float NumberUtil::RoundFloat(float v, int c) {
    // With c = 2 the scale is 100: 0.125 becomes 12.5, rounds to 12 and returns as 0.12.
    const auto scale = static_cast<float>(std::pow(10.0, c));
    // nearbyint follows the default rounding mode, which rounds halves to even.
    return std::nearbyint(v * scale) / scale;
}
