/*
 * Flies projectiles from a muzzle to a target and reports the hit through the caller's callback.
 * Init picks one of three coroutines by shootType, and each makes a body, tracks it in projectiles
 * and removes it at the end. The list holds weak handles and the flights keep their own position
 * or time, so a body destroyed elsewhere does not stop a flight or its hit. Arcs need arcPoints
 * filled before their routine starts, since InstantiateProjectile places the body at the first
 * point.
 */
#include "battle/ShootAttack.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleMath.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"

ENGINE_REGISTER_COMPONENT(ShootAttack);

namespace {
constexpr float kArrivalDistance = 0.1f;  // a line projectile this close has arrived
constexpr float kBulletShowTime = 2.0f;   // seconds a bullet body stays on display
constexpr float kArcSpeedDivisor = 10.0f; // an arc flies its length / 10 seconds
constexpr float kArcTurnRate = 20.0f;     // slerp factor per second of the arc heading

// A missing target and a target without a transform both set alive to false. The zero vector
// returned then is a filler, so the result means a position only when alive is true.
engine::Vector3 TargetPosition(const TargetRef& target, bool& alive) {
    ITargetable* t = target.get();
    engine::Transform* tt = t != nullptr ? t->GetTransform() : nullptr;
    alive = tt != nullptr;
    return alive ? tt->position() : engine::Vector3::zero();
}
}  // namespace

engine::Vector3 ShootAttack::MuzzlePosition() const { return battle::MuzzlePoint(shootPos.get(), *transform()); }

engine::Vector2 ShootAttack::ShootPos() const {
    engine::Vector3 m = MuzzlePosition();
    return {m.x, m.y};
}

// The control point lies halfway and is raised by a quarter of the horizontal distance, whichever
// side the target is on; the end lies 0.5 above the target. From (0, 0) to (8, 4) the control is
// (4, 2 + 2) = (4, 4) and the end (8, 4.5).
std::array<engine::Vector2, 3> ShootAttack::ArcPoints(engine::Vector2 m, engine::Vector2 t) {
    std::array<engine::Vector2, 3> p{};
    p[0] = m;
    p[1] = {m.x + (t.x - m.x) * 0.5f, m.y + (t.y - m.y) * 0.5f + std::fabs((t.x - m.x) * 0.25f)};
    p[2] = {t.x, t.y + 0.5f};
    return p;
}

// Measures the straight line from start to end, not the curve, so 5 units take 0.5 s.
float ShootAttack::ArcDuration(const std::array<engine::Vector2, 3>& points) {
    return engine::Vector2::Distance(points[0], points[2]) / kArcSpeedDivisor;
}

void ShootAttack::Init(TargetRef target, float speed, HitCallback onHit) {
    // Drops the points of an earlier arc. Bullet and line bodies are therefore created at the
    // origin, and their routines move them to the muzzle.
    arcPoints = {};
    switch (shootType) {
        case ShootType::BULLET:
            StartRoutine(BulletRoutine(std::move(target), std::move(onHit)));
            break;
        case ShootType::LINE:
            StartRoutine(LineRoutine(std::move(target), speed, std::move(onHit)));
            break;
        case ShootType::ARC: {
            bool alive = false;
            engine::Vector3 t = TargetPosition(target, alive);
            arcPoints = ArcPoints(ShootPos(), {t.x, t.y});
            // The routine gets its own copy of the points, so moving its end along with the target
            // leaves arcPoints as launched.
            StartRoutine(ArcRoutine(std::move(target), arcPoints, std::move(onHit)));
            break;
        }
    }
}

engine::GameObject* ShootAttack::InstantiateProjectile() {
    if (!projectileTemplate) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(projectileTemplate);
    if (go == nullptr) return nullptr;
    go->transform()->SetPosition({arcPoints[0].x, arcPoints[0].y, 0.0f});
    go->transform()->SetLocalScale(engine::Vector3::one());
    return go;
}

engine::GameObject* ShootAttack::InstantiateHit(engine::Vector3 pos) {
    if (!hitTemplate) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(hitTemplate);
    if (go == nullptr) return nullptr;
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(engine::Vector3::one());
    return go;
}

void ShootAttack::RemoveProjectile(engine::GameObject* projectile) {
    engine::Weak<engine::GameObject> handle = projectile;
    // Handles whose bodies are already gone are swept out in the same pass, so they do not pile up
    // in the list.
    std::erase_if(projectiles, [&](const engine::Weak<engine::GameObject>& p) { return p == handle || !p; });
    if (projectile != nullptr) engine::Destroy(projectile);
}

engine::Routine ShootAttack::BulletRoutine(TargetRef target, HitCallback onHit) {
    co_await engine::WaitForEndOfFrame();
    engine::Weak<engine::GameObject> body;
    if (projectileTemplate) {
        if (engine::GameObject* go = InstantiateProjectile()) {
            go->transform()->SetPosition(MuzzlePosition());
            body = go;
            projectiles.push_back(body);
        }
    }
    bool alive = false;
    // Read before the callback, because the hit may remove the target and the effect still needs
    // its place.
    const engine::Vector3 at = TargetPosition(target, alive);
    // Called even when the target has gone, so a callback must test its argument.
    if (onHit) onHit(target);
    if (hitTemplate && alive) InstantiateHit(at);
    if (!body) co_return;
    co_await engine::WaitForSeconds(kBulletShowTime);
    RemoveProjectile(body.get());
}

