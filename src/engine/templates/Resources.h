// Templates and data files by resource path: "UI/Popups/ToastPop" is
// <assetDir>/templates/UI/Popups/ToastPop.json. The format is in docs/engine.md; in short:
//
//   { "name": "ToastPop", "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "sizeDelta": [0,0] },
//     "components": [ { "component": "ToastPop", "msg": "Panel/Msg", "duration": 2.0 } ],
//     "children": [ { "name": "Panel", "children": [ { "name": "Msg", "components": [...] } ] },
//                   { "name": "Icon", "template": "UI/Common/Icon" } ] }
//
// A field of type Weak<T> is written as a path inside the template ("Panel/Msg"; "." is the
// root; "" or null is none) and reads as that object (T = GameObject), its transform, or its
// first component of type T.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/JsonFwd.h"
#include "engine/objects/GameObject.h"

namespace engine {

/// A field naming another template (e.g. the body a spawner instantiates); checked to exist.
struct TemplateRef {
    std::string path;  // resource path without extension; empty = none
    explicit operator bool() const { return !path.empty(); }
    friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

class Resources {
public:
    /// Builds the template's object tree under `parent` (nullptr: a root of the active scene)
    /// and activates it (Awake/OnEnable, parents first) once every field and reference is set.
    /// Returns nullptr after logging every error (template path, object path, field) if any part
    /// fails; nothing is left behind then.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);
    static GameObject* Instantiate(const TemplateRef& ref, Transform* parent = nullptr) {
        return Instantiate(ref.path, parent);
    }
    /// Instantiate and return the root's component T (nullptr, logged, if it has none).
    template <class T>
    static T* Instantiate(std::string_view path, Transform* parent = nullptr) {
        GameObject* go = Instantiate(path, parent);
        if (go == nullptr) return nullptr;
        T* t = go->GetComponent<T>();
        if (t == nullptr) LogMissingRootComponent(path, typeid(T).name());
        return t;
    }
    /// True when the template file exists.
    static bool Exists(std::string_view path);
    /// Text of <assetDir>/<path> (any extension, e.g. "design/words.txt"), or nullopt.
    static std::optional<std::string> LoadText(std::string_view assetRelativePath);
    /// A reflected record read from <assetDir>/<path>.json, or nullopt (logged). The caller
    /// includes base/Json.h: base::FromJson is found there (through the errors' type), where
    /// the record is read, and this header stays without the reader.
    template <class T>
    static std::optional<T> Load(std::string_view path) {
        auto text = LoadText(std::string(path) + ".json");
        if (!text) return std::nullopt;
        T value{};
        base::JsonErrors errors;
        if (!FromJson(*text, value, &errors, std::string(path))) {
            LogErrors(errors);
            return std::nullopt;
        }
        return value;
    }
    /// Forgets parsed templates (after files changed on disk).
    static void ClearCache();

private:
    static void LogMissingRootComponent(std::string_view path, const char* type);
    static void LogErrors(const base::JsonErrors& errors);
};

namespace detail {
/// The template being read, for reference fields; null outside Instantiate.
class TemplateScope {
public:
    virtual ~TemplateScope() = default;
    /// Object at `path` inside the template, or nullptr with ctx error.
    virtual GameObject* ResolvePath(std::string_view path, base::JsonReadContext& ctx) = 0;
    /// Reports a TemplateRef that does not exist.
    virtual void CheckTemplate(std::string_view path, base::JsonReadContext& ctx) = 0;
    static TemplateScope* current;
};
}  // namespace detail

}  // namespace engine

namespace base {

// Reference fields are read where template fields are (engine/templates/ComponentRegistry.h).
template <class T>
struct JsonCodec<engine::Weak<T>>;

template <>
struct JsonCodec<engine::TemplateRef> {
    static bool Read(const JsonView& v, engine::TemplateRef& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::TemplateRef& value, const FieldOptions&);
};

}  // namespace base
