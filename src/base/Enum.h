// Enumerations whose names and values come from one list, so logs, JSON and analytics agree.
//
//   BASE_ENUM(Scene, int, Splash = 0, Main, Game)            // at namespace scope
//   struct Tile { BASE_NESTED_ENUM(State, int, Free, Busy) }; // inside a class
//
//   base::EnumName(Scene::Main)          -> "Main"
//   base::EnumFromName<Scene>("main")    -> Scene::Main (exact match first, then any letter case)
//   base::EnumValues<Scene>()            -> every enumerator in declared order
//
// Explicit values must be integer literals (decimal or hex, optionally negative); the list is
// parsed once, on first use.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace base {

template <class E>
struct EnumInfo {
    struct Entry {
        E value;
        std::string name;
    };
    std::vector<Entry> entries;  // declared order

    /// Builds the table from the stringized enumerator list of BASE_ENUM.
    static EnumInfo Parse(std::string_view list);
};

namespace detail {
/// Parses "A = 1, B, C = 0x10" into (name, value) pairs; values continue from the previous one.
std::vector<std::pair<std::string, long long>> ParseEnumList(std::string_view list);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

/// a == b, inline: names are short, and a call to memcmp costs more than comparing them.
inline bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const size_t n = a.size();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < n; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
}  // namespace detail

template <class E>
EnumInfo<E> EnumInfo<E>::Parse(std::string_view list) {
    EnumInfo info;
    for (auto& [name, value] : detail::ParseEnumList(list)) {
        info.entries.push_back({static_cast<E>(value), std::move(name)});
    }
    return info;
}

/// True for enumerations declared with BASE_ENUM / BASE_NESTED_ENUM.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* p) {
    { BaseEnumInfoOf(p) } -> std::same_as<const EnumInfo<E>&>;
};

template <NamedEnum E>
const EnumInfo<E>& GetEnumInfo() {
    return BaseEnumInfoOf(static_cast<E*>(nullptr));
}

/// The enumerator's name, or its number as text when the value has no name.
template <NamedEnum E>
std::string EnumName(E value) {
    for (const auto& e : GetEnumInfo<E>().entries) {
        if (e.value == value) return e.name;
    }
    return std::to_string(static_cast<long long>(value));
}

/// The enumerator with this name: an exact match first, then one without regard to letter case.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    const auto& entries = GetEnumInfo<E>().entries;
    for (const auto& e : entries) {
        if (detail::SameName(e.name, name)) return e.value;
    }
    for (const auto& e : entries) {
        if (detail::EqualsIgnoreCase(e.name, name)) return e.value;
    }
    return std::nullopt;
}

/// True when the number is the value of a declared enumerator.
template <NamedEnum E>
bool EnumIsDefined(long long number) {
    for (const auto& e : GetEnumInfo<E>().entries) {
        if (static_cast<long long>(e.value) == number) return true;
    }
    return false;
}

template <NamedEnum E>
std::vector<E> EnumValues() {
    std::vector<E> out;
    for (const auto& e : GetEnumInfo<E>().entries) out.push_back(e.value);
    return out;
}

}  // namespace base

#define BASE_ENUM(E, U, ...)                                                       \
    enum class E : U { __VA_ARGS__ };                                              \
    [[maybe_unused]] inline const ::base::EnumInfo<E>& BaseEnumInfoOf(E*) {        \
        static const auto info = ::base::EnumInfo<E>::Parse(#__VA_ARGS__);         \
        return info;                                                               \
    }

#define BASE_NESTED_ENUM(E, U, ...)                                                \
    enum class E : U { __VA_ARGS__ };                                              \
    friend const ::base::EnumInfo<E>& BaseEnumInfoOf(E*) {                         \
        static const auto info = ::base::EnumInfo<E>::Parse(#__VA_ARGS__);         \
        return info;                                                               \
    }

/// Bitwise operators for an enumeration used as a set of flags.
#define BASE_ENUM_FLAGS(E)                                                                   \
    constexpr E operator|(E a, E b) {                                                        \
        using U = std::underlying_type_t<E>;                                                 \
        return static_cast<E>(static_cast<U>(a) | static_cast<U>(b));                       \
    }                                                                                        \
    constexpr E operator&(E a, E b) {                                                        \
        using U = std::underlying_type_t<E>;                                                 \
        return static_cast<E>(static_cast<U>(a) & static_cast<U>(b));                        \
    }                                                                                        \
    constexpr E& operator|=(E& a, E b) { return a = a | b; }                                 \
    constexpr bool HasFlag(E set, E flag) {                                                  \
        return static_cast<std::underlying_type_t<E>>(set & flag) != 0;                      \
    }
