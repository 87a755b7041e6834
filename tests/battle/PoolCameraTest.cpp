// Pools (growth, refusal, stack order, returns) and the battle camera's fit and shake.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "base/Debug.h"
#include "battle/InGameCamera.h"
#include "battle/PoolObject.h"
#include "engine/platform/Application.h"

namespace {

// Drives the object pools and the battle camera through their public calls. Each test gets a
// manager with two pools of two objects, one that may grow and one of fixed size, and takes
// objects out by type, returns them at once, after a delay or by letting their clip run, and then
// looks at the pool's counts. The manager is configured while its object is inactive, because
// activation is what builds the pools. The camera is checked first through its static fit
// functions and then in a full battle, where a shake must end exactly where it began.
class Pools : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument();
        engine::GameObject* go = Create("Pools");
        // The object stays inactive until poolInfo is filled, since the pools are built from that
        // list on activation; the first test finds them ready without a single step.
        go->SetActive(false);
        manager_ = go->AddComponent<ObjectPoolManager>();
        manager_->poolInfo = {Info(PoolObjectType::ingame_monster_die, 2, false),
                              Info(PoolObjectType::ingame_fence_attack, 2, true)};
        go->SetActive(true);
    }
    // The enum's name serves twice: it completes the template path, as in
    // "InGame/Effect/ingame_monster_die", and it is the key that GetPool looks up.
    static PoolInfo Info(PoolObjectType type, int size, bool fixed) {
        PoolInfo info;
        info.poolType = type;
        info.objectTemplate = engine::TemplateRef{"InGame/Effect/" + base::EnumName(type)};
        info.poolSize = size;
        info.fixedSize = fixed;
        return info;
    }
    ObjectPoolManager* manager_ = nullptr;
};

TEST_F(Pools, AGrowingPoolGrowsAndAFixedOneRefusesWhenEmpty) {
    ASSERT_TRUE(manager_->IsPoolReady());
    Pool* grows = manager_->GetPool("ingame_monster_die");
    Pool* fixed = manager_->GetPool("ingame_fence_attack");
    ASSERT_NE(grows, nullptr);
    ASSERT_NE(fixed, nullptr);
    // None of the three goes back, so the third request meets an empty pool and must make a new
    // object, which takes the size from 2 to 3.
    for (int i = 0; i < 3; ++i) EXPECT_NE(manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {}), nullptr);
    EXPECT_EQ(grows->poolSize(), 3);
    EXPECT_NE(manager_->GetObjectFromPool(PoolObjectType::ingame_fence_attack, {}), nullptr);
    EXPECT_NE(manager_->GetObjectFromPool(PoolObjectType::ingame_fence_attack, {}), nullptr);
    // Both objects of the fixed pool are out, so the third request gets null, which callers have
    // to expect, and the size stays 2.
    EXPECT_EQ(manager_->GetObjectFromPool(PoolObjectType::ingame_fence_attack, {}), nullptr);
    EXPECT_EQ(fixed->poolSize(), 2);
}

TEST_F(Pools, TheLastReturnedIsHandedOutFirstAndADoubleReturnCountsOnce) {
    engine::GameObject* a = manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {1, 2, 3});
    engine::GameObject* b = manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {});
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->position(), (engine::Vector3{1, 2, 3}));
    manager_->ReturnObjectToPool(a);
    manager_->ReturnObjectToPool(b);
    // The second return of b must change nothing: a count of 3 would mean b is listed twice and
    // could be handed to two users at once.
    manager_->ReturnObjectToPool(b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_TRUE(b->GetComponent<PoolObject>()->isPooled);
    Pool* pool = manager_->GetPool("ingame_monster_die");
    EXPECT_EQ(pool->AvailableCount(), 2);
    // b went back after a, so it comes out first and a second.
    EXPECT_EQ(manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {}), b);
    EXPECT_EQ(manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {}), a);
}

TEST_F(Pools, EffectsReturnThemselvesWhenTheirClipEndsOrAfterADelay) {
    engine::GameObject* fx = manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {});
    StepSeconds(0.6);  // the clip is 0.5 s and ends with OnFinish
    EXPECT_TRUE(fx->GetComponent<PoolObject>()->isPooled);
    engine::GameObject* again = manager_->GetObjectFromPool(PoolObjectType::ingame_fence_attack, {});
    manager_->ReturnObjectToPool(again, 0.1f);
    // One step is 1/60 s, well short of the 0.1 s delay, so the effect must still be out; the next
    // 0.15 s carry it past the delay.
    Step();
    EXPECT_FALSE(again->GetComponent<PoolObject>()->isPooled);
    StepSeconds(0.15);
    EXPECT_TRUE(again->GetComponent<PoolObject>()->isPooled);
}

