// Template instantiation in three passes: build the tree inactive and create every component,
// then read every component's fields (references can point anywhere in the tree, also forward),
// then activate the root so Awake sees finished fields.
#include "engine/templates/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Debug.h"
#include "base/Json.h"
#include "engine/EngineState.h"
#include "engine/math/MathJson.h"
#include "engine/objects/RectTransform.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/testing/TemplateCheck.h"

namespace engine {

namespace fs = std::filesystem;
using detail::S;

// ReadFields points this at the scope of the component being read and clears it afterwards; the
// TemplateRef codec at the end picks its check by whether it is null.
detail::TemplateScope* detail::TemplateScope::current = nullptr;

namespace {

/// Resource paths come from data; keep them inside the asset folder.
bool SafePath(std::string_view p) {
    // A backslash can act as a separator on some platforms, and the split on '/' below would not
    // see it.
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes p.size() so that a trailing slash gives one last empty part: for "a/"
    // start becomes 2, the part is empty and the path is refused. For "a/b" start ends at 4 and
    // the loop stops.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        if (slash == std::string_view::npos) slash = p.size();
        std::string_view part = p.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Returns nullopt only when the file cannot be opened; an empty file gives an empty string. Binary
// mode keeps the bytes as they are on disk.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The extension is appended as text, so a dot in the name survives: "UI/v1.2" becomes
// "UI/v1.2.json".
fs::path TemplateFile(std::string_view path) {
    return fs::path(S().assetDir) / "templates" / (std::string(path) + ".json");
}

// The returned document belongs to the cache and stays valid until ClearCache. On failure `error`
// is set and nothing is cached, so the next call reads the file again.
const rapidjson::Document* LoadTemplate(std::string_view path, std::string& error) {
    if (!SafePath(path)) {
        error = "\"" + std::string(path) + "\" is not a resource path";
        return nullptr;
    }
    auto& cache = S().templateCache;
    if (auto it = cache.find(path); it != cache.end()) return it->second.get();
    auto text = ReadFile(TemplateFile(path));
    if (!text) {
        error = "no template \"" + std::string(path) + "\" (" + TemplateFile(path).string() + ")";
        return nullptr;
    }
    auto doc = std::make_unique<rapidjson::Document>();
    base::JsonError parseError;
    if (!base::ParseJson(*text, *doc, &parseError, 64)) {
        error = std::string(path) + ": " + parseError.ToString();
        return nullptr;
    }
    // Taken before the move empties `doc`; the document itself stays at the same heap address once
    // the cache owns it.
    const rapidjson::Document* raw = doc.get();
    cache.emplace(std::string(path), std::move(doc));
    return raw;
}

// Values of a node's "transform" member. Reflect ties each JSON name to its field for the reader
// that ReadStrict passes in.
struct TransformSpec {
    Vector3 position;
    Vector3 rotation;  // euler degrees
    Vector3 scale{1, 1, 1};
    template <class V>
    void Reflect(V& v) {
        v.Field("position", position);
        v.Field("rotation", rotation);
        v.Field("scale", scale);
    }
};

struct RectSpec {
    // With these defaults a rect is 100 by 100, with its anchors and pivot at the centre.
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, anchoredPosition, sizeDelta{100, 100};
    template <class V>
    void Reflect(V& v) {
        v.Field("anchorMin", anchorMin);
        v.Field("anchorMax", anchorMax);
        v.Field("pivot", pivot);
        v.Field("anchoredPosition", anchoredPosition);
        v.Field("sizeDelta", sizeDelta);
    }
};

/// One template (or scene) being built: its roots, for resolving reference paths.
struct Scope final : detail::TemplateScope {
    std::string templatePath;
    bool scene = false;
    // Not owned. Filled after each root is built, which is early enough because paths are resolved
    // only in ReadFields.
    std::vector<GameObject*> roots;

    // In a template the whole path starts below the root, so "Panel/Msg" goes to FindChild
    // unchanged. In a scene the first part names a root: "Hud/Panel" looks for the root "Hud",
    // then for its child "Panel".
    GameObject* ResolvePath(std::string_view path, base::JsonReadContext& ctx) override {
        GameObject* found = nullptr;
        // A scene can have several roots, so "." has no single meaning there and is treated as an
        // ordinary name.
        if (path == "." && !scene && !roots.empty()) return roots.front();
        if (scene) {
            size_t slash = path.find('/');
            std::string_view first = path.substr(0, slash);
            // Roots may share a name, so the search goes on to the next match when one of them
            // lacks the rest of the path.
            for (GameObject* r : roots) {
                if (r->name() != first) continue;
                found = slash == std::string_view::npos ? r : r->FindChild(path.substr(slash + 1));
                if (found) break;
            }
        } else if (!roots.empty()) {
            found = roots.front()->FindChild(path);
        }
        if (found == nullptr) ctx.Error("no object \"" + std::string(path) + "\" in template " + templatePath);
        return found;
    }

    // Checks only that the template exists; it is not parsed, so errors inside it do not show up
    // here.
    void CheckTemplate(std::string_view path, base::JsonReadContext& ctx) override {
        if (!Resources::Exists(path)) ctx.Error("no template \"" + std::string(path) + "\"");
    }
};

// Holds the state of one build. Call BuildTemplate or BuildScene first, then ReadFields once, then
// look at `errors`. Between the two passes it keeps pointers into cached documents, so the
// template cache must not be cleared in that time.
class TemplateBuilder {
public:
    // Problems are collected instead of stopping at the first one; a single entry is enough for
    // Instantiate and BuildSceneFromTemplate to throw the whole build away.
    std::vector<std::string> errors;

    /// Builds `path` under `parent` with its root inactive; nullptr on a fatal error.
    GameObject* BuildTemplate(std::string_view path, Transform* parent, bool* desiredActive) {
        // stack_ holds just the templates still open, so using one template twice side by side is
        // fine. If A includes B and B includes A, the stack is A, B and the message shows "A -> B
        // -> A".
        for (const auto& p : stack_) {
            if (p == path) {
                std::string chain;
                for (const auto& q : stack_) chain += q + " -> ";
                errors.push_back(std::string(path) + ": the template includes itself (" + chain + std::string(path) + ")");
                return nullptr;
            }
        }
        std::string error;
        const rapidjson::Document* doc = LoadTemplate(path, error);
        if (doc == nullptr) {
            // A nested template that fails to load is reported under the template that includes
            // it.
            errors.push_back(stack_.empty() ? error : stack_.back() + ": " + error);
            return nullptr;
        }
        stack_.emplace_back(path);
        // Each scope has its own heap allocation because nested templates grow scopes_ while outer
        // calls and pending_ still point at earlier scopes.
        scopes_.push_back(std::make_unique<Scope>());
        Scope* scope = scopes_.back().get();
        scope->templatePath = std::string(path);
        // The empty parent path marks the root, and the root's wanted active state goes out
        // through desiredActive instead of being applied.
        GameObject* root = BuildNode(*doc, parent, *scope, "", true, desiredActive);
        if (root != nullptr) scope->roots.push_back(root);
        stack_.pop_back();
        return root;
    }

    /// Builds every root of a scene template into the active scene.
    std::vector<std::pair<GameObject*, bool>> BuildScene(const std::string& name) {
        // Pairs each root with the active state it should get once all fields are read.
        std::vector<std::pair<GameObject*, bool>> roots;
        std::string path = "Scenes/" + name;
        std::string error;
        const rapidjson::Document* doc = LoadTemplate(path, error);
        if (doc == nullptr) {
            errors.push_back(error);
            return roots;
        }
        // The object test must come first, since rapidjson allows member lookup on objects only.
        if (!doc->IsObject() || !doc->HasMember("roots") || !(*doc)["roots"].IsArray()) {
            errors.push_back(path + ": a scene template is {\"roots\": [objects...]}");
            return roots;
        }
        for (auto it = doc->MemberBegin(); it != doc->MemberEnd(); ++it) {
            if (std::string_view(it->name.GetString()) != "roots") {
                errors.push_back(path + ": unknown member \"" + std::string(it->name.GetString()) + "\"");
            }
        }
        stack_.push_back(path);
        scopes_.push_back(std::make_unique<Scope>());
        Scope* scope = scopes_.back().get();
        scope->templatePath = path;
        scope->scene = true;
        for (const auto& node : (*doc)["roots"].GetArray()) {
            bool active = true;
            // A root that fails is skipped while the others are still built, so one run reports
            // the errors of all roots.
            if (GameObject* root = BuildNode(node, nullptr, *scope, "", true, &active)) {
                scope->roots.push_back(root);
                roots.emplace_back(root, active);
            }
        }
        stack_.pop_back();
        return roots;
    }

    /// Second pass: every component's fields, with references resolved in its own template.
    void ReadFields() {
        for (auto& p : pending_) {
            // Set for each component, because pending_ mixes components of outer and nested
            // templates and each resolves its references in its own tree.
            detail::TemplateScope::current = p.scope;
            base::JsonReadContext ctx(p.where);
            p.entry->readFields(*p.component, *p.json, ctx);
            for (const auto& e : ctx.Errors()) errors.push_back(e.ToString());
        }
        // Reads that happen after the build must not find a scope that dies with this builder.
        detail::TemplateScope::current = nullptr;
    }

private:
    // A component waiting for its fields. Its pointers are borrowed: the object owns the
    // component, the template cache owns the JSON and scopes_ owns the scope, so all three must
    // last until ReadFields.
    struct Pending {
        Component* component;
        const ComponentRegistry::Entry* entry;
        const base::JsonValue* json;
        Scope* scope;
        std::string where;
    };

    void Error(const Scope& scope, const std::string& objectPath, const std::string& what) {
        errors.push_back(scope.templatePath + ": " + (objectPath.empty() ? "(root)" : objectPath) + ": " + what);
    }

    template <class T>
    bool ReadStrict(const base::JsonValue& v, T& out, const Scope& scope, const std::string& objectPath,
                    const char* what) {
        // Gives messages a prefix such as "UI/Box: Panel.rect".
        base::JsonReadContext ctx(scope.templatePath + ": " + (objectPath.empty() ? "(root)" : objectPath) + "." + what);
        detail::TemplateFieldReader reader(v, ctx, {});
        out.Reflect(reader);
        bool ok = reader.Finish(what);
        // Copied whatever Finish returned, so an error recorded in the context fails the build
        // even if `ok` is true.
        for (const auto& e : ctx.Errors()) errors.push_back(e.ToString());
        return ok;
    }

    GameObject* BuildNode(const base::JsonValue& node, Transform* parent, Scope& scope, const std::string& parentPath,
                          bool isRoot, bool* desiredActive) {
        // Reported under the parent's path, since this node has no usable name.
        if (!node.IsObject()) {
            Error(scope, parentPath, "an object must be a JSON object");
            return nullptr;
        }
        // A new member of the format has to be listed here too; otherwise it is reported as
        // unknown and the build fails.
        static const char* const kKeys[] = {"name", "tag", "layer", "active", "transform", "rect",
                                            "components", "children", "template"};
        for (auto it = node.MemberBegin(); it != node.MemberEnd(); ++it) {
            std::string_view key(it->name.GetString(), it->name.GetStringLength());
            // A file written by a tool says so at its root ("generatedBy"); nothing reads it.
            bool known = isRoot && key == "generatedBy";
            for (const char* k : kKeys) known = known || key == k;
            if (!known) Error(scope, parentPath, "unknown member \"" + std::string(key) + "\"");
        }
        // A missing member gives the fallback silently. A member of the wrong type gives it as
        // well but records an error, so the build can go on and find more problems.
        auto str = [&](const char* key, std::string fallback) {
            auto it = node.FindMember(key);
            if (it == node.MemberEnd()) return fallback;
            if (!it->value.IsString()) {
                Error(scope, parentPath, std::string("\"") + key + "\" must be a string");
                return fallback;
            }
            return std::string(it->value.GetString(), it->value.GetStringLength());
        };

        bool active = true;
        if (auto it = node.FindMember("active"); it != node.MemberEnd()) {
            if (it->value.IsBool()) active = it->value.GetBool();
            else Error(scope, parentPath, "\"active\" must be true or false");
        }

        GameObject* go = nullptr;
        if (node.HasMember("template")) {
            // A "template" that is not a string becomes an empty path here, which SafePath
            // refuses, so it leaves two errors.
            std::string sub = str("template", "");
            bool nestedActive = true;
            go = BuildTemplate(sub, parent, &nestedActive);
            if (go == nullptr) return nullptr;
            // Renamed before objectPath is formed, so reference paths and messages use the name
            // given by the including node.
            if (node.HasMember("name")) go->SetName(str("name", go->name()));
            // An "active" on the including node wins over the one at the nested template's root,
            // which counts only when the node has none.
            if (!node.HasMember("active")) active = nestedActive;
        } else {
            go = GameObject::Create(str("name", "GameObject"), parent);
            go->SetActive(false);  // no behaviours yet: silent; keeps the whole build asleep
        }
        std::string objectPath;
        // Matches ResolvePath: a template root adds nothing, so its child is "Panel", while a
        // scene root adds its name, giving "Hud/Panel".
        if (isRoot) {
            if (scope.scene) objectPath = go->name();  // scene paths start at a root's name
        } else {
            objectPath = parentPath.empty() ? go->name() : parentPath + "/" + go->name();
        }
        std::string label = objectPath.empty() ? go->name() : objectPath;

        if (node.HasMember("tag")) go->SetTag(str("tag", go->tag()));
        if (auto it = node.FindMember("layer"); it != node.MemberEnd()) {
            // IsInt comes first because GetInt is valid for integers only; a value written as 2.0
            // is a double and is refused.
            if (it->value.IsInt() && it->value.GetInt() >= 0 && it->value.GetInt() <= 31) go->SetLayer(it->value.GetInt());
            else Error(scope, label, "\"layer\" must be a whole number 0..31");
        }
        // Applied before "transform", so when a node has both, the transform's values are written
        // last.
        if (auto it = node.FindMember("rect"); it != node.MemberEnd()) {
            RectSpec spec;
            if (ReadStrict(it->value, spec, scope, label, "rect")) {
                RectTransform* rt = go->AddComponent<RectTransform>();
                rt->SetAnchorMin(spec.anchorMin);
                rt->SetAnchorMax(spec.anchorMax);
                rt->SetPivot(spec.pivot);
                rt->SetAnchoredPosition(spec.anchoredPosition);
                rt->SetSizeDelta(spec.sizeDelta);
            }
        }
        if (auto it = node.FindMember("transform"); it != node.MemberEnd()) {
            TransformSpec spec;
            if (ReadStrict(it->value, spec, scope, label, "transform")) {
                Transform* t = go->transform();
                // Set only when given; otherwise the default in `spec` would replace the position
                // the object already has, for example from its nested template.
                if (it->value.HasMember("position")) t->SetLocalPosition(spec.position);
                t->SetLocalEulerAngles(spec.rotation);
                t->SetLocalScale(spec.scale);
            }
        }
        // Components come before children, so within a template a parent's components enter
        // pending_, and have their fields read, before its children's.
        if (auto it = node.FindMember("components"); it != node.MemberEnd()) {
            if (!it->value.IsArray()) {
                Error(scope, label, "\"components\" must be an array");
            } else {
                for (const auto& cj : it->value.GetArray()) AddComponentFromJson(*go, cj, scope, label);
            }
        }
        if (auto it = node.FindMember("children"); it != node.MemberEnd()) {
            if (!it->value.IsArray()) {
                Error(scope, label, "\"children\" must be an array");
            } else {
                for (const auto& child : it->value.GetArray()) {
                    // The result can be ignored: a child that fails has already left an error, and
                    // that discards the whole tree.
                    BuildNode(child, go->transform(), scope, objectPath, false, nullptr);
                }
            }
        }
        // The root stays inactive and its state goes to the caller, which applies it after
        // ReadFields. Activating it here would wake components whose fields are not yet read.
        if (isRoot && desiredActive != nullptr) {
            *desiredActive = active;
        } else {
            go->SetActive(active);  // under the sleeping root: no lifecycle yet
        }
        return go;
    }

    void AddComponentFromJson(GameObject& go, const base::JsonValue& cj, Scope& scope, const std::string& label) {
        if (!cj.IsObject() || !cj.HasMember("component") || !cj["component"].IsString()) {
            Error(scope, label, "a component is {\"component\": \"TypeName\", fields...}");
            return;
        }
        std::string type = cj["component"].GetString();
        const ComponentRegistry::Entry* entry = ComponentRegistry::Find(type);
        if (entry == nullptr) {
            Error(scope, label, "unknown component type \"" + type +
                                    "\" (registered with ENGINE_REGISTER_COMPONENT and linked by its layer's Register function?)");
            return;
        }
        // The count shows whether the add took effect. The last component is then taken as the new
        // one, so an entry's add function must append its own component last.
        size_t before = go.components().size();
        entry->add(go);
        if (go.components().size() == before) {
            Error(scope, label, "component \"" + type + "\" could not be added");
            return;
        }
        Component* c = go.components().back().get();
        // Set while the tree sleeps, so a disabled behaviour is already disabled when the root is
        // activated. On a component that is not a Behaviour the cast gives null, and even
        // "enabled": true is an error.
        if (auto it = cj.FindMember("enabled"); it != cj.MemberEnd()) {
            auto* b = dynamic_cast<Behaviour*>(c);
            if (!it->value.IsBool() || b == nullptr) {
                Error(scope, label, "\"enabled\" of " + type + " must be true or false on a behaviour");
            } else {
                b->SetEnabled(it->value.GetBool());
            }
        }
        // &cj stays valid because it points into the cached document, not into a copy.
        pending_.push_back({c, entry, &cj, &scope, scope.templatePath + ": " + label + " [" + type + "]"});
    }

    // Templates being built at this moment, outermost first; used to detect cycles and to name the
    // including template.
    std::vector<std::string> stack_;
    std::vector<std::unique_ptr<Scope>> scopes_;
    std::vector<Pending> pending_;
};

// Accepts null, so callers can pass the result of a failed build. Destruction is immediate, so the
// tree is gone before the caller returns.
void Discard(GameObject* root) {
    if (root != nullptr && root->alive()) DestroyImmediate(root);
}

}  // namespace

GameObject* Resources::Instantiate(std::string_view path, Transform* parent) {
    TemplateBuilder builder;
    bool active = true;
    GameObject* root = builder.BuildTemplate(path, parent, &active);
    if (root != nullptr) builder.ReadFields();
    // Errors from both passes count here, so a tree that was fully built is still discarded when
    // one field is bad.
    if (!builder.errors.empty()) {
        for (const auto& e : builder.errors) Debug::LogError("Instantiate: " + e);
        Discard(root);
        return nullptr;
    }
    // `root` is not null here, because each path on which BuildTemplate returns null has recorded
    // an error first.
    if (active) root->SetActive(true);
    return root;
}

bool Resources::Exists(std::string_view path) {
    if (!SafePath(path)) return false;
    // A cached template counts as existing without a look at the disk, even if its file has been
    // removed since.
    if (S().templateCache.find(path) != S().templateCache.end()) return true;
    std::error_code ec;
    // With the error code, a file system failure gives false instead of an exception.
    return fs::is_regular_file(TemplateFile(path), ec);
}

std::optional<std::string> Resources::LoadText(std::string_view assetRelativePath) {
    if (!SafePath(assetRelativePath)) {
        Debug::LogError("Resources::LoadText: \"" + std::string(assetRelativePath) + "\" is not a path inside the assets");
        return std::nullopt;
    }
    // Relative to the asset folder itself, not to "templates", and read from disk on every call.
    auto text = ReadFile(fs::path(S().assetDir) / std::string(assetRelativePath));
    if (!text) Debug::LogError("Resources: no file " + (fs::path(S().assetDir) / std::string(assetRelativePath)).string());
    return text;
}

// Frees every document LoadTemplate has handed out, so it must not run while a TemplateBuilder is
// between its two passes.
void Resources::ClearCache() { S().templateCache.clear(); }

void Resources::LogMissingRootComponent(std::string_view path, const char* type) {
    Debug::LogError("Instantiate<" + std::string(type) + ">(\"" + std::string(path) +
                    "\"): the template's root has no such component");
}

void Resources::LogErrors(const base::JsonErrors& errors) {
    for (const auto& e : errors) Debug::LogError("Resources::Load: " + e.ToString());
}

namespace detail {

bool BuildSceneFromTemplate(Scene& scene) {
    TemplateBuilder builder;
    auto roots = builder.BuildScene(scene.name());
    // Runs even after build errors, so that bad fields in the parts that were built are reported
    // in the same run.
    builder.ReadFields();
    if (!builder.errors.empty()) {
        for (const auto& e : builder.errors) Debug::LogError("LoadScene: " + e);
        for (auto& [root, active] : roots) Discard(root);
        return false;
    }
    for (auto& [root, active] : roots) {
        // Activating one root runs component code that may destroy another, so each is checked
        // just before its turn.
        if (active && root->alive()) root->SetActive(true);
    }
    return true;
}

}  // namespace detail

namespace testing {

// Does a real build in the current engine and then discards it without activating the root. Errors
// are returned, not logged.
std::vector<std::string> CheckTemplate(const std::string& path) {
    TemplateBuilder builder;
    if (path.rfind("Scenes/", 0) == 0) {
        // Drops the 7 characters of "Scenes/", which BuildScene puts back: "Scenes/Main" is passed
        // as "Main".
        auto roots = builder.BuildScene(path.substr(7));
        builder.ReadFields();
        for (auto& [root, active] : roots) Discard(root);
    } else {
        bool active = true;
        GameObject* root = builder.BuildTemplate(path, nullptr, &active);
        if (root != nullptr) builder.ReadFields();
        Discard(root);
    }
    return builder.errors;
}

std::vector<std::string> CheckAllTemplates(const std::string& folder) {
    std::vector<std::string> problems;
    std::error_code ec;
    // Both folders are brought to canonical form so that the text comparison below is not misled
    // by ".." or symbolic links.
    fs::path engineRoot = fs::weakly_canonical(fs::path(S().assetDir) / "templates", ec);
    fs::path dir = folder.empty() ? engineRoot
                   : fs::path(folder).is_absolute() ? fs::path(folder)
                                                    : engineRoot / folder;
    dir = fs::weakly_canonical(dir, ec);
    if (!fs::is_directory(dir, ec)) return {"no template folder " + dir.string()};
    // Resource paths are relative to the engine's templates folder, where nested ones resolve.
    std::string rootText = engineRoot.generic_string() + "/";
    // The added slash makes the prefix end at a folder boundary: "templates2/" does not start with
    // "templates/", while the templates folder itself does match.
    bool insideEngine = (dir.generic_string() + "/").rfind(rootText, 0) == 0;
    std::vector<std::string> paths;
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), insideEngine ? engineRoot : dir);
        // Removes ".json" and uses forward slashes on every platform, since SafePath refuses
        // backslashes: "UI/Common/Icon.json" becomes "UI/Common/Icon".
        paths.push_back(rel.replace_extension().generic_string());
    }
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        auto part = CheckTemplate(p);
        problems.insert(problems.end(), part.begin(), part.end());
    }
    return problems;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

}  // namespace testing
}  // namespace engine

