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

#include "base/Json.h"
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
    /// A reflected record read from <assetDir>/<path>.json, or nullopt (logged).
    template <class T>
    static std::optional<T> Load(std::string_view path) {
        auto text = LoadText(std::string(path) + ".json");
        if (!text) return std::nullopt;
        T value{};
        base::JsonErrors errors;
        if (!base::FromJson(*text, value, &errors, std::string(path))) {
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

template <class T>
struct JsonCodec<engine::Weak<T>> {
    static bool Read(const JsonView& v, engine::Weak<T>& out, JsonReadContext& ctx, const FieldOptions&) {
        if (!v.IsString()) {
            ctx.Error("expected a path inside the template");
            return false;
        }
        std::string_view path = v.GetString();
        if (path.empty()) {
            out = nullptr;
            return true;
        }
        auto* scope = engine::detail::TemplateScope::current;
        if (scope == nullptr) {
            ctx.Error("object references can only be read inside a template");
            return false;
        }
        engine::GameObject* go = scope->ResolvePath(path, ctx);
        if (go == nullptr) return false;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            out = go;
        } else {
            T* target = go->GetComponent<T>();
            if (target == nullptr) {
                ctx.Error("\"" + std::string(path) + "\" has no component of the field's type");
                return false;
            }
            out = target;
        }
        return true;
    }
    static void Write(JsonWriter& w, const engine::Weak<T>& value, const FieldOptions&) {
        // References are written as the target's name; only templates give them meaning.
        if (auto* t = value.get()) {
            const std::string& n = t->name();
            w.String(n.data(), static_cast<rapidjson::SizeType>(n.size()));
        } else {
            w.Null();
        }
    }
};

template <>
struct JsonCodec<engine::TemplateRef> {
    static bool Read(const JsonView& v, engine::TemplateRef& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const engine::TemplateRef& value, const FieldOptions&) {
        w.String(value.path.data(), static_cast<rapidjson::SizeType>(value.path.size()));
    }
};

}  // namespace base
