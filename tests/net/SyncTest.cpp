// Taking the lobby answer and saving through the server client, against the real server.
#include <gtest/gtest.h>

#include "NetFixture.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "engine/scene/Scene.h"

namespace {

// Connects the data manager and the network client to a game server that belongs to each test.
// Most work starts with a guest login, which supplies the uid and token, followed by SetServerData
// or SaveData. Saves are judged from two sides: the server's log shows how many requests came in,
// and a new lobby request shows which kinds the server now holds. Local results are read back
// through Preference.
class SyncTest : public NetFixture {
protected:
    SyncTest() {
        StartManagers(server.Host());
        Step();
        // Lets the client's time refresh end first, so a test does not begin with that request
        // still under way.
        EXPECT_TRUE(Pump([&] { return !net->isTimeRefreshing; }));
        LoadShippedDocument();
    }
    /// Save requests the server has answered so far.
    int SaveRequests() const {
        const std::string log = server.Log();
        int n = 0;
        // Each search starts one character after the last match; starting at the match itself
        // would find it again for ever.
        for (size_t at = log.find("POST /quilmark/users/data/save"); at != std::string::npos;
             at = log.find("POST /quilmark/users/data/save", at + 1)) {
            ++n;
        }
        return n;
    }
    // Turns the callback into a return value by pumping until it has run. The done flag is needed
    // because lobby can still be empty after the callback, when the client had no information to
    // hand over.
    std::optional<::LobbyInfo> Lobby() {
        std::optional<::LobbyInfo> lobby;
        bool done = false;
        net->LobbyInfo([&](NetworkState, std::optional<::LobbyInfo> info) {
            lobby = std::move(info);
            done = true;
        });
        EXPECT_TRUE(Pump([&] { return done; }));
        return lobby;
    }
    /// Waits until the server has answered `n` saves (its log line comes with the answer).
    bool WaitForSaves(int n) { return Pump([&] { return SaveRequests() >= n; }); }

    ~SyncTest() override { ResetEngine(); }  // closes the kept-alive connections first