TEST_F(Pools, AnEffectReturnsEveryTimeItIsHandedOut) {
    // The clip restarts each time the effect leaves the pool, so one object serves every use.
    engine::GameObject* first = manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {});
    for (int use = 0; use < 20; ++use) {
        // The first pass uses the object already taken; a fresh request there would hand out the
        // second one and break the comparison with first.
        engine::GameObject* fx = use == 0 ? first : manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {});
        ASSERT_EQ(fx, first) << "use " << use;
        StepSeconds(0.6);
        ASSERT_TRUE(fx->GetComponent<PoolObject>()->isPooled) << "use " << use;
    }
    // The second object waited all along and nothing was added, so the size is still the initial
    // 2.
    EXPECT_EQ(manager_->GetPool("ingame_monster_die")->poolSize(), 2);
}

TEST_F(Pools, MisuseIsLoggedAndOtherwiseIgnored) {
    ScopedLogCapture log;
    // This type has no entry in poolInfo, so the request logs the name and gives null.
    EXPECT_EQ(manager_->GetObjectFromPool(PoolObjectType::ingame_soldier_new, {}), nullptr);
    EXPECT_TRUE(log.Contains("Invalid pool name specified: ingame_soldier_new"));

    engine::GameObject* fx = manager_->GetObjectFromPool(PoolObjectType::ingame_monster_die, {});
    PoolObject* po = fx->GetComponent<PoolObject>();
    // Calls the wrong pool directly. The message names the object's own pool first and the
    // refusing pool second, and the object still counts as handed out.
    manager_->GetPool("ingame_fence_attack")->ReturnObjectToPool(po);
    EXPECT_TRUE(log.Contains("Trying to add object to incorrect pool ingame_monster_die ingame_fence_attack"));
    EXPECT_FALSE(po->isPooled);

    engine::GameObject* go = Create("Duplicates");
    go->SetActive(false);
    auto* dup = go->AddComponent<ObjectPoolManager>();
    // Entries 0 and 2 share a type, and the message gives their indexes in the list. Activation
    // comes after the list is set, as in SetUp, because the check runs then.
    dup->poolInfo = {Info(PoolObjectType::ingame_monster_die, 0, false), Info(PoolObjectType::ingame_fence_attack, 0, false),
                     Info(PoolObjectType::ingame_monster_die, 0, false)};
    go->SetActive(true);
    EXPECT_TRUE(log.Contains("Pool 0 & 2 have the same name. Assign different names."));
}

TEST(InGameCameraFit, NarrowScreensWidenTheView) {
    struct Case {
        float aspect, size, fov;
    };
    // In the two narrower cases size times aspect is 3.6 (0.45 * 8 and 0.5625 * 6.4), so the same
    // width stays in view. The field of view grows only below 0.5625: 42 * 0.5625 / 0.45 = 52.5.
    for (Case c : {Case{0.75f, 6.0f, 42.0f}, Case{0.45f, 8.0f, 52.5f}, Case{0.5625f, 6.4f, 42.0f}}) {
        SCOPED_TRACE(c.aspect);
        EXPECT_NEAR(InGameCamera::OrthographicSizeFor(c.aspect), c.size, 1e-4f);
        EXPECT_NEAR(InGameCamera::FieldOfViewFor(c.aspect), c.fov, 1e-4f);
    }
}

TEST_F(Pools, TheBattleCameraFitsTheScreenAndShakesAroundItsRestingPlace) {
    // Set before the battle is created, so that the camera fits itself to it; 900 / 2000 = 0.45 is
    // the narrow case of the test above.
    engine::Screen::SetSize(900, 2000);  // 9:20
    CreateBattle();
    engine::Camera* camera = manager->InGameCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_NEAR(camera->fieldOfView, 52.5f, 1e-4f);
    EXPECT_NEAR(camera->orthographicSize, 8.0f, 1e-4f);
    auto* shake = camera->GetComponent<InGameCamera>();
    const engine::Vector3 rest = camera->transform()->localPosition();
    shake->Shake(InGameCamera::ShakePower::NORMAL);
    EXPECT_FLOAT_EQ(shake->shakeDuration, 0.2f);
    Step();
    const engine::Vector3 moved = camera->transform()->localPosition();
    EXPECT_NE(moved, rest);
    EXPECT_LE((moved - rest).magnitude(), shake->shakeAmount + 1e-5f);
    // With the step before, this passes the 0.2 s of the shake. The position is compared exactly,
    // since any remainder would add up over many shakes.
    StepSeconds(0.25);
    EXPECT_EQ(camera->transform()->localPosition(), rest);
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    shake->Shake(static_cast<InGameCamera::ShakePower>(7));
    EXPECT_EQ(shake->shakeDuration, 0.0f);
    // The screen size outlives the fixture's objects, so it is set to 720 x 1280 for the tests
    // that follow in this process.
    engine::Screen::SetSize(720, 1280);
}

}  // namespace
