// Hero skills: the monsters each target type hits, shots to a fixed point, soldier upgrades and
// new soldiers, and the skills without effect.
#include <gtest/gtest.h>

#include <set>

#include "BattleFixture.h"
#include "battle/SkillAttack.h"

namespace {

// Casts hero skills on a prepared board and compares what changed with what the target type
// allows. The fixture starts a battle, places one hero and keeps both hero and tower from
// shooting, so damage can come only from the skill under test. Tests build skill data with Skill,
// set up monsters with Field or soldiers on tiles, and pass the data to Cast, which hands it to
// the hero and triggers the effect. Only the buff and debuff test goes through UseSkill, because
// it is about the charge and the animation.
class Skills : public BattleFixture {
protected:
    void SetUp() override {
        UseDocument([](ServerSpecData& doc) { SetLevel(doc, 80001, 1, 30101, 1, 999.0f, 1.0f); });
        CreateBattle();
        manager->StartGame();
        dm->GetHero(10001)->have = true;
        ASSERT_TRUE(manager->CreateHero(10001, nullptr));
        hero = manager->GetHeroTileByIndex(0)->Hero();
        launcher = hero->skillAttack.get();
        ASSERT_NE(launcher, nullptr);
        // Casts work without a projectile template; the test of the flying shot sets one itself.
        launcher->projectileTemplate = {};
        hero->state = CharacterState::Wait;  // no shots of its own
        DisableTower();
        Step();
    }
    static HeroSkillMetaData Skill(SkillType type, SkillTargetType target, float range = 3.0f) {
        HeroSkillMetaData s;
        s.hero_id = 10001;
        s.type = type;
        s.target_type = target;
        s.range = range;
        s.cooltime = 10;
        s.delay = 0.1f;
        s.p_speed = 30;
        s.value = 2.0f;
        return s;
    }
    /// Monsters standing still at `positions`, with hit points to spare.
    std::vector<Monster*> Field(const std::vector<engine::Vector3>& positions) {
        std::vector<Monster*> out;
        for (engine::Vector3 p : positions) {
            Monster* m = SpawnAt(30101, p);
            m->state = CharacterState::STUN;
            // Both values are made equal, so any damage shows as curHp below maxHp.
            m->curHp = m->maxHp = 1000000;
            out.push_back(m);
        }
        return out;
    }
    void Cast(const HeroSkillMetaData& s) {
        // The hero gets its own copy, so a test may alter its skill data and cast again without
        // touching the earlier cast.
        hero->skillData = std::make_shared<const HeroSkillMetaData>(s);
        hero->RealSkill();
    }
    engine::Vector3 HeroAt(engine::Vector3 offset) const { return hero->transform()->position() + offset; }