engine::Routine ShootAttack::LineRoutine(TargetRef target, float speed, HitCallback onHit) {
    bool alive = false;
    engine::Vector3 aim = TargetPosition(target, alive);
    // A target already gone at launch ends the shot here, with no body and no callback.
    if (!alive) co_return;
    engine::GameObject* go = InstantiateProjectile();
    engine::Weak<engine::GameObject> body = go;
    engine::Vector3 position = MuzzlePosition();
    if (go != nullptr) {
        go->transform()->SetPosition(position);
        projectiles.push_back(body);
    }
    for (;;) {
        co_await engine::WaitForEndOfFrame();
        engine::Vector3 now = TargetPosition(target, alive);
        if (alive) aim = now;
        // While the body lives, its transform decides the position; once it is gone, the local
        // copy flies on alone.
        if (engine::GameObject* p = body.get()) position = p->transform()->position();
        // Tested before the step, so a body that comes within 0.1 is shown there first and the hit
        // follows on the next pass.
        if (engine::Vector3::Distance(position, aim) < kArrivalDistance) break;
        position = engine::Vector3::MoveTowards(position, aim, speed * engine::Time::deltaTime());
        if (engine::GameObject* p = body.get()) {
            p->transform()->SetPosition(position);
            battle::FacePoint(p->transform(), aim);
        }
    }
    RemoveProjectile(body.get());
    if (onHit) onHit(target);
    if (hitTemplate) InstantiateHit(aim);
}

engine::Routine ShootAttack::ArcRoutine(TargetRef target, std::array<engine::Vector2, 3> points, HitCallback onHit) {
    // Fixed at launch: a target lost in flight does not end the arc, while an arc that starts
    // without one skips the loop and the hit.
    const bool hasTarget = static_cast<bool>(target);
    const float duration = ArcDuration(points);
    float elapsed = 0.0f;
    float t = 0.0f;
    engine::GameObject* go = InstantiateProjectile();
    engine::Weak<engine::GameObject> body = go;
    if (go != nullptr) {
        go->transform()->SetPosition({points[0].x, points[0].y, 0.0f});
        projectiles.push_back(body);
        const engine::Vector2 d = points[1] - points[0];
        go->transform()->SetEulerAngles({0.0f, 0.0f, std::atan2(d.y, d.x) * 57.29578f});
    }
    prevPosition = points[0];
    engine::Vector2 prev = points[0];
    while (t < 1.0f && hasTarget) {
        co_await engine::WaitForEndOfFrame();
        const float dt = engine::Time::deltaTime();
        elapsed += dt;
        // A zero-length arc would divide by zero, so it counts as finished on its first pass.
        t = duration > 0.0f ? elapsed / duration : 1.0f;
        bool alive = false;
        const engine::Vector3 now = TargetPosition(target, alive);
        if (alive) points[2] = {now.x, now.y + 0.5f};  // else: on to the last known point
        // The loop tests t but the curve uses the capped value, so the last pass puts the body
        // exactly on the end point.
        const float u = std::min(t, 1.0f);
        // Nested lerps give a quadratic Bézier curve. With points (0, 0), (4, 4), (8, 4.5) and u =
        // 0.5 the result is (4, 3.125).
        const engine::Vector2 at = engine::Vector2::Lerp(engine::Vector2::Lerp(points[0], points[1], u),
                                                         engine::Vector2::Lerp(points[1], points[2], u), u);
        if (engine::GameObject* p = body.get()) {
            p->transform()->SetPosition({at.x, at.y, 0.0f});
            const engine::Vector2 step = at - prev;
            const float angle = std::atan2(step.y, step.x) * 57.29578f;
            // A body that has not moved gives atan2(0, 0) = 0; it keeps its heading, and prev
            // stays for the next measurement.
            if (angle != 0.0f) {
                const engine::Quaternion heading = engine::Quaternion::Euler(0.0f, 0.0f, angle);
                // Turns part of the way each frame: at dt = 0.02 the factor is 0.4.
                p->transform()->SetRotation(engine::Quaternion::Slerp(p->transform()->rotation(), heading, kArcTurnRate * dt));
                prev = at;
                prevPosition = at;
            }
        }
    }
    if (hasTarget) {
        bool alive = false;
        const engine::Vector3 at = TargetPosition(target, alive);
        if (onHit) onHit(target);
        // The callback above runs for a lost target too, but the effect needs a living one to have
        // a place.
        if (hitTemplate && alive) InstantiateHit(at);
    }
    RemoveProjectile(body.get());
}

void ShootAttack::OnDestroy() {
    for (const auto& p : projectiles) {
        if (engine::GameObject* go = p.get()) engine::Destroy(go);
    }
    projectiles.clear();
}
