/*
 * Expands numbered placeholders such as {0} or {1:N2} into text. FormatArgs scans the format and
 * hands each valid placeholder to ApplySpec, which picks a number style from the first letter of
 * the spec and passes the work to the public helpers. Those helpers can also be called directly,
 * and Group adds the thousands commas for them.
 */
#include "base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace base {

namespace {

// Works from the right, so an insertion never shifts the positions still to come. "-1234567" gets
// commas at 5 and then 2, giving "-1,234,567"; the start bound keeps "-123" from becoming "-,123".
std::string Group(std::string digits) {
    // digits: optional '-' then decimal digits
    size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    for (long pos = static_cast<long>(digits.size()) - 3; pos > static_cast<long>(start); pos -= 3) {
        digits.insert(static_cast<size_t>(pos), ",");
    }
    return digits;
}

std::string ApplySpec(const FormatArg& a, std::string_view spec) {
    using K = FormatArg::Kind;
    bool isNumber = a.kind != K::Text;
    double asDouble = a.kind == K::Int ? static_cast<double>(a.i)
                    : a.kind == K::UInt ? static_cast<double>(a.u) : a.d;
    // Text arguments ignore the spec.
    if (!isNumber) return a.text;
    if (spec.empty()) {
        switch (a.kind) {
            case K::Int: return std::to_string(a.i);
            case K::UInt: return std::to_string(a.u);
            // Narrowing back to float gives the short form, "0.1" rather than the long digits of
            // the widened double.
            case K::Float: return FloatToString(static_cast<float>(a.d));
            default: {
                char buf[64];
                auto r = std::to_chars(buf, buf + sizeof buf, a.d);
                return std::string(buf, r.ptr);
            }
        }
    }
    char letter = spec[0];
    int digits = 0;
    // With no number after the letter, digits stays 0, so "N" acts as "N0" and "F" as "F0".
    if (spec.size() > 1) std::from_chars(spec.data() + 1, spec.data() + spec.size(), digits);
    if (letter == 'n' || letter == 'N') {
        if (digits == 0) {
            // Signed integers skip the double here, so values beyond 2^53 keep all their digits.
            long long whole = a.kind == K::Int ? a.i
                            : a.kind == K::UInt ? static_cast<long long>(a.u)
                            : static_cast<long long>(std::llround(asDouble));
            return FormatN0(whole);
        }
        // Only the whole part is grouped: 1234.5 with N2 becomes "1234.50", then "1,234" plus
        // ".50".
        std::string fixed = FormatFixed(asDouble, digits);
        size_t dot = fixed.find('.');
        return Group(fixed.substr(0, dot)) + fixed.substr(dot);
    }
    if (letter == 'F' || letter == 'f') return FormatFixed(asDouble, digits);
    if (letter == '#' || letter == '0') {
        size_t dot = spec.find('.');
        int decimals = dot == std::string_view::npos ? 0 : static_cast<int>(spec.size() - dot - 1);
        bool group = spec.find(',') != std::string_view::npos;
        // "0.00" keeps trailing zeros, so 1.5 gives "1.50", while "0.##" goes on to FormatHash and
        // gives "1.5".
        if (letter == '0' && dot != std::string_view::npos && spec.find('#') == std::string_view::npos) {
            return FormatFixed(asDouble, decimals);
        }
        return FormatHash(asDouble, decimals, group);
    }
    // An unknown letter falls back to the default form; the recursion ends there because the empty
    // spec returns above.
    return ApplySpec(a, {});
}

}  // namespace

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inner = format.substr(i + 1, close - i - 1);
                size_t colon = inner.find(':');
                std::string_view idxText = inner.substr(0, colon);
                size_t index = 0;
                auto [ptr, ec] = std::from_chars(idxText.data(), idxText.data() + idxText.size(), index);
                // The index must be all digits and within the arguments. Otherwise the brace is
                // copied as ordinary text, so "{5}" with two arguments prints unchanged.
                if (ec == std::errc{} && ptr == idxText.data() + idxText.size() && index < args.size()) {
                    std::string_view spec = colon == std::string_view::npos ? std::string_view{}
                                                                            : inner.substr(colon + 1);
                    out += ApplySpec(args[index], spec);
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

std::string FormatN0(long long value) { return Group(std::to_string(value)); }

std::string FormatFixed(double value, int decimals) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s(buf);
    // Drops the sign when rounding leaves only zeros: -0.001 with two decimals gives "0.00", while
    // "-0.05" keeps its minus.
    if (s == "-0" || (s.rfind("-0.", 0) == 0 && s.find_first_not_of("-0.") == std::string::npos)) s.erase(0, 1);
    return s;
}

std::string FormatHash(double value, int decimals, bool group) {
    double scale = std::pow(10.0, decimals);
    // Rounding first matters because printf would usually send exact ties to the even digit: 2.5
    // with no decimals becomes "3" here, not "2".
    double rounded = std::round(value * scale) / scale;  // half away from zero, as "#.##" does
    std::string s = FormatFixed(rounded, decimals);
    // Zeros are trimmed only after a decimal point, or 100 would shrink to "1".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    if (group) {
        size_t dot = s.find('.');
        s = Group(s.substr(0, dot)) + (dot == std::string::npos ? "" : s.substr(dot));
    }
    return s;
}

std::string FloatToString(float value) {
    char buf[64];
    // The float overload writes the shortest text that reads back as the same float.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace base
