// An engine per test with the persistent managers the battle screen needs (scheduler host, design
// data with the shipped document, texts, player data, records, pictures, sound on a recording
// service, and the game manager unless a test leaves it out), a preference store in memory, a new
// player on level 1 and empty hooks. The battle and the HUD are the game scene's own templates.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "design/ShippedDocument.h"
#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "battle/BattleComponents.h"
#include "battle/BattleHooks.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Tile.h"
#include "battle/ObjectPoolManager.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioService.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/UiComponents.h"
#include "net/ImageManager.h"
#include "net/NetComponents.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "screens/battle/BattlePopupComponents.h"
#include "screens/common/CommonPopups.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudComponents.h"
#include "services/sound/SoundComponents.h"
#include "services/sound/SoundManager.h"
#include "ui/UEPopup.h"
#include "ui/UiComponents.h"

class HudFixture : public engine::testing::EngineFixture {
protected:
    explicit HudFixture(bool withGameManager = true) {
        // The HUD holds the lobby pages and opens every popup: register what the client does.
        RegisterGameComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        BattleHooks::Reset();
        WireGameHooks();
        PlayerClock::SetSource({});
        auto recording = std::make_unique<engine::RecordingAudioService>();
        audio = recording.get();
        engine::Audio::Start(engine(), std::move(recording));

        root = Create("Root");
        Create("RoutineHost", root)->AddComponent<RoutineHost>();
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        Create("RecordManager", root)->AddComponent<RecordManager>();
        Create("SoundManager", root)->AddComponent<SoundManager>();
        Create("ImageManager", root)->AddComponent<ImageManager>();
        if (withGameManager) gm = Create("GameManager", root)->AddComponent<GameManager>();
    }
    ~HudFixture() override {
        UEPopup::HideAllForReset();
        BattleHooks::Reset();
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        engine::Time::SetTimeScale(1.0f);
        engine::Audio::Shutdown();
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
        dm->TakeBalancesFromUser();
        dm->SetDataLoaded();
    }

    /// The battle and the HUD as the game scene holds them; steps until the game has started.
    void CreateGameScene() {
        battle = engine::Resources::Instantiate("InGame/Battle");
        ASSERT_NE(battle, nullptr);
        manager = battle->GetComponent<InGameManager>();
        hudObject = engine::Resources::Instantiate("UI/HUD/GameUI");
        ASSERT_NE(hudObject, nullptr);
        ui = hudObject->GetComponent<GameUI>();
        ASSERT_NE(ui, nullptr);
        for (int i = 0; i < 10 && !manager->IsGameStarted(); ++i) Step();
        ASSERT_TRUE(manager->IsGameStarted());
    }

    /// Calls of the sound item `name` so far.
    size_t Plays(std::string_view name) const { return audio->CallsOf(engine::AudioCallKind::Play, name).size(); }

    /// The top-most popup of type T, or null.
    template <class T>
    T* FindPopup() const {
        UEPopup* pop = UEPopup::instance.get();
        return pop != nullptr ? pop->gameObject()->GetComponent<T>() : nullptr;
    }

    engine::RecordingAudioService* audio = nullptr;  // owned by the engine's audio slot
    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    DataManager* dm = nullptr;
    GameManager* gm = nullptr;
    engine::GameObject* battle = nullptr;
    InGameManager* manager = nullptr;
    engine::GameObject* hudObject = nullptr;
    GameUI* ui = nullptr;
};
