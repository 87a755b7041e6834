// The lifecycle rules of GameObject.h, written once: activation, deactivation, destruction,
// Start and the tick lists.
#include <algorithm>
#include <cassert>

#include "base/Debug.h"
#include "engine/EngineState.h"
#include "engine/objects/RectTransform.h"

namespace engine::detail {

Engine::State& S() { return Engine::Current().state(); }

namespace {

// Handles are weak because Refresh runs callbacks while walking this list, and a callback may
// destroy objects further along.
void CollectPreOrder(GameObject& go, std::vector<Weak<GameObject>>& out) {
    out.emplace_back(&go);
    for (int i = 0; i < go.childCount(); ++i) CollectPreOrder(*go.GetChild(i), out);
}

void CollectPostOrder(GameObject& go, std::vector<GameObject*>& out) {
    for (int i = 0; i < go.childCount(); ++i) CollectPostOrder(*go.GetChild(i), out);
    out.push_back(&go);
}

// A snapshot: callbacks may add or remove components while the caller loops. Removed ones read
// null, and ones added meanwhile are not visited.
std::vector<Weak<Behaviour>> Behaviours(const GameObject& go) {
    std::vector<Weak<Behaviour>> out;
    for (const auto& c : go.components()) {
        if (auto* b = ComponentAs<Behaviour>(c.get())) out.emplace_back(b);
    }
    return out;
}

// Bit i stands for tick list i, in the order Tick dispatches: 0 Update, 1 LateUpdate, 2
// FixedUpdate. A tickMask_ of 5 therefore joins lists 0 and 2.
constexpr uint8_t kBits[3] = {1, 2, 4};

}  // namespace

// Entries before `from` keep their positions across an insert or erase at `from`, so only the tail
// is renumbered.
void Lifecycle::NumberSiblings(std::vector<std::unique_ptr<GameObject>>& list, size_t from) {
    for (size_t i = from; i < list.size(); ++i) list[i]->siblingIndex_ = static_cast<uint32_t>(i);
}

// Compares what the behaviour has been told (awoken_, enabledState_) with what now holds, and
// delivers just the difference, so repeated calls are harmless. Each flag is set before its
// callback, so a nested Sync from inside the callback does not deliver the same event twice.
void Lifecycle::Sync(Behaviour& b) {
    GameObject* go = b.gameObject_;
    auto activeInHierarchy = [&] { return !b.destroying_ && go->activeInHierarchy(); };
    if (!b.awoken_) {
        if (!activeInHierarchy()) return;
        b.awoken_ = true;
        Weak<Behaviour> self(&b);
        Call([&] { b.Awake(); });
        if (!self) return;  // destroyed from its own Awake
    }
    // Evaluated after Awake, which may have disabled the behaviour or deactivated its object; in
    // that case OnEnable is not sent.
    bool want = activeInHierarchy() && b.enabled_;
    auto& s = S();
    if (want && !b.enabledState_) {
        b.enabledState_ = true;
        Changed();
        for (int i = 0; i < 3; ++i) {
            // After a quick disable and enable the old entry may still be in the list, because
            // Tick removes entries late. Adding a second one would tick the behaviour twice per
            // pass.
            if ((b.tickMask_ & kBits[i]) && !(b.listed_ & kBits[i])) {
                s.ticks[i].emplace_back(&b);
                b.listed_ |= kBits[i];
            }
        }
        // A behaviour toggled before Start keeps its one queue entry; startQueued_ prevents
        // another.
        if (!b.started_ && !b.startQueued_) {
            s.startQueue.emplace_back(&b);
            b.startQueued_ = true;
        }
        Call([&] { b.OnEnable(); });
    } else if (!want && b.enabledState_) {
        b.enabledState_ = false;
        Changed();
        // The entry is only marked for removal. Tick may be walking this list by index right now,
        // and erasing would shift the entries under it.
        for (int i = 0; i < 3; ++i) {
            if (b.listed_ & kBits[i]) s.ticksDirty[i] = true;
        }
        Call([&] { b.OnDisable(); });
    }
}

void Lifecycle::Refresh(GameObject& root, bool becameActive) {
    std::vector<Weak<GameObject>> order;
    CollectPreOrder(root, order);
    if (becameActive) {
        for (auto& w : order) {
            GameObject* go = w.get();
            // Checked per object, since children with their own activeSelf_ off stay inactive and
            // an earlier callback may have deactivated or destroyed this one.
            if (go == nullptr || !go->activeInHierarchy()) continue;
            for (auto& wb : Behaviours(*go)) {
                if (Behaviour* b = wb.get()) Sync(*b);
            }
        }
        return;
    }
    // Children first: reverse pre-order visits every child before its parent.
    std::reverse(order.begin(), order.end());
    // For a root R with children A (child A1) and B, the order is B, A1, A, R. Later siblings go
    // first here, unlike the post-order A1, A, B, R in TeardownObject.
    for (auto& w : order) {
        GameObject* go = w.get();
        if (go == nullptr || go->activeInHierarchy()) continue;  // gone, or re-activated meanwhile
        auto behaviours = Behaviours(*go);
        for (auto& wb : behaviours) {
            if (Behaviour* b = wb.get()) Sync(*b);
        }
        // A separate pass after every OnDisable of the object, so routines started by those
        // callbacks are stopped too. It also covers disabled behaviours, whose routines may still
        // be running.
        for (auto& wb : behaviours) {
            if (Behaviour* b = wb.get()) S().routines.StopAll(*b);
        }
    }
}

// Works in full passes over the subtree: all OnDisable, then all routines stopped, then all
// OnDestroy, then handles released. An OnDestroy can thus rely on every behaviour in the subtree
// having been disabled already.
void Lifecycle::TeardownObject(GameObject& root) {
    if (root.destroying_) return;
    auto& s = S();
    std::vector<GameObject*> order;  // memory stays until the graveyard is emptied
    CollectPostOrder(root, order);
    // The whole subtree is marked before the first callback, so a nested teardown of any object in
    // it returns at once instead of running the callbacks again.
    for (GameObject* go : order) go->destroying_ = true;
    for (GameObject* go : order) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = ComponentAs<Behaviour>(go->components_[i].get());
            if (b == nullptr || !b->enabledState_) continue;
            b->enabledState_ = false;
            for (int k = 0; k < 3; ++k) {
                if (b->listed_ & kBits[k]) s.ticksDirty[k] = true;
            }
            Call([&] { b->OnDisable(); });
        }
    }
    for (GameObject* go : order) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            if (auto* b = ComponentAs<Behaviour>(go->components_[i].get())) s.routines.StopAll(*b);
        }
    }
    for (GameObject* go : order) {
        for (size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = ComponentAs<Behaviour>(go->components_[i].get());
            if (b != nullptr && b->awoken_) Call([&] { b->OnDestroy(); });
        }
    }
    // Handles are released only after the last callback, so weak references within the subtree
    // still resolve during OnDisable and OnDestroy.
    for (GameObject* go : order) {
        for (auto& c : go->components_) {
            c->destroying_ = true;
            Delist(*c);
            c->ReleaseHandle();
        }
        go->ReleaseHandle();
    }
    // Descendants stay in their parents' child lists, so parking the root alone keeps the whole
    // subtree's memory.
    s.graveObjects.push_back(Detach(root));
}

