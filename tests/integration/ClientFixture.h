// The client's real scenes, headless in this process, against the real server on loopback: one
// start after another on the same data folder, as the application is started again.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "engine/objects/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/EngineFixture.h"
#include "net/NetHooks.h"
#include "net/NetworkManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/MessagePop.h"
#include "screens/main/MainUI.h"

class ClientFixture : public engine::testing::EngineFixture {
protected:
    /// Starts the client at once unless a derived fixture has something to set up first.
    explicit ClientFixture(bool bootNow = true) {
        if (bootNow) Boot();
    }
    ~ClientFixture() override {
        ResetEngine();  // closes the kept-alive connections before the server stops
        Preference::CloseStore();
        NetworkSettings::Configure(NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST));
    }

    /// One start of the application on the same data folder.
    void Boot() {
        PlayerHooks::Reset();
        NetHooks::Get() = NetHooks{};
        NetworkManager::gapSecond = 0;
        RegisterGameComponents();
        WireGameHooks();
        engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
        device().dataPath = data.Path().string();
        Preference::UseStore(PrefsStore::Open(data.Path(), storeOptions));
        const std::string host = clientHost.empty() ? server.Host() : clientHost;
        NetworkSettings::Configure(NetworkSettings::ForHosts(host, host));
        loads.clear();
        engine::Scenes::AddSceneLoaded([this](engine::Scene& s) { loads.push_back(s.name()); });
        engine::Scenes::LoadScene(0);
    }
    /// The application ends and starts again with the same data folder.
    void RestartProcess() {
        ResetEngine();
        Preference::CloseStore();
        Boot();
    }
    bool PumpUntil(const std::function<bool()>& done, double seconds = 20) {
        return nettest::PumpUntil(engine(), done, seconds);
    }
    bool Loaded(const std::string& scene) const {
        return std::find(loads.begin(), loads.end(), scene) != loads.end();
    }
    MainUI* Main() { return engine::FindObjectOfType<MainUI>(); }
    std::string Label(engine::Weak<engine::Text> text) { return text.get() ? text.get()->text() : "<none>"; }
    bool ButtonShown() {
        MainUI* ui = Main();
        return ui && ui->guestLoginButtonObj.get() && ui->guestLoginButtonObj.get()->activeInHierarchy();
    }
    /// The open message popup's text, or nullopt.
    std::optional<std::string> MessageShown() {
        auto pops = engine::FindObjectsOfType<MessagePop>();
        if (pops.empty() || !pops.back()->msgText.get()) return std::nullopt;
        return pops.back()->msgText.get()->text();
    }
    size_t MessageCount() { return engine::FindObjectsOfType<MessagePop>().size(); }
    std::string Text(LanguageID id) { return LanguageManager::Instance()->GetText(id); }
    /// Requests of this shape in the server's log.
    int Requests(const std::string& what) const {
        const std::string log = server.Log();
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
    /// First start to the game scene, pressing the guest button when it shows.
    void FirstStartIntoGame() {
        ASSERT_TRUE(PumpUntil([&] { return ButtonShown(); })) << server.Log();
        Main()->OnClickGuestLogin();
        ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));
    }
    std::optional<::LobbyInfo> Lobby() {
        std::optional<::LobbyInfo> lobby;
        bool done = false;
        NetworkManager::Instance()->LobbyInfo([&](NetworkState, std::optional<::LobbyInfo> info) {
            lobby = std::move(info);
            done = true;
        });
        EXPECT_TRUE(PumpUntil([&] { return done; }));
        return lobby;
    }

    nettest::GameServer server;
    nettest::TempDir data;
    std::string clientHost;            // where the client sends its requests; the server when empty
    PrefsStore::Options storeOptions;  // of the store opened at each start
    std::vector<std::string> loads;
};

inline bool HasAllKinds(const LobbyUserData& d) {
    return d.user && d.time && d.heroes && d.soldierInfo && d.upgrades && d.records && d.levelRewards &&
           d.timeRewards && d.dailyMissions && d.dailyShops && d.purchseRecord;
}
