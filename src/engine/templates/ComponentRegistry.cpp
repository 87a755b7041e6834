/*
 * Keeps the table of component types that templates look up by name, and reads one component's
 * fields from JSON. Add files an entry under its name, and Find and FindByType return pointers
 * into the table. For reading, reflection calls Field, which goes through Take to mark the member
 * it uses; Finish must come last, since it reports the members left unmarked.
 */
#include "engine/templates/ComponentRegistry.h"

#include <map>

#include "base/Debug.h"
#include "base/Json.h"

namespace engine {

namespace {
struct Table {
    std::vector<ComponentRegistry::Entry> entries;
    // Holds positions, not pointers, since entries move when the vector grows; pointers returned
    // by Find likewise last only until a new name is added.
    std::map<std::string, size_t, std::less<>> byName;
};
// Registration runs during static initialisation of other files, so the table must be built on
// first use rather than as a namespace-scope object.
Table& Registry() {
    static Table table;
    return table;
}
}  // namespace

void ComponentRegistry::Add(Entry entry) {
    Table& t = Registry();
    auto it = t.byName.find(entry.name);
    if (it != t.byName.end()) {
        if (t.entries[it->second].type != entry.type) {
            Debug::LogError("component name \"" + entry.name + "\" is registered for two different types; the second is ignored");
        }
        return;
    }
    // The size before the push is the position the entry is about to get.
    t.byName.emplace(entry.name, t.entries.size());
    t.entries.push_back(std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) {
    Table& t = Registry();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : &t.entries[it->second];
}

const ComponentRegistry::Entry* ComponentRegistry::FindByType(std::type_index type) {
    for (const auto& e : Registry().entries) {
        if (e.type == type) return &e;
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& e : Registry().entries) out.push_back(e.name);
    return out;
}

namespace detail {

TemplateFieldReader::TemplateFieldReader(const base::JsonValue& object, base::JsonReadContext& ctx,
                                         std::vector<std::string_view> reserved)
    : object_(object), ctx_(ctx), reserved_(std::move(reserved)), taken_(object.IsObject() ? object.MemberCount() : 0) {}

// The first match ignoring case wins: with both "Speed" and "speed" present, only the earlier is
// taken and Finish reports the other.
const base::JsonValue* TemplateFieldReader::Take(std::string_view name) {
    if (!object_.IsObject()) return nullptr;
    size_t i = 0;
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it, ++i) {
        std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (base::detail::EqualsIgnoreCase(key, name)) {
            taken_[i] = true;
            return &it->value;
        }
    }
    return nullptr;
}

bool TemplateFieldReader::Finish(std::string_view typeName) {
    if (!object_.IsObject()) {
        ctx_.Error("expected an object");
        return false;
    }
    size_t i = 0;
    for (auto it = object_.MemberBegin(); it != object_.MemberEnd(); ++it, ++i) {
        if (taken_[i]) continue;
        std::string_view key(it->name.GetString(), it->name.GetStringLength());
        bool reserved = false;
        // Reserved names are compared with exact case, unlike in Take.
        for (auto r : reserved_) reserved = reserved || r == key;
        if (reserved) continue;
        ctx_.Error("unknown field \"" + std::string(key) + "\" of " + std::string(typeName));
        // The loop goes on, so one pass reports all unknown fields.
        ok_ = false;
    }
    return ok_;
}

}  // namespace detail
}  // namespace engine