void Lifecycle::TeardownComponent(Component& c) {
    // When the owner is being torn down, TeardownObject handles this component itself; erasing it
    // here would shift the list that it walks by index.
    if (c.destroying_ || c.gameObject_->destroying_) return;
    if (ComponentAs<Transform>(&c) != nullptr) {
        Debug::LogError("Destroy(transform of '" + c.gameObject_->name() +
                        "'): a transform cannot be destroyed alone; destroy the GameObject instead");
        return;
    }
    auto& s = S();
    if (auto* b = ComponentAs<Behaviour>(&c)) {
        if (b->enabledState_) {
            b->enabledState_ = false;
            for (int k = 0; k < 3; ++k) {
                if (b->listed_ & kBits[k]) s.ticksDirty[k] = true;
            }
            Call([&] { b->OnDisable(); });
        }
        s.routines.StopAll(*b);
        if (b->awoken_) Call([&] { b->OnDestroy(); });
    }
    c.destroying_ = true;
    Delist(c);
    Changed();
    c.ReleaseHandle();
    // The component moves to the graveyard instead of being freed, because one of its own methods
    // may still be on the call stack.
    auto& list = c.gameObject_->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            s.graveComponents.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

// Hands ownership to the caller. scene_ keeps its old value until Attach sets it.
std::unique_ptr<GameObject> Lifecycle::Detach(GameObject& go) {
    auto& list = go.parent_ ? go.parent_->children_ : go.scene_->roots_;
    std::unique_ptr<GameObject> owned;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &go) {
            owned = std::move(*it);
            // erase returns the position of the gap, where renumbering begins: removing index 1 of
            // 4 renumbers the two objects after it to 1 and 2.
            NumberSiblings(list, static_cast<size_t>(list.erase(it) - list.begin()));
            break;
        }
    }
    assert(owned && "object missing from its owner's list");
    go.parent_ = nullptr;
    Changed();
    return owned;
}