// `out` is changed only on success. An empty string is valid, means no template and skips the
// existence check.
bool base::JsonCodec<engine::TemplateRef>::Read(const JsonView& v, engine::TemplateRef& out, JsonReadContext& ctx,
                                                const FieldOptions&) {
    if (!v.IsString()) {
        ctx.Error("expected a template path");
        return false;
    }
    std::string path(v.GetString());
    if (path.empty()) {
        out = {};
        return true;
    }
    if (auto* scope = engine::detail::TemplateScope::current) {
        // CheckTemplate returns nothing, so failure shows as a growing error count. Comparing with
        // zero would not do, as the context may already hold errors from earlier fields.
        size_t before = ctx.Errors().size();
        scope->CheckTemplate(path, ctx);
        if (ctx.Errors().size() != before) return false;
    } else if (engine::Engine::TryCurrent() != nullptr && !engine::Resources::Exists(path)) {
        ctx.Error("no template \"" + path + "\"");
        return false;
    }
    out.path = std::move(path);
    return true;
}

void base::JsonCodec<engine::TemplateRef>::Write(JsonWriter& w, const engine::TemplateRef& value,
                                                 const FieldOptions&) {
    // An empty reference is written as an empty string, which Read turns back into none.
    w.String(value.path.data(), static_cast<rapidjson::SizeType>(value.path.size()));
}
