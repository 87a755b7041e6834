// The client's start-up against the real server, headless in this process: the real scenes with
// every layer's components, from the splash through the title screen into the game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "app/GameComponents.h"
#include "base/Debug.h"
#include "base/Uuid.h"
#include "core/Preference.h"
#include "core/SceneManager.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/objects/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/EngineFixture.h"
#include "net/NetHooks.h"
#include "net/NetworkManager.h"
#include "net/RESTfulApi.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"
#include "screens/main/MainUI.h"

namespace {

class StartupTest : public engine::testing::EngineFixture {
protected:
    StartupTest() { Boot(); }
    ~StartupTest() override {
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
        engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
        device().dataPath = data.Path().string();
        Preference::OpenStore(data.Path());
        NetworkSettings::Configure(NetworkSettings::ForHosts(server.Host(), server.Host()));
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
    std::vector<std::string> loads;
};

bool HasAllKinds(const LobbyUserData& d) {
    return d.user && d.time && d.heroes && d.soldierInfo && d.upgrades && d.records && d.levelRewards &&
           d.timeRewards && d.dailyMissions && d.dailyShops && d.purchseRecord;
}

TEST_F(StartupTest, AColdStartDownloadsLogsInAFreshGuestSavesEverythingAndEntersTheGame) {
    ASSERT_TRUE(PumpUntil([&] { return ButtonShown(); })) << server.Log();
    MainUI* ui = Main();
    EXPECT_EQ(Label(ui->versionText), "앱버전 1.0.0 데이터버전 1");
    EXPECT_EQ(Label(ui->guideText), "");
    EXPECT_EQ(LoadingPop::Current(), nullptr);
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_VERSION, 0), 1);
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_DATA, ""), nettest::ReadFile(nettest::ShippedSpecPath()));
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), "");
    EXPECT_EQ(Requests("GET /quilmark/prod/quilmark-spec-1.json"), 1);
    EXPECT_TRUE(ui->bgImage.get() && ui->bgImage.get()->enabled());  // the title picture arrived

    ui->OnClickGuestLogin();
    ASSERT_TRUE(PumpUntil([&] { return DataManager::Instance()->IsDataLoaded(); }));
    // The new player goes out whole, in one request.
    ASSERT_TRUE(PumpUntil([&] { return Requests("POST /quilmark/users/data/save") >= 1; }));
    EXPECT_EQ(Requests("POST /quilmark/users/data/save"), 1);
    EXPECT_EQ(Label(Main()->guideText), "전장에 진입 합니다.");
    EXPECT_FALSE(Loaded("Game"));  // half a second after the lobby answer, not before
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");
    EXPECT_TRUE(base::IsUuidText(guest)) << guest;
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));

    auto lobby = Lobby();
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(HasAllKinds(lobby->UserData));
    EXPECT_EQ(lobby->UserData.user->uid, NetworkManager::Instance()->uid);
}

TEST_F(StartupTest, ASecondStartUsesTheCacheAndTheStoredGuestAndLoadsTheSamePlayer) {
    FirstStartIntoGame();
    const int32_t uid = NetworkManager::Instance()->uid;
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");

    RestartProcess();
    bool buttonEverShown = false;
    ASSERT_TRUE(PumpUntil([&] {
        buttonEverShown = buttonEverShown || ButtonShown();
        return Loaded("Game");
    }));
    EXPECT_FALSE(buttonEverShown);
    EXPECT_EQ(Requests("GET /quilmark/prod/quilmark-spec-1.json"), 1);  // the first start's only
    EXPECT_EQ(NetworkManager::Instance()->uid, uid);
    EXPECT_EQ(DataManager::Instance()->UserData().uid, uid);
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), guest);
    EXPECT_TRUE(SpecDataManager::Instance()->IsDataLoaded());
}