// `scene` is used only when `parent` is null and must then be valid; otherwise the parent's scene
// applies.
void Lifecycle::Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index) {
    GameObject& ref = *go;
    auto& list = parent ? parent->children_ : scene->roots_;
    // Out-of-range indices append: with 3 siblings, both -1 and 7 become 3.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(go));
    NumberSiblings(list, static_cast<size_t>(index));
    ref.parent_ = parent;
    SetSceneRecursive(ref, parent ? parent->scene_ : scene);
    Changed();
}

// Files the component under its class key, remembering its slot for Delist. Key 0 is not listed,
// and a liveSlot_ of UINT32_MAX means not in a list, so a repeated call does nothing.
void Lifecycle::Enlist(Component& c) {
    if (c.classKey_ == 0 || c.liveSlot_ != UINT32_MAX) return;
    auto& live = S().live;
    if (live.size() <= c.classKey_) live.resize(c.classKey_ + 1);
    auto& list = live[c.classKey_];
    c.liveSlot_ = static_cast<uint32_t>(list.size());
    list.push_back(&c);
}

// Constant-time removal by moving the last entry into the gap: taking b from a, b, c, d leaves a,
// d, c. List order is therefore arbitrary, which is why FindLive sorts.
void Lifecycle::Delist(Component& c) {
    if (c.liveSlot_ == UINT32_MAX) return;
    auto& list = S().live[c.classKey_];
    Component* last = list.back();
    list[c.liveSlot_] = last;
    last->liveSlot_ = c.liveSlot_;
    list.pop_back();
    // Must come last: when c is itself the last entry, the line that updates last->liveSlot_
    // writes to c.
    c.liveSlot_ = UINT32_MAX;
}

void Lifecycle::SetSceneRecursive(GameObject& go, Scene* scene) {
    go.scene_ = scene;
    for (auto& c : go.children_) SetSceneRecursive(*c, scene);
}

void Lifecycle::RunStartQueue() {
    auto& s = S();
    // The queue is taken out first, so behaviours enabled by a Start callback wait for the next
    // run.
    std::vector<Weak<Behaviour>> list = std::move(s.startQueue);
    s.startQueue.clear();
    for (auto& w : list) {
        Behaviour* b = w.get();
        if (b == nullptr) continue;
        // Cleared even if the behaviour is disabled now, so that enabling it later queues it
        // again.
        b->startQueued_ = false;
        if (b->enabledState_ && !b->started_) {
            b->started_ = true;
            Call([&] { b->Start(); });
        }
    }
}

void Lifecycle::Tick(int list) {
    auto& s = S();
    size_t n = s.ticks[list].size();  // behaviours listed during the walk start next frame
    for (size_t i = 0; i < n; ++i) {
        // Looked up by index each time, because a callback that enables a behaviour can grow the
        // list and reallocate it.
        Behaviour* b = s.ticks[list][i].get();
        if (b == nullptr || !b->enabledState_) {
            s.ticksDirty[list] = true;
            continue;
        }
        if (!b->started_) continue;
        Call([&] {
            if (list == 0) b->Update();
            else if (list == 1) b->LateUpdate();
            else b->FixedUpdate();
        });
    }
    if (!s.ticksDirty[list]) return;
    s.ticksDirty[list] = false;
    auto& v = s.ticks[list];
    // A behaviour enabled again before this point keeps its entry. For a removed one the listed_
    // bit is cleared, or Sync would never list it again.
    std::erase_if(v, [&](const Weak<Behaviour>& w) {
        Behaviour* b = w.get();
        if (b == nullptr) return true;
        if (b->enabledState_) return false;
        b->listed_ &= static_cast<uint8_t>(~kBits[list]);
        return true;
    });
}

