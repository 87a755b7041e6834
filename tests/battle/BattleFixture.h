// An engine per test with the persistent managers the battle needs (scheduler host, design data,
// texts, player data, records) under one root, a preference store in memory, a new player on
// level 1 and empty hooks. The design document is the shipped one, which a test may edit first
// (UseDocument); the battle is the scene's own template, InGame/Battle.
#pragma once

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "design/ShippedDocument.h"
#include "app/GameWiring.h"
#include "battle/BattleComponents.h"
#include "battle/BattleHooks.h"
#include "battle/Fence.h"
#include "battle/FenceTower.h"
#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/Monster_Boss.h"
#include "battle/ObjectPoolManager.h"
#include "battle/PoolObject.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "ui/UiComponents.h"

class BattleFixture : public engine::testing::EngineFixture {
protected:
    BattleFixture() {
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterUiComponents();
        engine::RegisterEngineRenderComponents();
        RegisterBattleComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        BattleHooks::Reset();
        WireBattleHooks();
        PlayerClock::SetSource({});
        root = Create("Root");
        Create("RoutineHost", root)->AddComponent<RoutineHost>();
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        Create("RecordManager", root)->AddComponent<RecordManager>();
    }
    ~BattleFixture() override {
        BattleHooks::Reset();
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        engine::Time::SetTimeScale(1.0f);
        Preference::CloseStore();
    }

    /// The shipped document, parsed once per run.
    static const ServerSpecData& ShippedDocument() { return testdata::ShippedDocument(); }

    /// Registers the shipped document after `edit`, then makes a new player on level 1.
    void UseDocument(const std::function<void(ServerSpecData&)>& edit = {}) {
        ServerSpecData doc = ShippedDocument();
        if (edit) edit(doc);
        spec->SetServerSpecData(std::move(doc));
        dm->CreateAllData(1);
        dm->UserData().elv = 1;
        dm->SetDataLoaded();
    }

    /// The battle of the game scene; `manager` and the other views are set from it.
    void CreateBattle() {
        battle = engine::Resources::Instantiate("InGame/Battle");
        ASSERT_NE(battle, nullptr);
        manager = battle->GetComponent<InGameManager>();
        pools = battle->GetComponent<ObjectPoolManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(pools, nullptr);
    }

    /// Stops the fence tower, so only the bodies under test shoot.
    void DisableTower() {
        for (auto* tower : battle->GetComponentsInChildren<FenceTower>(true)) tower->SetEnabled(false);
    }

    /// Level records of (episode, data level) replaced by one group.
    static void SetLevel(ServerSpecData& doc, int episode, int level, int monsterId, int repeat, float delay = 0.5f,
                         float interval = 0.5f, RewardType reward = RewardType::NONE) {
        std::erase_if(doc.Level, [&](const LevelMetaData& l) { return l.e_id == episode && l.level == level; });
        LevelMetaData row;
        row.id = 900000 + static_cast<int>(doc.Level.size());
        row.e_id = episode;
        row.level = level;
        row.m_id = monsterId;
        row.delay = delay;
        row.interval = interval;
        row.repeat = repeat;
        row.reward_type = reward;
        doc.Level.push_back(row);
    }

    static MonsterMetaData* FindMonster(ServerSpecData& doc, int id) {
        for (auto& m : doc.Monster) {
            if (m.id == id) return &m;
        }
        return nullptr;
    }

    /// Living monsters of the field, in list order.
    std::vector<Monster*> LiveMonsters() const {
        std::vector<Monster*> out;
        for (const auto& m : manager->Monsters()) {
            if (Monster* monster = m.get()) out.push_back(monster);
        }
        return out;
    }

    /// A monster of design id `id` created as SpawnMonster does, at `position`.
    Monster* SpawnAt(int id, engine::Vector3 position) {
        Monster* monster = engine::Resources::Instantiate<Monster>(InGameManager::MonsterPath(id));
        if (monster == nullptr) return nullptr;
        MonsterData data;
        data.id = id;
        data.spec = std::shared_ptr<const MonsterMetaData>(spec->Document(), spec->GetMonsterMeta(id));
        data.lv = dm->UserData().elv;
        monster->Init(data);
        monster->transform()->SetPosition(position);
        manager->AddMonster(*monster);
        return monster;
    }

    /// Steps until `done` or `seconds` of game time; true when it held.
    bool StepUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) + 1; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    DataManager* dm = nullptr;
    engine::GameObject* battle = nullptr;
    InGameManager* manager = nullptr;
    ObjectPoolManager* pools = nullptr;
};
