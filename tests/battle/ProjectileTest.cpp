// Projectile flights: when each kind arrives, how it follows or loses its target, the pause, and
// the launcher's end.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/ShootAttack.h"

namespace {

// Fires projectiles from a bare launcher at one stunned monster three units away and counts frames
// until the hit callback runs. The tests set the launcher's shoot type, call Init with a target, a
// speed and a callback, and then step the engine, since flights advance only with the frames. They
// also watch the launcher's list of projectiles, which shows when a body is gone, a separate
// matter from when the hit is delivered.
class Projectiles : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 1, 999.0f, 1.0f); });
        CreateBattle();
        DisableTower();
        engine::GameObject* body = Create("Launcher");
        launcher = body->AddComponent<ShootAttack>();
        launcher->projectileTemplate = engine::TemplateRef{"InGame/Projectile/Arrow"};
        target = SpawnAt(30101, {3, 0, 0});
        target->state = CharacterState::STUN;  // stands still
    }
    /// Fires and counts the steps until the hit (0: none within `maxSteps`).
    int StepsToHit(float speed, int maxSteps, const std::function<void()>& eachStep = {}) {
        // hitAt stays 0 until the callback runs. steps is raised before each Step, so a hit in the
        // very first frame is recorded as 1 and cannot be mistaken for no hit.
        int hitAt = 0, steps = 0;
        launcher->Init(target, speed, [&](const TargetRef&) {
            if (hitAt == 0) hitAt = steps;
        });
        while (hitAt == 0 && steps < maxSteps) {
            ++steps;
            // Runs before the frame, so the projectile already meets the moved target in the same
            // step.
            if (eachStep) eachStep();
            Step();
        }
        return hitAt;
    }

    ShootAttack* launcher = nullptr;
    Monster* target = nullptr;
};

TEST_F(Projectiles, ALineAtSpeed30ReachesATargetThreeUnitsAwayInAboutATenthOfASecond) {
    launcher->shootType = ShootType::LINE;
    const int steps = StepsToHit(30.0f, 60);
    EXPECT_GE(steps, 6);  // six steps of 0.5 units, then the arrival
    EXPECT_LE(steps, 7);
    EXPECT_TRUE(launcher->projectiles.empty());
}

TEST_F(Projectiles, ALineFollowsATargetMovingAwayAndEndsAtTheLastKnownPointOfAVanishedOne) {
    launcher->shootType = ShootType::LINE;
    // 3 units per second away from the muzzle.
    const int chasing = StepsToHit(30.0f, 120, [&] { target->transform()->Translate({0.05f, 0, 0}); });
    // The gap closes by 0.45 per step, 0.5 flown less 0.05 fled, so 3 / 0.45 = 6.7 needs seven
    // steps of flight and then the arrival.
    EXPECT_GE(chasing, 8);

    target->transform()->SetPosition({3, 0, 0});
    int calls = 0;
    // Starts as true, so only the callback can turn it false.
    bool targetAlive = true;
    launcher->Init(target, 30.0f, [&](const TargetRef& t) {
        ++calls;
        targetAlive = static_cast<bool>(t);
    });
    // Two steps cover 1 of the 3 units, so the target vanishes in mid-flight; the ten steps below
    // are ample for the other 2.
    Step(2);
    const TargetRef gone = target;
    engine::Destroy(target->gameObject());
    Step(10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(targetAlive);  // the callback learns the target is gone

    // A request at a target without a body does nothing at all.
    launcher->Init(gone, 30.0f, [&](const TargetRef&) { ++calls; });
    Step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(launcher->projectiles.empty());
}

TEST_F(Projectiles, ABulletHitsAtTheEndOfItsFrameAndItsBodyStaysTwoSeconds) {
    launcher->shootType = ShootType::BULLET;
    // At speed 1 a real flight would take 300 s, so a hit in the first step shows that distance
    // and speed play no part.
    target->transform()->SetPosition({300, 0, 0});
    EXPECT_EQ(StepsToHit(1.0f, 10), 1);
    ASSERT_EQ(launcher->projectiles.size(), 1u);
    StepSeconds(1.9);
    EXPECT_EQ(launcher->projectiles.size(), 1u);
    StepSeconds(0.2);
    EXPECT_TRUE(launcher->projectiles.empty());
}

TEST_F(Projectiles, AnArcToATargetAtFourZeroBendsThroughTwoOneAndFliesItsLengthOverTen) {
    const auto points = ShootAttack::ArcPoints({0, 0}, {4, 0});
    EXPECT_EQ(points[1], (engine::Vector2{2, 1}));
    EXPECT_EQ(points[2], (engine::Vector2{4, 0.5f}));
    // The straight distance from (0, 0) to (4, 0.5) is 4.031, and a tenth of that is 0.403 s; the
    // way round through the bend would be longer.
    EXPECT_NEAR(ShootAttack::ArcDuration(points), 0.403f, 0.0005f);

    launcher->shootType = ShootType::ARC;
    target->transform()->SetPosition({4, 0, 0});
    const int steps = StepsToHit(999.0f, 60);  // the arc ignores the speed
    EXPECT_EQ(steps, 25);                      // 25 / 60 s is the first frame past 0.403 s
    EXPECT_EQ(launcher->arcPoints[1], (engine::Vector2{2, 1}));
}

TEST_F(Projectiles, WithTheTimeScaleAtZeroProjectilesStopInTheAirAndResume) {
    launcher->shootType = ShootType::LINE;
    int hits = 0;
    launcher->Init(target, 30.0f, [&](const TargetRef&) { ++hits; });
    // One unit into the flight, so the projectile is in the air when time stops.
    Step(2);
    engine::Time::SetTimeScale(0.0f);
    const engine::Vector3 frozen = launcher->projectiles.at(0)->transform()->position();
    // Frames still run at time scale zero; at normal scale far fewer than 30 would bring the hit.
    Step(30);
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(launcher->projectiles.at(0)->transform()->position(), frozen);
    engine::Time::SetTimeScale(1.0f);
    Step(10);
    EXPECT_EQ(hits, 1);
}

TEST_F(Projectiles, DestroyingTheLauncherTakesItsProjectilesAndDeliversNoHit) {
    launcher->shootType = ShootType::LINE;
    int hits = 0;
    // At speed 5 the flight lasts 0.6 s, or 36 steps, so the 60 steps below would show a hit if
    // one were still to come.
    launcher->Init(target, 5.0f, [&](const TargetRef&) { ++hits; });
    Step(2);
    // A weak reference does not keep the projectile alive, so it turns false once the object is
    // destroyed.
    engine::Weak<engine::GameObject> projectile = launcher->projectiles.at(0);
    engine::Destroy(launcher->gameObject());
    Step(60);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(projectile);
}

}  // namespace
