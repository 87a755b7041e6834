// An engine per test with the persistent managers the server client works with (design data,
// texts, player data, NetworkManager) under one root, a preference store in memory, and the
// message and loading hooks recorded instead of drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameWiring.h"
#include "NetTestSupport.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/objects/Behaviour.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/EngineFixture.h"
#include "net/NetComponents.h"
#include "services/sound/SoundComponents.h"
#include "net/NetHooks.h"
#include "net/NetworkManager.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"

/// A behaviour that only hosts routines.
class RoutineOwner : public engine::Behaviour {};

class NetFixture : public engine::testing::EngineFixture {
protected:
    NetFixture() {
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterNetComponents();
        RegisterSoundComponents();  // the first scene's persistent root holds the sound manager
        engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        NetworkManager::gapSecond = 0;
        NetHooks::Get() = NetHooks{};
        WireServerClientHooks();
        WireCommonPopupHooks();
        NetHooks::Get().showLoading = [this] { ++loadingShown; };
        NetHooks::Get().hideLoading = [this] { ++loadingHidden; };
    }
    ~NetFixture() override {
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        NetHooks::Get() = NetHooks{};
        NetworkManager::gapSecond = 0;
        NetworkSettings::Configure(NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST));
        Preference::CloseStore();
    }

    /// Starts the managers against `host`; the network manager's Start (its first resume) runs
    /// in the first frame.
    void StartManagers(const std::string& host) {
        NetworkSettings::Configure(NetworkSettings::ForHosts(host, host));
        root = Create("Root");
        root->AddComponent("DontDestroy");  // the persistent root: a reloaded first scene keeps it
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        language = Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        net = Create("NetworkManager", root)->AddComponent<NetworkManager>();
        // Installed after the managers woke: they would install their own otherwise.
        PlayerHooks::Get().showMessage = [this](const PlayerMessage& m) { messages.push_back(m); };
    }
    void LoadShippedDocument() { ASSERT_TRUE(spec->SetServerSpecDataFromJson(nettest::ReadFile(nettest::ShippedSpecPath()))); }
    bool Pump(const std::function<bool()>& done, double seconds = 15) { return nettest::PumpUntil(engine(), done, seconds); }
    /// Logs in a fresh guest; fails the test on error.
    void LoginGuest(const std::string& id) {
        bool done = false;
        net->Login(id, "guest", [&](NetworkState state, std::optional<LoginInfo>) {
            EXPECT_EQ(state, NetworkState::NORMAL);
            done = true;
        });
        ASSERT_TRUE(Pump([&] { return done; }));
    }
    std::string Text(LanguageID id) const { return language->GetText(id); }

    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    LanguageManager* language = nullptr;
    DataManager* dm = nullptr;
    NetworkManager* net = nullptr;
    std::vector<PlayerMessage> messages;
    int loadingShown = 0;
    int loadingHidden = 0;
};
