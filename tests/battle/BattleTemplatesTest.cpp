// The battle's templates: every type, field and reference resolves, every design id has its body,
// and every body's clips strike exactly once.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/ShootAttack.h"
#include "battle/SkillAttack.h"
#include "engine/testing/TemplateCheck.h"

namespace {

// Adds nothing to BattleFixture; the subclass gives these tests a suite name of their own.
class BattleTemplates : public BattleFixture {};

TEST_F(BattleTemplates, EveryTemplateResolves) {
    // The game scene also holds the HUD, a layer above the battle: tests/app checks it whole.
    auto problems = engine::testing::CheckAllTemplates("InGame");
    EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
}

/// The Attack clip calls RealAttack once and the Skill clip RealSkill once; all seven states exist.
void ExpectClips(const engine::GameObject& body, const std::string& path) {
    // Adds the template's path to each failure below, which would otherwise point just at this
    // shared helper.
    SCOPED_TRACE(path);
    auto* animator = body.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* state : {"Idle", "Walk", "Attack", "DIE", "STUN", "Wait", "Skill"}) {
        EXPECT_GT(animator->GetClipLength(state), 0.0f) << state;
    }
    // Adds up the matching events over the states of that name, so a clip without the event gives
    // 0 and one that lists it twice gives 2; both miss the expected 1.
    auto count = [&](const char* state, const char* function) {
        int n = 0;
        for (const auto& s : animator->states) {
            if (s.name != state) continue;
            // A looping clip would fire its event again on each pass, so one event in the list
            // would not mean one strike.
            EXPECT_FALSE(s.loop) << state << " must play once per trigger";
            for (const auto& e : s.events) n += e.function == function ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count("Attack", "RealAttack"), 1);
    EXPECT_EQ(count("Skill", "RealSkill"), 1);
}

TEST_F(BattleTemplates, EveryDesignIdHasABodyWithItsLauncherAndClips) {
    // The loops below take their ids from `spec`, which receives its document here.
    UseDocument();
    for (const SoldierMetaData& s : spec->Soldiers()) {
        const std::string path = InGameManager::SoldierPath(s.id);
        engine::GameObject* body = engine::Resources::Instantiate(path);
        ASSERT_NE(body, nullptr) << path;
        EXPECT_NE(body->GetComponent<Soldier>(), nullptr) << path;
        EXPECT_NE(body->GetComponent<ShootAttack>(), nullptr) << path;
        ExpectClips(*body, path);
    }
    for (const HeroMetaData& h : spec->Heros()) {
        const std::string path = InGameManager::HeroPath(h.id);
        engine::GameObject* body = engine::Resources::Instantiate(path);
        ASSERT_NE(body, nullptr) << path;
        EXPECT_NE(body->GetComponent<Hero>(), nullptr) << path;
        EXPECT_NE(body->GetComponent<SkillAttack>(), nullptr) << path;
        ExpectClips(*body, path);
    }
    for (const MonsterMetaData& m : spec->Document()->Monster) {
        const std::string path = InGameManager::MonsterPath(m.id);
        engine::GameObject* body = engine::Resources::Instantiate(path);
        ASSERT_NE(body, nullptr) << path;
        auto* monster = body->GetComponent<Monster>();
        ASSERT_NE(monster, nullptr) << path;
        if (m.type == MonsterType::BOSS) {
            // MonsterBoss derives from Monster, so the lookup above finds either class; the cast
            // tells whether a BOSS row really has the boss component, whose attackFx must also be
            // set.
            auto* boss = dynamic_cast<MonsterBoss*>(monster);
            ASSERT_NE(boss, nullptr) << path;
            EXPECT_TRUE(boss->attackFx) << path;
        }
        ExpectClips(*body, path);
    }
    for (const EpisodeMetaData& e : spec->Episodes()) {
        EXPECT_TRUE(engine::Resources::Exists(InGameManager::BackgroundPath(e.id))) << e.id;
    }
}

TEST_F(BattleTemplates, TheBattleHasItsBoardFenceCameraAndPools) {
    UseDocument();
    // Sets `manager` and `pools`, which are null until then. The document comes first, so design
    // data and a player exist when the battle is created.
    CreateBattle();
    EXPECT_EQ(manager->SoldiersTiles().size(), 15u);
    EXPECT_EQ(manager->HeroTiles().size(), 5u);
    for (size_t i = 0; i < manager->SoldiersTiles().size(); ++i) {
        ASSERT_TRUE(manager->SoldiersTiles()[i]);
        // A tile's own index has to equal its place in the list, so that either one leads to the
        // same tile.
        EXPECT_EQ(manager->SoldiersTiles()[i]->Index(), static_cast<int>(i));
        EXPECT_EQ(manager->SoldiersTiles()[i]->tag(), "Tile");
    }
    EXPECT_NE(manager->Fence(), nullptr);
    EXPECT_NE(manager->InGameCamera(), nullptr);
    // Pools are found by the enum value's name, so a new PoolObjectType without a pool of that
    // name in the template fails here.
    for (PoolObjectType t : base::EnumValues<PoolObjectType>()) {
        if (t == PoolObjectType::NONE) continue;
        EXPECT_NE(pools->GetPool(base::EnumName(t)), nullptr) << base::EnumName(t);
    }
    EXPECT_NE(pools->GetPool("monster_coin_get"), nullptr);
    // The whole board is on screen in portrait.
    for (const auto& t : manager->SoldiersTiles()) {
        // Viewport x and y run from 0 to 1 across the screen, and a positive z means in front of
        // the camera. Just the tile's position is tested, not its extent; the sides keep a margin
        // of 0.05.
        engine::Vector3 v = manager->InGameCamera()->WorldToViewportPoint(t->transform()->position());
        EXPECT_GT(v.x, 0.05f);
        EXPECT_LT(v.x, 0.95f);
        EXPECT_GT(v.y, 0.0f);
        EXPECT_LT(v.y, 1.0f);
        EXPECT_GT(v.z, 0.0f);
    }
}

}  // namespace
