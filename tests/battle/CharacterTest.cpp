// Fighting bodies: the damage rule, targets, strikes on the fence, death, the hero's shots and
// skill animation, and the bodies' hit frames.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/ShootAttack.h"
#include "battle/SkillAttack.h"

namespace {

class Characters : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 5, 999.0f, 1.0f); });
        CreateBattle();
        DisableTower();
        manager->StartGame();
        Step();
    }
};

TEST(DamageRule, EveryHitDealsAtLeastAHundredthAndOtherwiseDamageMinusDefence) {
    struct Case {
        int64_t damage, def;
        float ignore;
        int64_t dealt;
    };
    for (Case c : {Case{50, 80, 0, 1}, Case{1000, 80, 0, 920}, Case{150, 80, 0, 70}, Case{10000, 20000, 0, 100},
                   Case{101, 500, 0, 2}, Case{100, 80, 0.5f, 60}}) {
        SCOPED_TRACE(testing::Message() << c.damage << " vs " << c.def);
        EXPECT_EQ(Monster::DamageDealt(c.damage, c.def, c.ignore), c.dealt);
    }
}

TEST_F(Characters, AMonsterTakesTheRuleOnItsGrownDefenceAndIsCountedOnce) {
    // 30103 has defence 10; at level 1 it grows to 10 + trunc(1.0) = 11.
    Monster* m = SpawnAt(30103, {0, 0.15f, 10});
    engine::Weak<Monster> body = m;
    const int64_t hp = m->curHp;
    EXPECT_EQ(hp, 2800 + 280);
    EXPECT_EQ(m->SetDamage(54, 0), 43);
    EXPECT_EQ(m->SetDamage(0, 0), 0);
    m->AddDefDownRate(1.0f);  // defence falls to 0
    EXPECT_EQ(m->SetDamage(10, 0), 10);
    EXPECT_EQ(m->curHp, hp - 53);
    m->SetDamage(hp, 0);
    Step();
    EXPECT_EQ(m->State(), CharacterState::DIE);
    EXPECT_EQ(m->SetDamage(1000, 0), 0);
    EXPECT_EQ(manager->killCount, 1);
    Step(2);
    EXPECT_EQ(manager->killCount, 1);
    EXPECT_EQ(dm->UserData().kill, 1);
    EXPECT_FALSE(body);  // the body went one frame after the death
}

TEST_F(Characters, SoldiersTakeTheNearestTargetableMonsterAndHeroesIgnoreTheDepthLimit) {
    Soldier* soldier = manager->CreateSoldier(nullptr, 1, false);
    ASSERT_NE(soldier, nullptr);
    const engine::Vector3 s = soldier->transform()->position();
    Monster* first = SpawnAt(30101, s + engine::Vector3{-3, 0, 10});
    Monster* second = SpawnAt(30101, s + engine::Vector3{3, 0, 10});  // exactly as near
    soldier->FindTarget();
    EXPECT_EQ(soldier->target.component(), first);
    (void)second;

    soldier->transform()->SetPosition({0, 0, 5});
    for (Monster* m : LiveMonsters()) m->transform()->SetPosition({m->transform()->position().x, 0.15f, 26});
    soldier->FindTarget();
    EXPECT_FALSE(soldier->target);  // beyond depth 25: not targetable, though within 25 units

    dm->GetHero(10001)->have = true;
    ASSERT_TRUE(manager->CreateHero(10001, nullptr));
    Hero* hero = manager->GetHeroTileByIndex(0)->Hero();
    hero->transform()->SetPosition({0, 0, 5});
    hero->FindTarget();
    EXPECT_TRUE(hero->target);
    EXPECT_FALSE(LiveMonsters()[0]->IsTargetable());
}

TEST_F(Characters, AMonsterWalksToItsRangeOfTheFenceLineAndStrikesTheFence) {
    Monster* m = SpawnAt(30101, {0, 0.15f, 6});
    EXPECT_EQ(m->State(), CharacterState::Walk);
    // m_speed 1.2 and a_range 1: it stops short of z 4.
    ASSERT_TRUE(StepUntil([&] { return m->State() == CharacterState::Idle; }, 3.0));
    EXPECT_LT(m->transform()->position().z, 4.0f + 0.05f);
    EXPECT_GT(m->transform()->position().z, 3.9f);
    const int64_t full = manager->Fence()->CurHp();
    ASSERT_TRUE(StepUntil([&] { return manager->Fence()->CurHp() < full; }, 3.0));
    EXPECT_EQ(full - manager->Fence()->CurHp(), dm->GetMonsterAtk(m->Data()));
}

