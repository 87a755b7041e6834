// The fence (hit points from the upgrades, the fall reported once, the rise), its gauge and the
// tower's shots.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/FenceUI.h"
#include "battle/ShootAttack.h"
#include "engine/ui/Image.h"

namespace {

// The level's own monsters are due from 999 seconds on, so the fence meets only the damage and the
// monsters that a test makes itself.
class Fences : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 3, 999.0f, 1.0f); });
        CreateBattle();
        manager->StartGame();
        Step();
        fence = manager->Fence();
    }
    ::Fence* fence = nullptr;
};

TEST_F(Fences, UpgradesSetHitPointsAttackAndRange) {
    EXPECT_EQ(dm->GetFenceHp(), 1000);
    EXPECT_EQ(dm->GetFenceAtk(), 1000);
    EXPECT_EQ(dm->GetFenceRange(), 8);
    EXPECT_EQ(fence->MaxHp(), 1000);
    // The upgrade's value is added to a factor of 1: 1000 * (1 + 1.5) = 2500.
    dm->GetUpgrade(static_cast<int>(UpgradeID::FENCE_HP_UP_COIN))->lv = 3;  // value 1.5
    // Starting a level refills the fence, so the current points and the maximum both take the
    // upgraded value.
    manager->StartNewLevel(1);
    EXPECT_EQ(fence->CurHp(), 2500);
    EXPECT_EQ(fence->MaxHp(), 2500);
}

TEST_F(Fences, AHitOfTheRemainingPointsBringsItDownOnceAndInitRaisesIt) {
    DisableTower();
    EXPECT_EQ(fence->SetDamage(400, 0), 400);
    EXPECT_EQ(fence->CurHp(), 600);
    EXPECT_FALSE(fence->isDestroyed);
    // Exactly the remaining points: reaching 0 already counts as destroyed and ends the game in
    // the same call.
    EXPECT_EQ(fence->SetDamage(600, 0), 600);
    EXPECT_EQ(fence->CurHp(), 0);
    EXPECT_TRUE(fence->isDestroyed);
    EXPECT_FALSE(fence->IsTargetable());
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_TRUE(fence->destroyedFxObj->activeSelf());
    EXPECT_EQ(fence->SetDamage(100, 0), 0);  // already down: nothing
    EXPECT_EQ(fence->CurHp(), 0);
    StepSeconds(0.5);  // half the sinking: the shaking parts go
    EXPECT_FALSE(fence->shakeTweens[0]->gameObject()->activeSelf());

    // Continuing undoes every sign of the fall: the flag, the points, the effect and the hidden
    // parts.
    manager->ContinueLevel();
    EXPECT_FALSE(fence->isDestroyed);
    EXPECT_EQ(fence->CurHp(), fence->MaxHp());
    EXPECT_FALSE(fence->destroyedFxObj->activeSelf());
    EXPECT_TRUE(fence->shakeTweens[0]->gameObject()->activeSelf());
    // A hit bigger than what is left stops at 0.
    fence->SetDamage(5000, 0);
    EXPECT_EQ(fence->CurHp(), 0);
}

TEST_F(Fences, TheGaugeShowsWhileTheFenceIsDamaged) {
    DisableTower();
    engine::GameObject* hud = engine::GameObject::CreateUI("Hud");
    hud->rectTransform()->SetSizeDelta({720, 1280});
    engine::GameObject* widget = engine::GameObject::CreateUI("FenceUI", hud->transform());
    // The gauge is a child of the widget, so hiding it leaves the component active and able to
    // show it again.
    engine::GameObject* gauge = engine::GameObject::CreateUI("Gage", widget->transform());
    auto* fill = gauge->AddComponent<engine::Image>();
    auto* ui = widget->AddComponent<FenceUI>();
    ui->gageObj = gauge;
    ui->gage = fill;
    ui->canvasRect = hud->rectTransform();
    Step();
    EXPECT_FALSE(gauge->activeSelf());
    fence->SetDamage(250, 0);
    Step();
    EXPECT_TRUE(gauge->activeSelf());
    // 750 of 1000 points are left.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    // Over the fence: its projection into the canvas.
    const engine::Vector3 v = manager->InGameCamera()->WorldToViewportPoint(fence->transform()->position());
    // The viewport runs from 0 to 1 upwards and the canvas position is measured from its centre,
    // so half the height is taken off: a viewport y of 0.25 would give 320 - 640 = -320.
    EXPECT_NEAR(gauge->rectTransform()->anchoredPosition().y, v.y * 1280 - 640, 0.5f);
    // Back at full points, the gauge has nothing to show and hides.
    fence->Init(dm->GetFenceHp());
    Step();
    EXPECT_FALSE(gauge->activeSelf());
}

TEST_F(Fences, TheTowerShootsTheNearestMonsterInRangeEveryTwoSecondsWhateverItsDepth) {
    engine::Transform* tower = battle->GetComponentInChildren<FenceTower>()->transform();
    Monster* nearer = SpawnAt(30101, tower->position() + engine::Vector3{0, 0, 5});
    Monster* farther = SpawnAt(30101, tower->position() + engine::Vector3{0, 0, 7});
    // Half a unit beyond the range of 8.
    Monster* outside = SpawnAt(30101, tower->position() + engine::Vector3{0, 0, 8.5f});
    for (Monster* m : {nearer, farther, outside}) {
        // Stunned, the monsters keep their distances; a walking one would soon enter the range.
        // The large health lets the nearest survive all shots, so the tower never has to change
        // its target.
        m->state = CharacterState::STUN;
        m->curHp = m->maxHp = 1000000;
    }
    manager->enemyTargetablePosZ = 0;  // nothing is targetable by soldiers: the tower does not care
    StepSeconds(5.0);  // shots at 0, 2 and 4 s
    EXPECT_EQ(nearer->maxHp - nearer->curHp, 3 * dm->GetFenceAtk());
    // In range at 7, yet untouched, as each shot goes to the nearest.
    EXPECT_EQ(farther->curHp, farther->maxHp);
    EXPECT_EQ(outside->curHp, outside->maxHp);
}

}  // namespace