void Lifecycle::FlushDestroy() {
    auto& s = S();
    // Repeats because OnDisable and OnDestroy may request more destruction. Ids whose object
    // already went with an ancestor resolve to null and match neither cast.
    while (!s.pendingDestroy.empty()) {
        std::vector<ObjectId> list = std::move(s.pendingDestroy);
        s.pendingDestroy.clear();
        for (ObjectId id : list) {
            Object* o = ResolveObject(id);
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                TeardownObject(*go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                TeardownComponent(*c);
            }
        }
    }
    // Destructors of game components may queue more work; keep the lists stable while they run.
    auto objects = std::move(s.graveObjects);
    auto components = std::move(s.graveComponents);
    s.graveObjects.clear();
    s.graveComponents.clear();
    // Components go first, so a separately destroyed component still has its GameObject in memory
    // if both died in the same frame.
    components.clear();
    objects.clear();
}

void Lifecycle::ReleaseGraveyardIfIdle() {
    auto& s = S();
    // Within a frame or a callback, code of a destroyed object may still be running, so its memory
    // has to stay. Otherwise the locals free it on return, components before objects.
    if (s.inFrame || s.callbackDepth > 0) return;
    auto objects = std::move(s.graveObjects);
    auto components = std::move(s.graveComponents);
    s.graveObjects.clear();
    s.graveComponents.clear();
}

void Lifecycle::SendPause(bool paused) {
    std::vector<Weak<Behaviour>> all;
    for (GameObject* root : AllRoots()) {
        std::vector<Weak<GameObject>> order;
        CollectPreOrder(*root, order);
        for (auto& w : order) {
            // The handle cannot be null here, as no callback runs until the collection is
            // complete.
            auto part = Behaviours(*w.get());
            all.insert(all.end(), part.begin(), part.end());
        }
    }
    for (auto& w : all) {
        // Checked again at delivery, since an earlier OnApplicationPause may have destroyed or
        // disabled this behaviour.
        Behaviour* b = w.get();
        if (b != nullptr && b->enabledState_) Call([&] { b->OnApplicationPause(paused); });
    }
}

std::vector<Component*> Lifecycle::FindLive(bool (*isA)(Component*), bool includeInactive) {
    auto& s = S();
    std::vector<Component*> out;
    const Scene* active = s.activeScene.get();
    const Scene* persistent = s.persistentScene.get();
    for (const auto& list : s.live) {
        if (list.empty() || !isA(list.front())) continue;  // one class: one answer
        for (Component* c : list) {
            GameObject* go = c->gameObject_;
            if (c->destroying_ || go->destroying_ || (go->scene_ != active && go->scene_ != persistent)) continue;
            if (!includeInactive && !go->activeInHierarchy()) continue;
            out.push_back(c);
        }
    }
    if (out.size() < 2) return out;
    // Hierarchy order: each object's path of sibling positions from its scene (the active scene
    // before the persistent root), compared as words; an ancestor's path is a prefix of its
    // descendants', so it comes first.
    struct Keyed {
        Component* c;
        // Offsets, not pointers, because `paths` reallocates as it grows.
        uint32_t begin, end;  // its path in `paths`
    };
    std::vector<uint32_t> paths;
    std::vector<Keyed> keyed;
    keyed.reserve(out.size());
    for (Component* c : out) {
        const auto begin = static_cast<uint32_t>(paths.size());
        // Built from the object upwards and then reversed, with the scene word pushed last so that
        // it ends up first. Child 2 of root 1 in the active scene pushes 2, 1, 0 and becomes 0, 1,
        // 2.
        for (const GameObject* o = c->gameObject_; o != nullptr; o = o->parent_) paths.push_back(o->siblingIndex_);
        paths.push_back(c->gameObject_->scene_ == active ? 0 : 1);
        std::reverse(paths.begin() + begin, paths.end());
        keyed.push_back({c, begin, static_cast<uint32_t>(paths.size())});
    }
    auto indexOn = [](const Component* c) {
        const auto& list = c->gameObject_->components_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == c) return i;
        return list.size();
    };
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        // Components of one object have equal paths, so their position in components_ decides.
        if (a.c->gameObject_ == b.c->gameObject_) return indexOn(a.c) < indexOn(b.c);
        return std::lexicographical_compare(paths.begin() + a.begin, paths.begin() + a.end, paths.begin() + b.begin,
                                            paths.begin() + b.end);
    });
    for (size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].c;
    return out;
}

}  // namespace engine::detail