TEST_F(StartupTest, WithTheServerDownTheStartStopsWithItsLogLine) {
    server.Kill();
    ScopedLogCapture log;
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Main") && log.Contains("Error on Check Spec Verison"); }));
    nettest::PumpFrames(engine(), 60);
    EXPECT_FALSE(Loaded("Game"));
    EXPECT_EQ(Main()->stage(), MainUI::Stage::Stopped);
    EXPECT_EQ(LoadingPop::Current(), nullptr);
    EXPECT_EQ(MessageCount(), 0u);
}

TEST_F(StartupTest, ASaveAnsweredDuplicatedDeviceShowsItsMessageAndGoesBackToTheSplash) {
    FirstStartIntoGame();
    // The same account logs in on another device.
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");
    bool done = false;
    LoginRequest other;
    other.d = "another-device";
    other.auth_id = guest;
    other.auth_platform = "guest";
    NetworkManager::Instance()->StartRoutine(RESTfulApi::Post(server.Host() + "/quilmark/auth/login", std::nullopt,
                                                              base::ToJson(other), [&](bool ok, std::string) {
                                                                  EXPECT_TRUE(ok);
                                                                  done = true;
                                                              }));
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    nettest::PumpFrames(engine(), 30);  // the game scene settles (popups of the first game)
    for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
    nettest::PumpFrames(engine(), 2);

    DataManager::Instance()->SaveData(DataType::User, true);
    ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
    EXPECT_EQ(*MessageShown(), Text(LanguageID::MSG_DUPLICATED_DEVICE));
    loads.clear();
    engine::FindObjectsOfType<MessagePop>().back()->OnClickLeftButton();
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Splash"); }));
}

TEST_F(StartupTest, ANewDesignVersionSavesEverythingBeforeTheRestartMessage) {
    FirstStartIntoGame();
    nettest::PumpFrames(engine(), 30);
    for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
    nettest::PumpFrames(engine(), 2);
    ASSERT_EQ(server.Admin({"publish-spec", nettest::ShippedSpecPath()}), 0);
    const int savesBefore = Requests("POST /quilmark/users/data/save");
    DataManager::Instance()->UserData().accSpawn = 4321;  // a change only the restart save carries

    NetworkManager* net = NetworkManager::Instance();
    net->accCheckTime = net->checkTime;  // the ten-minute watch fires in the next frame
    ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
    EXPECT_EQ(*MessageShown(), Text(LanguageID::MSG_NT_RESTART_NOTI));
    ASSERT_TRUE(PumpUntil([&] { return Requests("POST /quilmark/users/data/save") > savesBefore; }));
    auto lobby = Lobby();
    ASSERT_TRUE(lobby && HasAllKinds(lobby->UserData));
    EXPECT_EQ(lobby->UserData.user->accSpawn, 4321);

    // Confirming starts over with fresh managers and the new design data.
    loads.clear();
    engine::FindObjectsOfType<MessagePop>().back()->OnClickLeftButton();
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_VERSION, 0), 2);
    EXPECT_EQ(Requests("GET /quilmark/prod/quilmark-spec-2.json"), 1);
}

TEST_F(StartupTest, MaintenanceAndRequiredUpdateShowOnlyTheirMessage) {
    FirstStartIntoGame();
    nettest::PumpFrames(engine(), 30);
    ASSERT_EQ(server.Admin({"publish-spec", nettest::ShippedSpecPath()}), 0);  // a new version as well
    struct Case {
        std::vector<std::string> admin;
        LanguageID message;
    };
    const Case cases[] = {{{"maintenance", "on"}, LanguageID::MSG_SERVER_BEING_CHECKED},
                          {{"maintenance", "off"}, LanguageID::MSG_NEED_UPDATE}};
    ASSERT_EQ(server.Admin({"min-version", "5000"}), 0);
    for (const Case& c : cases) {
        for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
        nettest::PumpFrames(engine(), 2);
        ASSERT_EQ(server.Admin(c.admin), 0);
        NetworkManager* net = NetworkManager::Instance();
        net->accCheckTime = net->checkTime;
        ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
        nettest::PumpFrames(engine(), 10);
        EXPECT_EQ(*MessageShown(), Text(c.message));
        EXPECT_EQ(MessageCount(), 1u);
    }
}

}  // namespace
