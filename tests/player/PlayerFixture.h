// An engine per test with the persistent managers the player data needs (design data, texts,
// DataManager, RecordManager) under one root, a preference store in memory, empty hooks and the
// engine's wall clock as the player clock.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/platform/Random.h"
#include "engine/testing/EngineFixture.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"

class PlayerFixture : public engine::testing::EngineFixture {
protected:
    PlayerFixture() {
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        root = Create("Root");
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        Create("RecordManager", root)->AddComponent<RecordManager>();
    }
    ~PlayerFixture() override {
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        Preference::CloseStore();
    }

    /// The shipped design document.
    void LoadShippedDocument() {
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(spec->SetServerSpecDataFromJson(text.str()));
    }
    /// A small document for the worked examples.
    void Load(ServerSpecData doc) { spec->SetServerSpecData(std::move(doc)); }

    static HeroMetaData Hero(int id, int grade, int rarity = 10, int64_t atk = 100, int gacha = 1) {
        HeroMetaData h;
        h.id = id;
        h.grade = grade;
        h.rarity = rarity;
        h.gacha = gacha;
        h.atk = atk;
        h.def = atk / 4;
        h.hp = atk * 10;
        h.name_kr = "영웅" + std::to_string(id);
        return h;
    }
    static ConfigData Config(ConfigType type, float value) {
        ConfigData c;
        c.id = static_cast<int>(type);
        c.value = value;
        return c;
    }

    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    DataManager* dm = nullptr;
};