    // As a member it is destroyed after the destructor's body, so it is still there while
    // ResetEngine closes the connections.
    nettest::GameServer server;
};

TEST_F(SyncTest, AnAnswerWithoutAUserMakesANewPlayerAndSendsEveryKindInOneRequest) {
    LoginGuest(base::NewUuid());
    // An answer that holds no user is what marks the player as new; the fresh UUID above makes
    // sure the server has nothing stored for this guest.
    dm->SetServerData(LobbyUserData{}, net->uid);
    EXPECT_TRUE(dm->IsDataLoaded());
    EXPECT_EQ(dm->UserData().uid, net->uid);
    for (DataType kind : DataManager::SaveOrder()) {
        EXPECT_FALSE(Preference::LoadPreference(DataManager::KindKey(kind), "").empty()) << base::EnumName(kind);
    }
    ASSERT_TRUE(WaitForSaves(1));
    // Gives a second save a chance to go out, so the count below proves one request and not just
    // the first of several.
    nettest::PumpFrames(engine(), 10);
    EXPECT_EQ(SaveRequests(), 1);
    auto lobby = Lobby();
    ASSERT_TRUE(lobby);
    const LobbyUserData& d = lobby->UserData;
    // These parts are optional, and one that is missing here would mean its kind was left out of
    // the single save.
    EXPECT_TRUE(d.user && d.time && d.heroes && d.soldierInfo && d.upgrades && d.records && d.levelRewards &&
                d.timeRewards && d.dailyMissions && d.dailyShops && d.purchseRecord);
    EXPECT_EQ(d.user->nickName, "플레이어" + std::to_string(net->uid));
}

// Builds a complete answer from generated data, then spoils parts of it: profile, episode and one
// hero level are set to 0 and an upgrade row is removed. SetServerData has to repair these and
// leave valid values such as the 1234 coins alone.
TEST_F(SyncTest, AStoredPlayerIsTakenAsIsAndOnlyRepairedKindsGoBack) {
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    LobbyUserData answer;
    answer.user = dm->UserData();
    answer.user->coin = 1234;
    answer.user->profileId = 0;
    answer.user->episode = 0;
    answer.time = dm->TimeData();
    answer.heroes = dm->Heroes();
    (*answer.heroes)[0].lv = 0;
    answer.soldierInfo = dm->SoldierInfo();
    answer.upgrades = dm->Upgrades();
    // Removing the last row also shows where its replacement goes: it comes back at the end with
    // level 0, while the first row keeps its level 3.
    const int missingUpgrade = answer.upgrades->back().id;
    answer.upgrades->pop_back();
    (*answer.upgrades)[0].lv = 3;
    answer.records = dm->Records();
    answer.levelRewards = dm->LevelRewards();
    answer.timeRewards = dm->TimeRewards();
    answer.dailyMissions = dm->DailyMissions();
    answer.dailyShops = dm->DailyShops();
    answer.purchseRecord = dm->PurchaseRecords();
    const size_t missions = answer.dailyMissions->size();

    dm->SetServerData(answer, net->uid);
    EXPECT_TRUE(dm->IsDataLoaded());
    EXPECT_EQ(dm->Coin(), 1234);
    EXPECT_EQ(dm->UserData().profileId, 1);
    EXPECT_EQ(dm->UserData().episode, 80001);
    EXPECT_EQ(dm->Heroes()[0].lv, 1);
    ASSERT_TRUE(dm->GetUpgrade(missingUpgrade));
    EXPECT_EQ(dm->GetUpgrade(missingUpgrade)->lv, 0);
    EXPECT_EQ(dm->Upgrades().back().id, missingUpgrade);
    EXPECT_EQ(dm->Upgrades()[0].lv, 3);
    EXPECT_EQ(dm->DailyMissions().size(), missions);  // a drawn list is not topped up

    ASSERT_TRUE(WaitForSaves(1));
    nettest::PumpFrames(engine(), 10);
    EXPECT_EQ(SaveRequests(), 1);
    auto lobby = Lobby();
    ASSERT_TRUE(lobby);
    // Only the upgrades, which had a row added, reached the server. The corrected values in the
    // user and the heroes were not sent with them.
    EXPECT_TRUE(lobby->UserData.upgrades);
    EXPECT_FALSE(lobby->UserData.user);
    EXPECT_FALSE(lobby->UserData.heroes);
}

TEST_F(SyncTest, SavesBeforeLoginStayLocalAndAnOfflineServerSaveSavesNothing) {
    dm->CreateAllData(0);
    dm->SaveData(DataType::All, true);  // no token yet
    for (DataType kind : DataManager::SaveOrder()) {
        EXPECT_FALSE(Preference::LoadPreference(DataManager::KindKey(kind), "").empty());
    }
    nettest::PumpFrames(engine(), 10);
    EXPECT_EQ(SaveRequests(), 0);

    const std::string before = Preference::LoadPreference(Pref::DATA_TIME, "");
    // Changes the data in memory, so a local write would produce a text different from the one
    // just remembered.
    dm->TimeData().doubleCoin = 99;
    device().reachability = engine::NetworkReachability::NotReachable;
    dm->SaveData(DataType::Time, true);
    EXPECT_EQ(Preference::LoadPreference(Pref::DATA_TIME, ""), before);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Text(LanguageID::MSG_CHECK_NETWORK));
    EXPECT_EQ(messages[0].leftText, Text(LanguageID::COMMON_CONFIRM));
}

// The same guest logs in from a second device, then the test goes back to the first device's id
// and token. The save therefore comes from a device the server no longer takes as the current one.
TEST_F(SyncTest, ADuplicatedDeviceAnswerShowsItsMessageAndConfirmReturnsToTheSplash) {
    const std::string guest = base::NewUuid();
    LoginGuest(guest);
    const auto first = net->token;
    device().deviceId = "another-device";
    LoginGuest(guest);
    device().deviceId = "test-device-0001";
    net->token = first;
    dm->CreateAllData(net->uid);
    dm->SetDataLoaded();
    dm->SaveData(DataType::User, true);
    ASSERT_TRUE(Pump([&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].text, Text(LanguageID::MSG_DUPLICATED_DEVICE));
    std::vector<std::string> loaded;
    engine::Scenes::AddSceneLoaded([&](engine::Scene& scene) { loaded.push_back(scene.name()); });
    // Confirm is the left button; its handler is called directly, and the two steps after it let
    // the scene change happen.
    messages[0].onLeft();
    Step(2);
    EXPECT_EQ(loaded, std::vector<std::string>{"Splash"});
    EXPECT_TRUE(DataManager::Instance() != nullptr);  // the persistent managers keep their state
}

}  // namespace