TEST_F(Characters, AHeroDividesItsAttackOverItsProjectilesPerShot) {
    HeroData* data = dm->GetHero(10001);
    data->have = true;
    ASSERT_TRUE(manager->CreateHero(10001, nullptr));
    Hero* hero = manager->GetHeroTileByIndex(0)->Hero();
    ShootAttack* launcher = hero->shootAttack.get();
    ASSERT_NE(launcher, nullptr);
    launcher->shootCount = 3;
    launcher->shootType = ShootType::BULLET;
    EXPECT_EQ(dm->GetHeroAtk(*data), hero->GetHeroAtk());
    // Defence 0, so the dealt damage is the shot itself.
    Monster* m = SpawnAt(30101, hero->transform()->position() + engine::Vector3{0, 0, 5});
    m->curHp = m->maxHp = 1000000;
    const int64_t atk = hero->GetHeroAtk();
    hero->target = m;
    hero->RealAttack();
    Step();
    EXPECT_EQ(1000000 - m->curHp, atk / 3);
    // The worked example: 100 attack over three projectiles.
    EXPECT_EQ(100 / 3, 33);
}

TEST_F(Characters, StartingASkillCancelsTheAttackAndRestoresTheStateAfterwards) {
    dm->GetHero(10002)->have = true;
    ASSERT_TRUE(manager->CreateHero(10002, nullptr));
    Hero* hero = manager->GetHeroTileByIndex(0)->Hero();
    SpawnAt(30101, hero->transform()->position() + engine::Vector3{0, 0, 8});
    ASSERT_TRUE(StepUntil([&] { return hero->isPlayingAttack; }, 2.0));
    hero->UseSkill();
    EXPECT_FALSE(hero->isPlayingAttack);
    EXPECT_TRUE(hero->isPlayingSkill);
    EXPECT_EQ(hero->State(), CharacterState::Skill);
    EXPECT_EQ(hero->SkillCoolTime(), 0.0f);
    ASSERT_TRUE(StepUntil([&] { return !hero->isPlayingSkill; }, 2.0));
    EXPECT_EQ(hero->State(), CharacterState::Idle);
    // The clip's hit frame cast the skill once: one aimed bolt (this hero's skill flies).
    EXPECT_EQ(hero->skillAttack->projectiles.size(), 1u);
    // The charge grows by the smoothed frame time up to the cooldown.
    StepSeconds(hero->SkillCoolTimeMax() + 1.0);
    EXPECT_FLOAT_EQ(hero->SkillCoolTime(), hero->SkillCoolTimeMax());
}

TEST_F(Characters, EachAttackClipFiresRealAttackExactlyOnce) {
    // Soldier 1 attacks every 1.0 s with a line projectile; count the projectiles launched.
    Soldier* soldier = manager->CreateSoldier(nullptr, 1, false);
    Monster* m = SpawnAt(30101, soldier->transform()->position() + engine::Vector3{0, 0, 12});
    m->curHp = m->maxHp = 1000000;
    int hits = 0;
    int64_t last = m->curHp;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        m->transform()->SetPosition(soldier->transform()->position() + engine::Vector3{0, 0, 12});
        Step();
        if (m->curHp != last) {
            ++hits;
            last = m->curHp;
        }
    }
    // Five seconds at one attack per second: five shots (the first starts at once).
    EXPECT_EQ(hits, 5);
}

}  // namespace

namespace {

TEST_F(Characters, ABossStrikeAlsoPlaysItsAttackEffectAndItsBarComesAndGoes) {
    int attached = 0, hidden = 0;
    BattleHooks::Get().attachBossUI = [&](Monster&) { ++attached; };
    BattleHooks::Get().hideBossUI = [&] { ++hidden; };
    Monster* boss = SpawnAt(31001, {0, 0.15f, 4.4f});
    EXPECT_EQ(attached, 1);
    auto* fx = dynamic_cast<MonsterBoss*>(boss)->attackFx.get();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    const int64_t full = manager->Fence()->CurHp();
    ASSERT_TRUE(StepUntil([&] { return manager->Fence()->CurHp() < full; }, 4.0));
    EXPECT_TRUE(fx->gameObject()->activeSelf());
    EXPECT_TRUE(fx->isPlaying());
    StepSeconds(0.6);
    EXPECT_FALSE(fx->gameObject()->activeSelf());
    boss->curHp = 0;
    Step(3);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
