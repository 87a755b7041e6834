/*
 * Keeps a pool of reusable objects per effect or HUD type. Awake builds the pools from the scene's
 * lists into poolDictionary, keyed by the enum name; a request turns its type into that name and
 * takes an object from the pool. Each object carries its pool's name in a PoolObject, which is how
 * a return finds the way back. The isPooled flag tells idle objects from those in use.
 */
#include "battle/ObjectPoolManager.h"

#include <algorithm>

#include "base/Debug.h"
#include "battle/PoolObject.h"
#include "core/Run.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ObjectPoolManager);

// ---- Pool -------------------------------------------------------------------------------------------

Pool::Pool(std::string name, engine::TemplateRef objectTemplate, int initialCount, bool fixedSize)
    : fixedSize_(fixedSize), objectTemplate_(std::move(objectTemplate)), poolName_(std::move(name)) {
    for (int i = 0; i < initialCount; ++i) {
        PoolObject* po = CreateObject();
        // One failed creation ends the filling, as the same template would be tried again;
        // poolSize_ counts just the objects that exist.
        if (po == nullptr) break;
        poolSize_ += 1;
        ReturnObjectToPool(po);
    }
}

PoolObject* Pool::CreateObject() {
    engine::GameObject* go = engine::Resources::Instantiate(objectTemplate_);
    if (go == nullptr) {
        Debug::LogErrorFormat("Pool {0}: its template \"{1}\" cannot be created", poolName_, objectTemplate_.path);
        return nullptr;
    }
    PoolObject* po = go->GetComponent<PoolObject>();
    // Templates need no PoolObject of their own; one is added here. The name must be set before
    // the object is first returned, since ReturnObjectToPool compares it.
    if (po == nullptr) po = go->AddComponent<PoolObject>();
    po->poolName = poolName_;
    return po;
}

engine::GameObject* Pool::NextAvailableObject(engine::Vector3 position, std::optional<engine::Quaternion> rotation) {
    PoolObject* po = nullptr;
    // Entries are weak, so dead ones are dropped until a live object turns up. They are not taken
    // off poolSize_, and a fixed-size pool does not replace them.
    while (po == nullptr && !availableObjStack_.empty()) {
        po = availableObjStack_.back().get();  // destroyed with the scene: skip
        availableObjStack_.pop_back();
    }
    if (po == nullptr) {
        if (fixedSize_) return nullptr;
        po = CreateObject();
        if (po == nullptr) return nullptr;
        poolSize_ += 1;
    }
    // Without this the later return would be taken for a repeated one and ignored. Placement comes
    // before activation, so the object does not appear at its old position.
    po->isPooled = false;
    engine::GameObject* go = po->gameObject();
    go->transform()->SetPosition(position);
    go->transform()->SetRotation(rotation.value_or(engine::Quaternion::identity()));
    go->SetActive(true);
    return go;
}

void Pool::ReturnObjectToPool(PoolObject* po) {
    if (po == nullptr) return;
    if (po->poolName != poolName_) {
        Debug::LogErrorFormat("Trying to add object to incorrect pool {0} {1}", po->poolName, poolName_);
        return;
    }
    // A second entry for the same object would let two callers receive it at once.
    if (po->isPooled) return;
    engine::GameObject* go = po->gameObject();
    go->SetActive(false);
    // Detached so that the idle object is not destroyed along with whatever it was attached to.
    go->transform()->SetParent(nullptr);
    availableObjStack_.emplace_back(po);
    po->isPooled = true;
}

// Counts live entries without removing dead ones. If three objects were created and one was
// destroyed while idle, this gives 2 and poolSize() still gives 3.
int Pool::AvailableCount() const {
    return static_cast<int>(std::count_if(availableObjStack_.begin(), availableObjStack_.end(),
                                          [](const engine::Weak<PoolObject>& p) { return static_cast<bool>(p); }));
}

// ---- ObjectPoolManager ---------------------------------------------------------------------------------

void ObjectPoolManager::Awake() {
    SceneSingleton::Awake();
    for (size_t i = 0; i < poolInfo.size(); ++i) {
        // Starting at i + 1 reports each pair once. The clash is only logged: both entries are
        // still added below, and the later one replaces the earlier.
        for (size_t j = i + 1; j < poolInfo.size(); ++j) {
            if (poolInfo[i].poolType == poolInfo[j].poolType) {
                Debug::LogErrorFormat("Pool {0} & {1} have the same name. Assign different names.", i, j);
            }
        }
    }
    for (const PoolInfo& info : poolInfo) AddCustomPool(info);
    // HUD pools share the dictionary with the effect pools, so names must differ across both
    // enums.
    for (const UIPoolInfo& info : uiPoolInfo) AddCustomPool(info);
    isPoolReady = true;
}

void ObjectPoolManager::AddCustomPool(const PoolInfo& info) {
    std::string name = base::EnumName(info.poolType);
    poolDictionary[name] = std::make_unique<Pool>(name, info.objectTemplate, info.poolSize, info.fixedSize);
}

void ObjectPoolManager::AddCustomPool(const UIPoolInfo& info) {
    std::string name = base::EnumName(info.poolType);
    poolDictionary[name] = std::make_unique<Pool>(name, info.objectTemplate, info.poolSize, info.fixedSize);
}

Pool* ObjectPoolManager::GetPool(std::string_view name) const {
    // The map's transparent comparison lets a string_view be looked up without building a string.
    auto it = poolDictionary.find(name);
    return it == poolDictionary.end() ? nullptr : it->second.get();
}

engine::GameObject* ObjectPoolManager::GetObjectFromPool(const std::string& poolName, engine::Vector3 position,
                                                         std::optional<engine::Quaternion> rotation) {
    Pool* pool = GetPool(poolName);
    if (pool == nullptr) {
        Debug::LogError("Invalid pool name specified: " + poolName);
        return nullptr;
    }
    return pool->NextAvailableObject(position, rotation);
}

engine::GameObject* ObjectPoolManager::GetObjectFromPool(PoolObjectType type, engine::Vector3 position,
                                                         std::optional<engine::Quaternion> rotation) {
    return GetObjectFromPool(base::EnumName(type), position, rotation);
}

engine::GameObject* ObjectPoolManager::GetObjectFromPool(UIPoolObjectType type, engine::Vector3 position,
                                                         std::optional<engine::Quaternion> rotation) {
    return GetObjectFromPool(base::EnumName(type), position, rotation);
}

// An object whose pool cannot be found is left as it is, still active.
void ObjectPoolManager::ReturnObjectToPool(engine::GameObject* object) {
    if (object == nullptr) return;
    PoolObject* po = object->GetComponent<PoolObject>();
    if (po == nullptr) return;
    if (Pool* pool = GetPool(po->poolName)) pool->ReturnObjectToPool(po);
}

void ObjectPoolManager::ReturnObjectToPool(engine::GameObject* object, float t) {
    // The object and the manager may both be gone when the time is up. The weak pointer then gives
    // null, which the immediate return ignores, and the manager is looked up afresh instead of
    // captured.
    Run::After(t, [go = engine::Weak<engine::GameObject>(object)] {
        if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) pools->ReturnObjectToPool(go.get());
    });
}
