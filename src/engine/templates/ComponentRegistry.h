// Component types by name, for templates: how to create one, read its reflected fields and call
// its reflected methods.
//
// Registration: put ENGINE_REGISTER_COMPONENT(ToastPop) in ToastPop.cpp (inside the class's
// namespace). Static libraries drop object files nobody references, and a component that only
// templates mention is referenced by nobody, so each layer also has one function that names
// all of its components and is called at start-up (and by its tests):
//
//   // src/ui/UiComponents.cpp
//   void RegisterUiComponents() {
//       ENGINE_LINK_COMPONENT(UEPopup);
//       ENGINE_LINK_COMPONENT(UEButton);
//   }
//
// ENGINE_LINK_COMPONENT calls the function that ENGINE_REGISTER_COMPONENT defined, which both
// pulls the object file into the link and registers the type (registering twice is harmless).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "base/Json.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/Component.h"
#include "engine/templates/Resources.h"

namespace engine {

namespace detail {
/// Reads the reflected fields of a template component; members it does not list are errors.
class TemplateFieldReader {
public:
    TemplateFieldReader(const base::JsonValue& object, base::JsonReadContext& ctx,
                        std::vector<std::string_view> reserved);
    template <class F>
    void Field(std::string_view name, F& field, base::FieldOptions opt = {}) {
        const base::JsonValue* member = Take(name);
        if (member == nullptr || member->IsNull()) return;
        ctx_.PushMember(name);
        ok_ = base::ReadJson(*member, field, ctx_, opt) && ok_;
        ctx_.Pop();
    }
    template <class G>
    void Derived(std::string_view, G&&) {}
    template <class M>
    void Method(std::string_view, M&&) {}
    /// Reports every member no Field() took; returns whether all went well.
    bool Finish(std::string_view typeName);

private:
    const base::JsonValue* Take(std::string_view name);
    const base::JsonValue& object_;
    base::JsonReadContext& ctx_;
    std::vector<std::string_view> reserved_;
    std::vector<bool> taken_;
    bool ok_ = true;
};

/// Calls a reflected no-argument method by name.
class MethodCaller {
public:
    explicit MethodCaller(std::string_view name) : name_(name) {}
    template <class F>
    void Field(std::string_view, F&, base::FieldOptions = {}) {}
    template <class G>
    void Derived(std::string_view, G&&) {}
    template <class M>
    void Method(std::string_view name, M&& method) {
        if constexpr (std::is_invocable_v<M>) {
            if (!called_ && name == name_) {
                called_ = true;
                method();
            }
        }
    }
    bool called() const { return called_; }

private:
    std::string_view name_;
    bool called_ = false;
};
}  // namespace detail

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::type_index type = typeid(void);
        std::function<void(GameObject&)> add;  // AddComponent<T> (transforms: convert)
        std::function<Component*(GameObject&)> find;  // GetComponent<T>
        std::function<bool(Component&, const base::JsonValue&, base::JsonReadContext&)> readFields;
        std::function<bool(Component&, std::string_view)> callMethod;
        bool isBehaviour = false;
    };

    /// Registers T under `name`; a second call for the same type is a no-op, a different type
    /// under a taken name is logged and refused.
    template <class T>
    static void Register(std::string name);
    static const Entry* Find(std::string_view name);
    static const Entry* FindByType(std::type_index type);
    /// Names in registration order.
    static std::vector<std::string> Names();

private:
    static void Add(Entry entry);
};

/// Registers the engine's own components (Animator, ParticleEffect, BoxCollider, SphereCollider);
/// the Engine constructor calls it.
void RegisterEngineComponents();

template <class T>
void ComponentRegistry::Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    Entry e;
    e.name = std::move(name);
    e.type = typeid(T);
    e.isBehaviour = std::is_base_of_v<Behaviour, T>;
    e.add = [](GameObject& go) { go.AddComponent<T>(); };
    e.find = [](GameObject& go) -> Component* { return go.GetComponent<T>(); };
    e.readFields = [typeName = e.name](Component& c, const base::JsonValue& v, base::JsonReadContext& ctx) {
        detail::TemplateFieldReader reader(v, ctx, {"component", "enabled"});
        if constexpr (base::Reflected<T>) static_cast<T&>(c).Reflect(reader);
        return reader.Finish(typeName);
    };
    e.callMethod = [](Component& c, std::string_view method) {
        if constexpr (base::Reflected<T>) {
            detail::MethodCaller caller(method);
            static_cast<T&>(c).Reflect(caller);
            return caller.called();
        } else {
            (void)c;
            (void)method;
            return false;
        }
    };
    Add(std::move(e));
}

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

}  // namespace base

#define ENGINE_REGISTER_COMPONENT(T)                                                  \
    void EngineLinkComponent_##T() { ::engine::ComponentRegistry::Register<T>(#T); } \
    [[maybe_unused]] static const bool engineComponentRegistered_##T = (EngineLinkComponent_##T(), true)

#define ENGINE_LINK_COMPONENT(T)          \
    do {                                  \
        void EngineLinkComponent_##T();   \
        EngineLinkComponent_##T();        \
    } while (false)
