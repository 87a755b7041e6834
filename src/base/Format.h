// Text formatting with numbered placeholders, as the game's texts are written:
//   base::Format("{0} of {1}", 3, "ten")    -> "3 of ten"
//   base::Format("{0:n0} coins", 12345)     -> "12,345 coins"
//   base::Format("{0:#.##}K", 2.5f)         -> "2.5K"
//   base::Format("{0:F1}", 2.25)            -> "2.2" (fixed decimals, halves to even)
// "{{" and "}}" stand for literal braces; a placeholder without an argument is kept as written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace base {

/// One formatted argument: numbers keep their value so that format specifiers apply.
struct FormatArg {
    enum class Kind { Int, UInt, Float, Double, Text } kind;
    long long i = 0;
    unsigned long long u = 0;
    double d = 0;
    std::string text;

    template <class T>
    static FormatArg From(const T& v) {
        FormatArg a{Kind::Text};
        if constexpr (std::is_same_v<T, bool>) {
            a.text = v ? "True" : "False";
        } else if constexpr (std::is_enum_v<T>) {
            a.kind = Kind::Int;
            a.i = static_cast<long long>(v);
        } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
            a.kind = Kind::Int;
            a.i = v;
        } else if constexpr (std::is_integral_v<T>) {
            a.kind = Kind::UInt;
            a.u = v;
        } else if constexpr (std::is_same_v<T, float>) {
            a.kind = Kind::Float;
            a.d = v;
        } else if constexpr (std::is_floating_point_v<T>) {
            a.kind = Kind::Double;
            a.d = static_cast<double>(v);
        } else {
            a.text = std::string(std::string_view(v));
        }
        return a;
    }
};

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view format, const A&... args) {
    return FormatArgs(format, std::vector<FormatArg>{FormatArg::From(args)...});
}

/// Whole number with comma thousands separators ("n0"): 1234567 -> "1,234,567".
std::string FormatN0(long long value);
/// At most `decimals` decimals, no trailing zeros, comma thousands ("#,##0.##" style without
/// grouping when `group` is false): 2.50 -> "2.5", 3.0 -> "3". Rounds half away from zero.
std::string FormatHash(double value, int decimals = 2, bool group = false);
/// Exactly `decimals` decimals ("F2"), halves to even on the binary value.
std::string FormatFixed(double value, int decimals);
/// Shortest text that reads back as the same float (what ToString of a float shows).
std::string FloatToString(float value);

}  // namespace base
