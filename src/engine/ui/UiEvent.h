// An event with a list of listeners: the ones a template wires (an object, optionally a component
// type, and a reflected method called without arguments) and the ones code adds at run time.
//
//   "onClick": [ { "target": ".", "component": "SettingPop", "method": "OnClickClose" } ]
//   button->onClick.AddListener([this] { OnClickBuy(); });
//
// Invoke walks a snapshot: listeners added while it runs wait for the next call, and listeners
// removed while it runs are skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/JsonFwd.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

namespace engine {

/// A listener written in a template.
struct PersistentCall {
    Weak<GameObject> target;  // object inside the template
    std::string component;    // registered type name; empty = every component that lists `method`
    std::string method;       // reflected no-argument method

    /// Calls the method; false (logged) when the target is gone or nothing answered.
    bool Invoke() const;

    template <class V>
    void Reflect(V& v) {
        v.Field("target", target);
        v.Field("component", component);
        v.Field("method", method);
    }
};

template <class... Args>
class UIEvent {
public:
    using ListenerId = uint32_t;
    using Listener = std::function<void(Args...)>;

    /// Adds a run-time listener; returns its id for RemoveListener.
    ListenerId AddListener(Listener listener) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    /// Drops the run-time listeners; the template's stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size() + persistent.size()); }

    /// Template listeners first (their arguments are dropped), then run-time ones in order added.
    void Invoke(Args... args) {
        for (const PersistentCall& call : std::vector<PersistentCall>(persistent)) call.Invoke();
        std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) {
            if (!Contains(e.id)) continue;
            e.fn(args...);
        }
    }

    std::vector<PersistentCall> persistent;  // from the template

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    bool Contains(ListenerId id) const {
        for (const Entry& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace engine

namespace base {
template <class... Args>
struct JsonCodec<engine::UIEvent<Args...>> {
    static bool Read(const JsonView& v, engine::UIEvent<Args...>& out, JsonReadContext& ctx, const FieldOptions& opt) {
        return ReadJson(v, out.persistent, ctx, opt);
    }
    static void Write(JsonWriter& w, const engine::UIEvent<Args...>& value, const FieldOptions& opt) {
        WriteJson(w, value.persistent, opt);
    }
};
}  // namespace base
