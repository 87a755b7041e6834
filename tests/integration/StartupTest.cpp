// The client's start-up against the real server, headless in this process: the real scenes with
// every layer's components, from the splash through the title screen into the game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "base/Json.h"
#include "integration/ClientFixture.h"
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

using StartupTest = ClientFixture;


TEST_F(StartupTest, AColdStartDownloadsLogsInAFreshGuestSavesEverythingAndEntersTheGame) {
    ASSERT_TRUE(PumpUntil([&] { return ButtonShown(); })) << server.Log();
    MainUI* ui = Main();
    EXPECT_EQ(Label(ui->versionText), "앱버전 1.0.0 데이터버전 1");
    EXPECT_EQ(Label(ui->guideText), "");
    EXPECT_EQ(LoadingPop::Current(), nullptr);
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_VERSION, 0), 1);
    // The downloaded design data is kept unchanged, byte for byte as the server shipped it.
    EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_DATA, ""), nettest::ReadFile(nettest::ShippedSpecPath()));
    // No guest exists until the button is pressed; the id is checked again after the login.
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), "");
    EXPECT_EQ(Requests("GET /quilmark/prod/quilmark-spec-1.json"), 1);
    // The title picture comes on its own request, in its own time.
    EXPECT_TRUE(PumpUntil([&] { return ui->bgImage.get() && ui->bgImage.get()->enabled(); }));

    ui->OnClickGuestLogin();
    ASSERT_TRUE(PumpUntil([&] { return DataManager::Instance()->IsDataLoaded(); }));
    // Read before any further frame: the game scene replaces this screen half a second later.
    ASSERT_NE(Main(), nullptr);
    EXPECT_EQ(Label(Main()->guideText), "전장에 진입 합니다.");
    EXPECT_FALSE(Loaded("Game"));  // half a second after the lobby answer, not before
    // The new player goes out whole, in one request.
    ASSERT_TRUE(PumpUntil([&] { return Requests("POST /quilmark/users/data/save") >= 1; }));
    EXPECT_EQ(Requests("POST /quilmark/users/data/save"), 1);
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");
    EXPECT_TRUE(base::IsUuidText(guest)) << guest;
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));

    // Asks the server anew, so the checks below see what it stored and not what the client holds
    // in memory.
    auto lobby = Lobby();
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(HasAllKinds(lobby->UserData));
    EXPECT_EQ(lobby->UserData.user->uid, NetworkManager::Instance()->uid);
}

TEST_F(StartupTest, ASecondStartUsesTheCacheAndTheStoredGuestAndLoadsTheSamePlayer) {
    FirstStartIntoGame();
    // Copied before the restart, which tears down the engine and the managers in it.
    const int32_t uid = NetworkManager::Instance()->uid;
    const std::string guest = Preference::LoadPreference(Pref::GUEST_ID, "");

    RestartProcess();
    bool buttonEverShown = false;
    ASSERT_TRUE(PumpUntil([&] {
        // Looked at on every pass of the wait, so a button that shows only briefly is caught as
        // well.
        buttonEverShown = buttonEverShown || ButtonShown();
        return Loaded("Game");
    }));
    EXPECT_FALSE(buttonEverShown);
    // The server keeps running across the restart and its log covers both starts, so a count of 1
    // means the second start downloaded nothing.
    EXPECT_EQ(Requests("GET /quilmark/prod/quilmark-spec-1.json"), 1);  // the first start's only
    // The manager is a new one after the restart; the equal uid comes from logging in again with
    // the stored guest id.
    EXPECT_EQ(NetworkManager::Instance()->uid, uid);
    EXPECT_EQ(DataManager::Instance()->UserData().uid, uid);
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), guest);
    EXPECT_TRUE(SpecDataManager::Instance()->IsDataLoaded());
}

