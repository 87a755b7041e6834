// Pools of short-lived battle effects and HUD labels, one per effect type, built when the scene
// starts and reused instead of creating and destroying objects during the battle.
//
//   ObjectPoolManager::Instance()->GetObjectFromPool(PoolObjectType::ingame_monster_die, pos);
//   ObjectPoolManager::Instance()->ReturnObjectToPool(go);      // or PoolObject::ReturnObject()
//
// A pool hands out its idle objects last returned first; when none is idle it grows by one, unless
// it is of fixed size, which then hands out nothing. Objects belong to the scene: pools never
// destroy them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/BattleEnums.h"
#include "core/SceneSingleton.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

class PoolObject;

/// One world-effect pool of the scene.
struct PoolInfo {
    PoolObjectType poolType = PoolObjectType::NONE;
    engine::TemplateRef objectTemplate;  // the pooled object
    int poolSize = 0;                    // objects created in advance
    bool fixedSize = false;              // never grows

    template <class V>
    void Reflect(V& v) {
        v.Field("poolType", poolType, {.asName = true});
        v.Field("objectTemplate", objectTemplate);
        v.Field("poolSize", poolSize, {.min = 0});
        v.Field("fixedSize", fixedSize);
    }
};

/// One HUD-object pool of the scene.
struct UIPoolInfo {
    UIPoolObjectType poolType = UIPoolObjectType::NONE;
    engine::TemplateRef objectTemplate;
    int poolSize = 0;
    bool fixedSize = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("poolType", poolType, {.asName = true});
        v.Field("objectTemplate", objectTemplate);
        v.Field("poolSize", poolSize, {.min = 0});
        v.Field("fixedSize", fixedSize);
    }
};

class Pool {
public:
    /// Creates `initialCount` idle objects of `objectTemplate` named for this pool.
    Pool(std::string name, engine::TemplateRef objectTemplate, int initialCount, bool fixedSize);

    /// The next object, activated at `position`; null from an exhausted fixed-size pool. Transient.
    engine::GameObject* NextAvailableObject(engine::Vector3 position, std::optional<engine::Quaternion> rotation);
    /// Takes `po` back (deactivated, detached); logs and refuses another pool's object; a second
    /// return of an idle object is ignored.
    void ReturnObjectToPool(PoolObject* po);

    const std::string& poolName() const { return poolName_; }
    /// Objects owned so far (created in advance and grown).
    int poolSize() const { return poolSize_; }
    bool fixedSize() const { return fixedSize_; }
    /// Idle objects on the stack (destroyed ones not counted).
    int AvailableCount() const;

private:
    /// A new instance carrying a PoolObject of this pool; null (logged) when the template fails.
    PoolObject* CreateObject();

    std::vector<engine::Weak<PoolObject>> availableObjStack_;  // idle objects, last returned on top
    bool fixedSize_ = false;
    engine::TemplateRef objectTemplate_;
    int poolSize_ = 0;
    std::string poolName_;
};

class ObjectPoolManager : public SceneSingleton<ObjectPoolManager> {
public:
    static constexpr std::string_view TypeName = "ObjectPoolManager";

    std::vector<PoolInfo> poolInfo;
    std::vector<UIPoolInfo> uiPoolInfo;
    std::map<std::string, std::unique_ptr<Pool>, std::less<>> poolDictionary;  // by pool name
    bool isPoolReady = false;

    bool IsPoolReady() const { return isPoolReady; }

    /// An object of the type's pool, activated at `position` with `rotation` (none: no rotation);
    /// null (logged) for a type without a pool, or from an exhausted fixed-size pool. Transient.
    engine::GameObject* GetObjectFromPool(PoolObjectType type, engine::Vector3 position,
                                          std::optional<engine::Quaternion> rotation = std::nullopt);
    engine::GameObject* GetObjectFromPool(UIPoolObjectType type, engine::Vector3 position,
                                          std::optional<engine::Quaternion> rotation = std::nullopt);
    /// Gives `object` back to its pool; nothing for an object without a PoolObject or a pool.
    void ReturnObjectToPool(engine::GameObject* object);
    /// The same after `t` seconds of game time (if the object still exists then).
    void ReturnObjectToPool(engine::GameObject* object, float t);
    /// One more pool; replaces a pool of the same name.
    void AddCustomPool(const PoolInfo& info);
    void AddCustomPool(const UIPoolInfo& info);
    /// The pool of that name, or null. Transient.
    Pool* GetPool(std::string_view name) const;

    template <class V>
    void Reflect(V& v) {
        v.Field("poolInfo", poolInfo);
        v.Field("uiPoolInfo", uiPoolInfo);
    }

protected:
    /// Reports duplicate types and builds every pool.
    void Awake() override;

private:
    engine::GameObject* GetObjectFromPool(const std::string& poolName, engine::Vector3 position,
                                          std::optional<engine::Quaternion> rotation);
};
