// What a header needs to list a type's reflected fields or to declare a JSON codec, without the
// reader and the writer: the options of Field(), errors, RawJson, the codec template and the
// types its functions take (declared only). Code that reads or writes JSON includes base/Json.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/fwd.h>

namespace base {

using JsonValue = rapidjson::Value;
// rapidjson::Writer<rapidjson::StringBuffer> with its defaults spelled out (Json.h checks they are).
using JsonWriter =
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, rapidjson::CrtAllocator, 0>;

class JsonView;
class JsonReadContext;

/// Per-field options of Reflect's Field().
struct FieldOptions {
    bool asName = false;             // enumerations: write the name instead of the number
    std::optional<double> min;       // numbers: smallest accepted value
    std::optional<double> max;       // numbers: largest accepted value
};

struct JsonError {
    std::string where;  // e.g. "HeroData.skills[2].lv"
    std::string what;
    std::string ToString() const { return where.empty() ? what : where + ": " + what; }
};
using JsonErrors = std::vector<JsonError>;

/// A member kept as its JSON text, passed through untouched (e.g. data the server stores as sent).
struct RawJson {
    std::string text;  // empty = absent; written as null
    bool operator==(const RawJson&) const = default;
};

/// The visitor shape every Reflect function accepts; also the probe of the Reflected concept.
struct ReflectProbe {
    template <class F>
    void Field(std::string_view, F&, const FieldOptions& = {}) {}
    template <class G>
    void Derived(std::string_view, G&&) {}
    template <class M>
    void Method(std::string_view, M&&) {}
};

/// True when T lists its fields with `template <class V> void Reflect(V&)`.
template <class T>
concept Reflected = requires(T& t, ReflectProbe& p) { t.Reflect(p); };

/// Leaf codec; specialize for your own types with
///   static bool Read(const JsonView&, T&, JsonReadContext&, const FieldOptions&);
///   static void Write(JsonWriter&, const T&, const FieldOptions&);
/// Read returns false after reporting to the context. The built-in ones are in base/Json.h.
template <class T, class Enable = void>
struct JsonCodec;

}  // namespace base