    Hero* hero = nullptr;
    SkillAttack* launcher = nullptr;
};

TEST_F(Skills, EachTargetTypeHitsExactlyTheMonstersOfItsArea) {
    // Two spots on the centre line that can be targeted; monsters at z = 30 in the cases below are
    // too far away to be aimed at.
    const engine::Vector3 A{0, 0.15f, 12}, C{0, 0.15f, 20};
    struct Case {
        const char* name;
        SkillTargetType type;
        std::vector<engine::Vector3> field;  // the first is nearest to the hero unless noted
        std::set<int> hit;                   // indexes into field
    };
    // The range is 3 throughout. The circle takes the monster 1 unit from the aim and leaves the
    // one at 3.5; front uses half the range, 1.5, so 1.2 is inside. The column takes x = 0 and 1
    // but not 3.5, the row z = 12 to 13 but not 20. In the cross, the monster at z = 30 is hit
    // although it cannot be targeted, since the column counts in full, while (3, 18) lies in
    // neither arm.
    const std::vector<Case> cases = {
        {"single: the aimed monster", SkillTargetType::SINGLE, {A, {1, 0.15f, 12}}, {0}},
        {"single on an empty field: nothing", SkillTargetType::SINGLE, {}, {}},
        {"all: every targetable one", SkillTargetType::ALL, {A, C, {0, 0.15f, 30}}, {0, 1}},
        {"multi: none", SkillTargetType::MULTI, {A}, {}},
        {"circle: within the range of the aimed monster", SkillTargetType::CIRCLE_RANGE,
         {A, {1, 0.15f, 12}, {3.5f, 0.15f, 12}, {0, 0.15f, 30}}, {0, 1}},
        {"front: within half the range of the hero", SkillTargetType::FRONT, {HeroAt({0, 0.15f, 1.2f}), A}, {0}},
        {"vertical: the column of the map centre", SkillTargetType::VERTICAL,
         {A, {1, 0.15f, 12}, {3.5f, 0.15f, 12}, {0, 0.15f, 30}}, {0, 1}},
        {"horizontal: the row of the aimed monster", SkillTargetType::HORIZONTAL,
         {A, {1, 0.15f, 13}, C, {3.5f, 0.15f, 12.5f}}, {0, 1, 3}},
        {"cross: its targetable row and its whole column", SkillTargetType::CROSS,
         {A, C, {3.5f, 0.15f, 12.5f}, {0.5f, 0.15f, 30}, {3, 0.15f, 18}}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Monster*> field = Field(c.field);
        Cast(Skill(SkillType::ATTACK, c.type));
        // The skill's delay is 0.1 s, so its damage has landed by now.
        StepSeconds(0.3);
        const int64_t damage = hero->GetSkillValue();
        // With a damage of 0 no hit would show in the hit points and the checks below would mean
        // nothing.
        ASSERT_GT(damage, 0);
        // Checks both directions: listed monsters must be hurt and the others untouched.
        for (size_t i = 0; i < field.size(); ++i) {
            const bool expected = c.hit.count(static_cast<int>(i)) != 0;
            EXPECT_EQ(field[i]->curHp < field[i]->maxHp, expected) << "monster " << i;
        }
        for (Monster* m : field) engine::Destroy(m->gameObject());
        // The list is emptied along with the objects, so that the next case aims only at its own
        // monsters.
        manager->monsters.clear();
        Step();
    }
}

TEST_F(Skills, AShotFliesToTheAimPointOfTheCastAndDoesNotFollowItsTarget) {
    launcher->projectileTemplate = engine::TemplateRef{"InGame/Projectile/Fireball"};
    std::vector<Monster*> field = Field({{0, 0.15f, 12}, {1, 0.15f, 12}});
    Cast(Skill(SkillType::ATTACK, SkillTargetType::CIRCLE_RANGE));
    ASSERT_EQ(launcher->projectiles.size(), 1u);
    field[0]->transform()->SetPosition({0, 0.15f, 20});  // walks out of the blast
    StepSeconds(1.5);
    EXPECT_TRUE(launcher->projectiles.empty());
    // The first monster now stands 8 units from the aim point and is spared, while the second, 1
    // unit away, is hurt: who is hit is settled on arrival, not at the cast.
    EXPECT_EQ(field[0]->curHp, field[0]->maxHp);
    EXPECT_LT(field[1]->curHp, field[1]->maxHp);
}

TEST_F(Skills, SoldierUpgradesRaiseOrdinarySoldiersUpToGradeTen) {
    const std::vector<int> ids = {3, 9, 10, 11, 1};
    for (size_t i = 0; i < ids.size(); ++i) manager->CreateSoldier(manager->GetTileByIndex(static_cast<int>(i)), ids[i], false);
    HeroSkillMetaData up = Skill(SkillType::SOLDIER_UP, SkillTargetType::ALL);
    up.value = 1.5f;
    up.value_lv = 0.5f;  // skill level 1: 2 grades
    // Read after the soldiers are placed, so only the cast could change it; upgrades by skill must
    // not raise this figure.
    const int soMaxLv = dm->UserData().soMaxLv;
    Cast(up);
    std::vector<int> now;
    for (int i = 0; i < 5; ++i) now.push_back(manager->GetTileByIndex(i)->Soldier()->Id());
    // Two grades up: 3 becomes 5 and 1 becomes 3, 9 stops at 10 instead of reaching 11, 10 stays,
    // and 11 is not an ordinary soldier and is left alone.
    EXPECT_EQ(now, (std::vector<int>{5, 10, 10, 11, 3}));
    EXPECT_EQ(dm->UserData().soMaxLv, soMaxLv);

    up.target_type = SkillTargetType::SINGLE;
    // As many picks as there are candidates, so the result does not depend on which is chosen
    // first.
    up.target_count = 2;
    Step();
    Cast(up);  // candidates now: tiles 0 (5) and 4 (3)
    EXPECT_EQ(manager->GetTileByIndex(0)->Soldier()->Id(), 7);
    EXPECT_EQ(manager->GetTileByIndex(4)->Soldier()->Id(), 5);
    EXPECT_EQ(manager->GetTileByIndex(3)->Soldier()->Id(), 11);
}

TEST_F(Skills, NewSoldiersTakeTheFreeTilesAndTheRestIsQueued) {
    // Fills tiles 0 to 13 and leaves only tile 14 free.
    for (int i = 0; i < 14; ++i) manager->CreateSoldier(manager->GetTileByIndex(i), 1, false);
    HeroSkillMetaData make = Skill(SkillType::SOLDIER_NEW, SkillTargetType::SINGLE);
    make.target_count = 3;
    make.value = 2.0f;
    make.value_lv = 0.0f;
    Cast(make);
    EXPECT_EQ(manager->GetTileByIndex(14)->Soldier()->Id(), 2);
    // Of the three new soldiers one takes the free tile; the other two wait as separate entries of
    // one each, not as a single entry of two.
    ASSERT_EQ(dm->SoldierInfo().queue.size(), 2u);
    EXPECT_EQ(dm->SoldierInfo().queue[0].id, 2);
    EXPECT_EQ(dm->SoldierInfo().queue[0].count, 1);
}

TEST_F(Skills, BuffAndDebuffPlayTheAnimationAndResetTheChargeOnly) {
    std::vector<Monster*> field = Field({{0, 0.15f, 12}});
    for (SkillType type : {SkillType::BUFF, SkillType::DEBUFF}) {
        hero->skillData = std::make_shared<const HeroSkillMetaData>(Skill(type, SkillTargetType::ALL));
        // Charged fully in each round, so that the drop to 0 after UseSkill is really a reset.
        hero->skillCoolTime = hero->SkillCoolTimeMax();
        hero->UseSkill();
        EXPECT_EQ(hero->SkillCoolTime(), 0.0f);
        // Waits for the animation to end before looking at the monster, so damage dealt during it
        // would be noticed.
        ASSERT_TRUE(StepUntil([&] { return !hero->isPlayingSkill; }, 2.0));
        EXPECT_EQ(field[0]->curHp, field[0]->maxHp);
    }
}

}  // namespace
