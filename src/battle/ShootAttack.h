// The projectile launcher of soldiers, heroes and the fence tower. Each request flies one
// projectile (its own routine, advanced once per frame after drawing) and calls the shooter's
// hit callback on arrival; the shooter decides the damage.
//
//   shootAttack->Init(target, 30.0f, [](const TargetRef& t) { if (t) t->SetDamage(100, 0); });
//
// Flights: BULLET hits at the end of the requesting frame (its body stays 2 s on display); LINE
// homes on the target at `speed` and, when the target vanishes, ends at the last known point;
// ARC follows a quadratic curve in the plane of x and y (z = 0) over distance / 10 seconds, its
// end following the target. Destroying the launcher's body destroys its projectiles and stops its
// flights without hits.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "battle/BattleEnums.h"
#include "battle/ITargetable.h"
#include "engine/math/MathJson.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"

class ShootAttack : public engine::Behaviour {
public:
    using HitCallback = std::function<void(const TargetRef& target)>;

    // ---- scene settings
    int shootCount = 1;                      // the hero divides its attack by it
    ShootType shootType = ShootType::LINE;
    engine::Weak<engine::Transform> shootPos;  // muzzle (none: the body itself)
    engine::TemplateRef projectileTemplate;
    engine::TemplateRef hitTemplate;         // effect at the point of impact; removes itself

    // ---- state
    std::array<engine::Vector2, 3> arcPoints{};  // start, control and end of the latest arc
    engine::Vector2 prevPosition;                // last position of an arc projectile
    std::vector<engine::Weak<engine::GameObject>> projectiles;  // in flight (bullets: on display)

    int ShootCount() const { return shootCount; }
    /// The muzzle's x, y.
    engine::Vector2 ShootPos() const;
    /// The muzzle's world position.
    engine::Vector3 MuzzlePosition() const;

    /// Launches one projectile of `shootType` at `target`; `onHit(target)` on arrival.
    void Init(TargetRef target, float speed, HitCallback onHit);
    void ShootToTarget(TargetRef target, float speed, HitCallback onHit) { Init(std::move(target), speed, std::move(onHit)); }
    /// A projectile body at arcPoints[0] (z = 0), scale 1; null without a template. Transient.
    engine::GameObject* InstantiateProjectile();
    /// A hit effect at `pos`, scale 1; null without a template. Transient.
    engine::GameObject* InstantiateHit(engine::Vector3 pos);

    /// The three arc points for a muzzle at `m` and a target at `t` (x, y).
    static std::array<engine::Vector2, 3> ArcPoints(engine::Vector2 m, engine::Vector2 t);
    /// Seconds an arc over `points` flies.
    static float ArcDuration(const std::array<engine::Vector2, 3>& points);

    template <class V>
    void Reflect(V& v) {
        v.Field("shootCount", shootCount, {.min = 1});
        v.Field("shootType", shootType, {.asName = true});
        v.Field("shootPos", shootPos);
        v.Field("projectileTemplate", projectileTemplate);
        v.Field("hitTemplate", hitTemplate);
    }

protected:
    void OnDestroy() override;

private:
    engine::Routine BulletRoutine(TargetRef target, HitCallback onHit);
    engine::Routine LineRoutine(TargetRef target, float speed, HitCallback onHit);
    engine::Routine ArcRoutine(TargetRef target, std::array<engine::Vector2, 3> points, HitCallback onHit);
    void RemoveProjectile(engine::GameObject* projectile);
};