TEST_F(StartupTest, WithTheServerDownTheStartStopsWithItsLogLine) {
    server.Kill();
    // Capturing has to begin before the first frame is pumped, or the line could be missed.
    ScopedLogCapture log;
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Main") && log.Contains("Error on Check Spec Verison"); }));
    // Gives a start that wrongly carries on the time to show itself before the checks that nothing
    // more happened.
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
    // Posted directly and not through the manager's Login, so this client is not told of the other
    // device and learns of it only from the answer to its next save.
    NetworkManager::Instance()->StartRoutine(RESTfulApi::Post(server.Host() + "/quilmark/auth/login", std::nullopt,
                                                              base::ToJson(other), [&](bool ok, std::string) {
                                                                  EXPECT_TRUE(ok);
                                                                  done = true;
                                                              }));
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    nettest::PumpFrames(engine(), 30);  // the game scene settles (popups of the first game)
    // MessageShown reads the last popup found, so those left from the first game are removed
    // before the one under test is awaited.
    for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
    nettest::PumpFrames(engine(), 2);

    DataManager::Instance()->SaveData(DataType::User, true);
    ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
    EXPECT_EQ(*MessageShown(), Text(LanguageID::MSG_DUPLICATED_DEVICE));
    // The first start already recorded "Splash"; without clearing, the wait below would be met at
    // once.
    loads.clear();
    engine::FindObjectsOfType<MessagePop>().back()->OnClickLeftButton();
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Splash"); }));
}

TEST_F(StartupTest, ANewDesignVersionSavesEverythingBeforeTheRestartMessage) {
    FirstStartIntoGame();
    nettest::PumpFrames(engine(), 30);
    for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
    nettest::PumpFrames(engine(), 2);
    // Published only after the client has started with version 1, so the running client is the one
    // that is out of date.
    ASSERT_EQ(server.Admin({"publish-spec", nettest::ShippedSpecPath()}), 0);
    // The first start has saved already, so the new save is recognised by the count rising above
    // this value.
    const int savesBefore = Requests("POST /quilmark/users/data/save");
    DataManager::Instance()->UserData().accSpawn = 4321;  // a change only the restart save carries

    NetworkManager* net = NetworkManager::Instance();
    net->accCheckTime = net->checkTime;  // the ten-minute watch fires in the next frame
    ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
    EXPECT_EQ(*MessageShown(), Text(LanguageID::MSG_NT_RESTART_NOTI));
    ASSERT_TRUE(PumpUntil([&] { return Requests("POST /quilmark/users/data/save") > savesBefore; }));
    auto lobby = Lobby();
    ASSERT_TRUE(lobby && HasAllKinds(lobby->UserData));
    // The value was set only in the client's memory, so finding it in the server's answer proves
    // that the save carried it.
    EXPECT_EQ(lobby->UserData.user->accSpawn, 4321);

    // Confirming starts over with fresh managers and the new design data.
    loads.clear();
    engine::FindObjectsOfType<MessagePop>().back()->OnClickLeftButton();
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));
    // The new start replaced the stored version 1 with 2 and, as the next check shows, fetched the
    // new file once.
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
    // The order matters. In the first case maintenance, the required update and the new design
    // version all apply, and only maintenance may show. The second case lifts maintenance, which
    // leaves the other two, and only the update message may show.
    const Case cases[] = {{{"maintenance", "on"}, LanguageID::MSG_SERVER_BEING_CHECKED},
                          {{"maintenance", "off"}, LanguageID::MSG_NEED_UPDATE}};
    ASSERT_EQ(server.Admin({"min-version", "5000"}), 0);
    for (const Case& c : cases) {
        // Clears the previous case's message, which would otherwise satisfy the wait and raise the
        // count to 2.
        for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
        nettest::PumpFrames(engine(), 2);
        ASSERT_EQ(server.Admin(c.admin), 0);
        NetworkManager* net = NetworkManager::Instance();
        // Set again for each case, so that each one triggers a check of its own.
        net->accCheckTime = net->checkTime;
        ASSERT_TRUE(PumpUntil([&] { return MessageShown().has_value(); }));
        // A second message might follow a few frames after the first; these frames let it appear
        // before the count is taken.
        nettest::PumpFrames(engine(), 10);
        EXPECT_EQ(*MessageShown(), Text(c.message));
        EXPECT_EQ(MessageCount(), 1u);
    }
}

}  // namespace
