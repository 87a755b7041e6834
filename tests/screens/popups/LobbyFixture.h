// An engine per test with what the lobby popups and the shop talk to: the shipped design data,
// the texts, a new player's data, the sound manager on a recording audio service, the picture
// lookups and the scheduler's host, a preference store in memory, and every component of the
// screens registered. Touches go through the real event system.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameWiring.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/RecordingAudioService.h"
#include "engine/testing/EngineFixture.h"
#include "engine/objects/RectTransform.h"
#include "engine/ui/Input.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiComponents.h"
#include "net/ImageManager.h"
#include "net/NetComponents.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "screens/shop/ShopComponents.h"
#include "services/art/ArtLibrary.h"
#include "services/sound/SoundComponents.h"
#include "services/sound/SoundManager.h"

class LobbyFixture : public engine::testing::EngineFixture {
protected:
    LobbyFixture() {
        engine::RegisterEngineUiComponents();
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterSoundComponents();
        RegisterNetComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        RegisterShopComponents();
        WireCommonPopupHooks();
        WireLobbyPopupHooks();
        engine::Sprites::SetProvider(std::make_shared<engine::LibraryImageProvider<art::ArtLibrary>>(Art()));
        auto owned = std::make_unique<engine::RecordingAudioService>();
        audio = owned.get();
        engine::Audio::Start(engine(), std::move(owned));

        root = Create("Root");
        Create("RoutineHost", root)->AddComponent<RoutineHost>();
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        EXPECT_TRUE(spec->SetServerSpecDataFromJson(text.str()));
        language = Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        dm->CreateAllData(7);
        dm->TakeBalancesFromUser();
        dm->SetDataLoaded();
        sound = Create("SoundManager", root)->AddComponent<SoundManager>();
        Create("ImageManager", root)->AddComponent<ImageManager>();
        audio->ClearCalls();
    }
    ~LobbyFixture() override {
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        engine::Audio::Shutdown();
        engine::Sprites::SetProvider(nullptr);
        Preference::CloseStore();
    }

    /// The game's pictures, made once per test program (they are pure functions of the descriptions).
    static art::ArtLibrary& Art() {
        static art::ArtLibrary* library = [] {
            static art::ArtLibrary lib;
            std::string assets = VARNHOLD_ASSET_DIR;
            lib.Load(assets + "/art", assets + "/design/quilmark-spec-1.json");
            return &lib;
        }();
        return *library;
    }

    /// A tap at a screen point (pixels from the bottom-left of the 720 x 1280 screen).
    void Tap(engine::Vector2 screen) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, screen);
        Step();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, screen);
        Step();
    }
    /// A tap on the middle of an element as it stands on screen.
    void TapOn(const engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        ASSERT_NE(go->rectTransform(), nullptr);
        auto corners = go->rectTransform()->GetWorldCorners();
        Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
    size_t Played(std::string_view item) const { return audio->CallsOf(engine::AudioCallKind::Play, item).size(); }
    size_t Calls(engine::AudioCallKind kind) const { return audio->CallsOf(kind).size(); }
    std::string Text(LanguageID id) const { return language->GetText(id); }

    engine::RecordingAudioService* audio = nullptr;  // owned by engine::Audio
    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    LanguageManager* language = nullptr;
    DataManager* dm = nullptr;
    SoundManager* sound = nullptr;
};
