// NetworkManager against the real game server: login state, saves and their codes, the version
// answers and their reactions, the clock, the watch, the paced time retry and background/resume.
#include <chrono>
#include <functional>
#include <utility>
#include <thread>

#include <gtest/gtest.h>

#include "NetFixture.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/scene/Scene.h"
#include "net/RESTfulApi.h"
#include "player/DataKinds.h"
#include "server/DataKinds.h"

namespace {

class NetworkManagerTest : public NetFixture {
protected:
    // The base class sets up the stores and hooks first, then the server starts, and only then is
    // there a host to give the managers.
    NetworkManagerTest() : server(true) {
        StartManagers(server.Host());
        Step();  // Start: the first resume asks the server time
        // Waits out the start-up time request, so a test begins with isTimeRefreshing false and
        // can tell its own refresh from this one.
        EXPECT_TRUE(Pump([&] { return !net->isTimeRefreshing; }));
    }
    /// The server's clock, through the helper (seconds since 1970).
    int64_t ServerTime() {
        int64_t t = 0;
        bool done = false;
        // Posts directly instead of calling UpdateServerTime, so asking for the time does not go
        // through the refresh that the clock test examines.
        net->StartRoutine(RESTfulApi::Post(server.Host() + "/quilmark/time", std::nullopt, "{}", [&](bool ok, std::string s) {
            TimeInfoResponse r;
            EXPECT_TRUE(ok && base::FromJson(s, r) && r.data);
            if (r.data) t = r.data->serverTime;
            done = true;
        }));
        EXPECT_TRUE(Pump([&] { return done; }));
        return t;
    }
    std::optional<::LobbyInfo> Lobby() {
        std::optional<::LobbyInfo> lobby;
        bool done = false;
        net->LobbyInfo([&](NetworkState state, std::optional<::LobbyInfo> info) {
            EXPECT_EQ(state, NetworkState::NORMAL);
            lobby = std::move(info);
            done = true;
        });
        EXPECT_TRUE(Pump([&] { return done; }));
        return lobby;
    }
    /// Runs the version check with its reactions and waits for its answer.
    void CheckServerVersion() {
        // The flag is lowered by hand so that its return to true marks the end of the check. It
        // comes back after a failed check as well, which lets this helper work with a dead server.
        net->needCheckVersion = false;
        net->CheckServerVersion();
        ASSERT_TRUE(Pump([&] { return net->needCheckVersion; }));
    }

    ~NetworkManagerTest() override { ResetEngine(); }  // closes the kept-alive connections first

    // Members are destroyed after the destructor body, so the engine has let go of its connections
    // by the time the server is told to stop.
    nettest::GameServer server;
};

TEST_F(NetworkManagerTest, LoginStoresTheStateBeforeTheCallbackAndAFailureKeepsIt) {
    EXPECT_FALSE(net->IsReady());  // before any login, saves stay local
    bool called = false;
    net->Login(base::NewUuid(), "guest", [&](NetworkState state, std::optional<LoginInfo> info) {
        called = true;
        ASSERT_EQ(state, NetworkState::NORMAL);
        ASSERT_TRUE(info);
        // Compared inside the callback: the manager must already hold the new uid and token when
        // the caller hears of the login.
        EXPECT_EQ(net->uid, info->uid);
        EXPECT_EQ(net->token, info->token);
        EXPECT_GT(info->uid, 0);
    });
    ASSERT_TRUE(Pump([&] { return called; }));
    EXPECT_TRUE(net->IsReady());
    const int32_t uid = net->uid;
    const auto token = net->token;

    // Two ways to fail, a refusal by the server and no network at all, and neither may disturb the
    // earlier login. Offline comes last because the check after the loop needs the device to stay
    // offline.
    for (bool offline : {false, true}) {
        device().reachability = offline ? engine::NetworkReachability::NotReachable
                                        : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        called = false;
        // "facebook" is not a platform the server takes: a 400 answer.
        net->Login(base::NewUuid(), "facebook", [&](NetworkState state, std::optional<LoginInfo> info) {
            called = true;
            EXPECT_EQ(state, NetworkState::ERROR);
            EXPECT_FALSE(info);
        });
        ASSERT_TRUE(Pump([&] { return called; }));
        EXPECT_EQ(net->uid, uid);
        EXPECT_EQ(net->token, token);
    }
    EXPECT_FALSE(net->IsReady());  // offline: a token alone is not enough
}

TEST_F(NetworkManagerTest, SaveSendsTheKindsInOrderAndReportsTheAnswersCode) {
    LoadShippedDocument();
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    dm->UserData().elv = 17;
    dm->TimeData().doubleAtk = 30;

    // Each entry carries its own common members.
    rapidjson::Document user;
    user.Parse(net->GetSaveRequest(DataType::User).text.c_str());
    ASSERT_TRUE(user.IsObject());
    EXPECT_STREQ(user["category"].GetString(), "user");
    EXPECT_EQ(user["uid"].GetInt(), net->uid);
    EXPECT_STREQ(user["p"].GetString(), "android");
    EXPECT_STREQ(user["d"].GetString(), device().deviceId.c_str());
    EXPECT_EQ(user["v"].GetInt(), 1000);
    EXPECT_EQ(user["data"]["elv"].GetInt(), 17);

    // Both start with values the save must not report, so a callback that leaves them unset fails
    // the checks.
    int code = -1;
    NetworkState state = NetworkState::NEED_LOGIN;
    bool done = false;
    net->SaveDataAll({net->GetSaveRequest(DataType::User), net->GetSaveRequest(DataType::Time)},
                     [&](NetworkState s, int c) {
                         state = s;
                         code = c;
                         done = true;
                     });
    ASSERT_TRUE(Pump([&] { return done; }));
    EXPECT_EQ(state, NetworkState::NORMAL);
    EXPECT_EQ(code, 200);
    auto lobby = Lobby();
    ASSERT_TRUE(lobby && lobby->UserData.user && lobby->UserData.time);
    EXPECT_EQ(lobby->UserData.user->elv, 17);
    EXPECT_EQ(lobby->UserData.time->doubleAtk, 30);
    EXPECT_FALSE(lobby->UserData.heroes);  // only what was saved

    // A bad token: ERROR with the HTTP status; offline: ERROR 10001 at once.
    struct Case {
        std::optional<std::string> token;
        bool offline;
        int want;
    };
    // The array copies the good token before the loop overwrites it with "0000". The offline case
    // therefore fails for the network alone and not for its token.
    const Case cases[] = {{std::string("0000"), false, 401}, {net->token, true, 10001}};
    for (const Case& c : cases) {
        net->token = c.token;
        device().reachability = c.offline ? engine::NetworkReachability::NotReachable
                                          : engine::NetworkReachability::ReachableViaLocalAreaNetwork;
        done = false;
        net->SaveDataAll({net->GetSaveRequest(DataType::User)}, [&](NetworkState s, int c2) {
            state = s;
            code = c2;
            done = true;
        });
        if (c.offline) {
            // Offline, the answer comes from inside SaveDataAll, before any frame is stepped.
            EXPECT_TRUE(done);
        }
        ASSERT_TRUE(Pump([&] { return done; }));
        EXPECT_EQ(state, NetworkState::ERROR);
        EXPECT_EQ(code, c.want);
    }
}

TEST_F(NetworkManagerTest, EveryKindIsWrappedAsItsBuilderWritesItAndInTheServersOrder) {
    LoadShippedDocument();
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    // These changes put values of the test's own into three kinds, so their comparison covers more
    // than freshly created data.
    dm->UserData().elv = 23;
    dm->Heroes()[0].lv = 4;
    dm->PurchaseRecords().push_back({"zrn_shop_jewel_1", "2026-01-02"});
    // The save path hands over each kind as it stored it; the bytes must be the builders'.
    const std::pair<DataType, std::function<std::string()>> builders[] = {
        {DataType::User, [&] { return base::ToJson(net->GetUserRequest()); }},
        {DataType::Time, [&] { return base::ToJson(net->GetTimeRequest()); }},
        {DataType::Hero, [&] { return base::ToJson(net->GetHeroRequest()); }},
        {DataType::SoldierInfo, [&] { return base::ToJson(net->GetSoldierInfoRequest()); }},
        {DataType::Upgrade, [&] { return base::ToJson(net->GetUpgradeRequest()); }},
        {DataType::Record, [&] { return base::ToJson(net->GetRecordRequest()); }},
        {DataType::LevelReward, [&] { return base::ToJson(net->GetLevelRewardRequest()); }},
        {DataType::TimeReward, [&] { return base::ToJson(net->GetTimeRewardRequest()); }},
        {DataType::DailyMission, [&] { return base::ToJson(net->GetDailyMissionRequest()); }},
        {DataType::DailyShop, [&] { return base::ToJson(net->GetDailyShopRequest()); }},
        {DataType::PurchaseRecord, [&] { return base::ToJson(net->GetPurchaseRecordRequest()); }},
    };
    // The loop below uses one index for three tables. The sizes are asserted first so that a kind
    // added to just one of them stops the test before it reads past an end.
    ASSERT_EQ(std::size(builders), DataKinds().size());
    ASSERT_EQ(DataKinds().size(), server::kDataKinds.size());
    for (size_t i = 0; i < DataKinds().size(); ++i) {
        const DataKind& kind = DataKinds()[i];
        EXPECT_EQ(kind.flag, builders[i].first) << i;
        // The client's wire name must match the server's category at the same position, not merely
        // occur somewhere in its table.
        EXPECT_EQ(kind.wireName, server::kDataKinds[i].category) << i;
        // Compares exact text, so a different member order or number format fails even when the
        // JSON means the same.
        EXPECT_EQ(net->GetSaveRequest(kind.flag).text, builders[i].second()) << kind.wireName;
    }
}

TEST_F(NetworkManagerTest, ALoginFromAnotherDeviceMakesTheOldTokenAnswerDuplicatedDevice) {
    const std::string guest = base::NewUuid();
    LoginGuest(guest);
    const auto oldToken = net->token;
    // The same guest logs in under a second device id, which makes the first token outdated. The
    // id is then put back, so the save looks like one from the first device still using its old
    // token.
    device().deviceId = "another-device-0002";
    LoginGuest(guest);
    device().deviceId = "test-device-0001";
    net->token = oldToken;
    int code = 0;
    NetworkState state = NetworkState::ERROR;
    bool done = false;
    net->SaveDataAll({net->GetSaveRequest(DataType::Time)}, [&](NetworkState s, int c) {
        state = s;
        code = c;
        done = true;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
    // The state is NORMAL because the server did answer; the refusal is in the code. An unknown
    // token, by contrast, gives ERROR with 401, so callers must look at both values.
    EXPECT_EQ(state, NetworkState::NORMAL);
    EXPECT_EQ(code, static_cast<int>(NetworkCode::DUPLICATED_DEVICE));
}

TEST_F(NetworkManagerTest, VersionAnswersShowOnlyTheirMessage) {
    // The server publishes version 1; the cache here holds none.
    ASSERT_EQ(server.Admin({"maintenance", "on"}), 0);
    CheckServerVersion();
    // Just one message, although the design version differs as well: the maintenance answer hides
    // the others.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Text(LanguageID::MSG_SERVER_BEING_CHECKED));
    EXPECT_EQ(messages[0].leftText, Text(LanguageID::COMMON_CONFIRM));
    // With the line above, this means the text for COMMON_CONFIRM is itself empty here; this test
    // does not load the shipped document.
    EXPECT_TRUE(messages[0].leftText.empty());
    messages[0].onLeft();
    EXPECT_TRUE(engine::Application::isQuitting());

    ASSERT_EQ(server.Admin({"maintenance", "off"}), 0);
    // 2000 is above the 1000 that the client's requests carry as "v", so this client counts as too
    // old.
    ASSERT_EQ(server.Admin({"min-version", "2000"}), 0);
    messages.clear();
    CheckServerVersion();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Text(LanguageID::MSG_NEED_UPDATE));
    messages[0].onLeft();
    EXPECT_EQ(device().openedUrls, std::vector<std::string>{NetworkManager::STORE_URL});

    // Same design-data version: no message.
    ASSERT_EQ(server.Admin({"min-version", "0"}), 0);
    // The fixture's server published version 1, so storing 1 makes both sides agree.
    Preference::SavePreference(Pref::SPEC_VERSION, 1);
    messages.clear();
    CheckServerVersion();
    EXPECT_TRUE(messages.empty());
}

TEST_F(NetworkManagerTest, ANewDesignVersionSavesEverythingBeforeTheRestartMessage) {
    LoadShippedDocument();
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    dm->SetDataLoaded();
    // The client claims version 1 while the next line raises the server to 2, and that difference
    // alone triggers the reaction.
    Preference::SavePreference(Pref::SPEC_VERSION, 1);
    ASSERT_EQ(server.Admin({"publish-spec", nettest::ShippedSpecPath()}), 0);  // now version 2

    bool savedFirst = false;
    // Replaces the fixture's hook but still records the message. Looking at the preferences inside
    // it shows what was stored at the moment the message appeared, which a check after the call
    // could not tell.
    PlayerHooks::Get().showMessage = [&](const PlayerMessage& m) {
        messages.push_back(m);
        // The user data is the first kind in the save order and the purchase record the last, so
        // finding both means the save ran from end to end.
        savedFirst = !Preference::LoadPreference(Pref::DATA_PURCHASE_RECORD, "").empty() &&
                     !Preference::LoadPreference(Pref::DATA_USER, "").empty();
    };
    CheckServerVersion();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, Text(LanguageID::MSG_NT_RESTART_NOTI));
    EXPECT_TRUE(savedFirst);
    // The save went to the server too: every kind comes back.
    ASSERT_TRUE(Pump([&] {
        auto lobby = Lobby();
        return lobby && lobby->UserData.purchseRecord && lobby->UserData.dailyShops;
    }));
}

TEST_F(NetworkManagerTest, AFailedVersionCheckDoesNothingButLaterResumesCheckAgain) {
    // Kill also clears the pid, so the fixture's destructor does not report this server as badly
    // stopped.
    server.Kill();
    CheckServerVersion();
    EXPECT_TRUE(messages.empty());
    // If the flag stayed down after a failure, no later resume would check the version again.
    EXPECT_TRUE(net->needCheckVersion);
}

TEST_F(NetworkManagerTest, TheTimeAnswerSetsTheGapFromTheDeviceClock) {
    struct Case {
        int64_t deviceBehind;  // seconds the device clock is behind the server
    };
    for (Case c : {Case{0}, Case{3600}}) {
        const int64_t serverNow = ServerTime();
        // Sets the device clock behind on purpose: with the server at 10000 and 3600 to lose, the
        // device reads 6400 and the gap must come out near 3600.
        wallClock().Set(static_cast<double>(serverNow - c.deviceBehind));
        bool done = false;
        net->UpdateServerTime([&] { done = true; });
        // The flag goes up within the call, before any answer, so the clock counts as stale for
        // the whole request.
        EXPECT_TRUE(net->isTimeRefreshing);
        ASSERT_TRUE(Pump([&] { return done; }));
        EXPECT_FALSE(net->isTimeRefreshing);
        // The server's second may have ticked meanwhile; the manual clock moved by the frames.
        EXPECT_GE(NetworkManager::gapSecond, c.deviceBehind - 1) << c.deviceBehind;
        EXPECT_LE(NetworkManager::gapSecond, c.deviceBehind + 2) << c.deviceBehind;
    }
    // Each loading display must have been taken down again, including the one from the start-up
    // request.
    EXPECT_EQ(loadingShown, loadingHidden);
}

TEST_F(NetworkManagerTest, ThePacedTimeRetryNeverRepeatsFromInsideTheFailureReport) {
    device().reachability = engine::NetworkReachability::NotReachable;
    int completed = 0;
    // The start-up request may already have shown the loading display, so attempts are counted as
    // a difference from here.
    const int shownBefore = loadingShown;
    net->UpdateServerTime([&] { ++completed; });
    // One attempt, answered at once, and no second one from inside that answer.
    EXPECT_EQ(loadingShown - shownBefore, 1);
    EXPECT_TRUE(net->isTimeRefreshing);
    // Engine time since the first failure: 0.9 s is short of the 1 s pause, and the 0.2 s that
    // follow bring it to 1.1 s, past it.
    StepSeconds(0.9);
    EXPECT_EQ(loadingShown - shownBefore, 1);
    StepSeconds(0.2);  // 1 s after the first failure
    EXPECT_EQ(loadingShown - shownBefore, 2);
    // The second attempt fell between 1.0 and 1.1 s. At 2.8 s its 2 s pause is not over; at 3.1 s
    // it is, so the pause has grown from 1 s to 2 s.
    StepSeconds(1.7);
    EXPECT_EQ(loadingShown - shownBefore, 2);
    StepSeconds(0.3);  // 2 s after the second
    EXPECT_EQ(loadingShown - shownBefore, 3);
    device().reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    ASSERT_TRUE(Pump([&] { return completed > 0; }, 20));
    // Still exactly one: the failed attempts did not run the callback, only the success did.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(net->isTimeRefreshing);
}

TEST_F(NetworkManagerTest, TheWatchChecksWhenTheRealTimeSumPassesTenMinutes) {
    engine::Time::SetTimeScale(0);  // the watch counts unscaled time
    // One frame of 0.02 s takes the sum from 599.99 to 600.01, just over the limit of 600.
    net->accCheckTime = 599.99f;
    net->needCheckVersion = false;
    StepWith(1, 0.02);
    // The sum restarts at zero; the 0.01 s above the limit is not carried over.
    EXPECT_EQ(net->accCheckTime, 0.0f);
    ASSERT_TRUE(Pump([&] { return net->needCheckVersion; }));
    engine::Time::SetTimeScale(1);
}

TEST_F(NetworkManagerTest, BackgroundSavesAndMarksTheClockStaleAndResumeRefreshesIt) {
    LoadShippedDocument();
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    dm->SetDataLoaded();
    // A fixed clock, not moved by any frame before the comparison, lets the saved time be compared
    // exactly with NowSeconds().
    wallClock().Set(1700000000.0);
    // The pause is handled inside this call: the checks that follow step no frame.
    engine().SetApplicationPaused(true);
    EXPECT_TRUE(net->isTimeRefreshing);
    EXPECT_EQ(dm->UserData().lstRestT, NetworkManager::NowSeconds());
    EXPECT_FALSE(Preference::LoadPreference(Pref::DATA_TIME, "").empty());
    // The local save is there at once, but the upload needs frames, so the server's copy is polled
    // until it shows the same time.
    ASSERT_TRUE(Pump([&] {
        auto lobby = Lobby();
        return lobby && lobby->UserData.user && lobby->UserData.user->lstRestT == dm->UserData().lstRestT;
    }));

    engine().SetApplicationPaused(false);
    ASSERT_TRUE(Pump([&] { return !net->isTimeRefreshing; }));

    // Resuming without network goes back to the first scene, with no message.
    engine().SetApplicationPaused(true);
    // The network goes away between pause and resume, so it is the resume that meets the missing
    // connection.
    device().reachability = engine::NetworkReachability::NotReachable;
    std::vector<std::string> loaded;
    engine::Scenes::AddSceneLoaded([&](engine::Scene& scene) { loaded.push_back(scene.name()); });
    messages.clear();
    engine().SetApplicationPaused(false);
    Step(2);
    EXPECT_EQ(loaded, std::vector<std::string>{"Splash"});
    EXPECT_TRUE(messages.empty() || messages[0].text == Text(LanguageID::MSG_CHECK_NETWORK));
}

TEST_F(NetworkManagerTest, TheRankingRequestCarriesTheProfileAndTheBoardHeroes) {
    LoadShippedDocument();
    LoginGuest(base::NewUuid());
    dm->CreateAllData(net->uid);
    dm->UserData().elv = 12;
    dm->UserData().profileId = 10001;
    std::vector<int> board;
    // Slot -1 takes every hero off the board, leaving just the two placed below.
    for (HeroData& hero : dm->Heroes()) hero.slot = -1;
    dm->Heroes()[1].slot = 3;
    dm->Heroes()[4].slot = 0;
    // The profile id comes first, then the heroes in list order, not slot order: index 1 in slot 3
    // stands before index 4 in slot 0.
    board = {10001, dm->Heroes()[1].id, dm->Heroes()[4].id};
    std::optional<levelRankingResponse> answer;
    bool done = false;
    net->GetlevelRanking([&](NetworkState state, std::optional<levelRankingResponse> r) {
        EXPECT_EQ(state, NetworkState::NORMAL);
        answer = std::move(r);
        done = true;
    });
    ASSERT_TRUE(Pump([&] { return done; }));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 200);
    EXPECT_EQ(answer->data.myInfo.score, 12);
    EXPECT_EQ(answer->data.myInfo.data, board);
}

// No server and no managers at first: the clock functions are static and need just the wall clock
// and gapSecond.
class ClockTest : public NetFixture {};

TEST_F(ClockTest, NowIsTheLocalDeviceTimePlusTheGapInTicksFrom0001) {
    // 2023-11-14 22:13:20 UTC; in UTC+9 that is 2023-11-15 07:13:20.
    wallClock().Set(1700000000.25);
    wallClock().SetOffset(9 * 3600);
    const int64_t unixLocal = 1700000000 + 9 * 3600;
    // A tick is 100 ns, so a second has 10,000,000 of them and the quarter second adds 2,500,000.
    EXPECT_EQ(NetworkManager::Now().count(), NetworkManager::Jan1st1970 + unixLocal * 10'000'000LL + 2'500'000);
    EXPECT_EQ(NetworkManager::NowSeconds(), 62135596800LL + unixLocal);
    // Whole days since 0001-01-01: 62135596800 s are the 719162 days up to 1970, the local time
    // adds 19676 more, and the division drops the remaining 07:13:20, giving 719838.
    EXPECT_EQ(NetworkManager::NowDays(), (62135596800LL + unixLocal) / 86400);
    NetworkManager::gapSecond = 3600;
    EXPECT_EQ(NetworkManager::NowSeconds(), 62135596800LL + unixLocal + 3600);
}

TEST_F(ClockTest, TheDayNumberChangesAtLocalMidnightNotUtcMidnight) {
    // 2024-01-01 00:00:00 UTC = 1704067200.
    const double utcMidnight = 1704067200.0;
    wallClock().SetOffset(9 * 3600);
    // In UTC+9 this is 08:59:59.5 and the next setting is 09:00:00.5, so a day number taken from
    // UTC would change between them.
    wallClock().Set(utcMidnight - 0.5);
    const int64_t before = NetworkManager::NowDays();
    wallClock().Set(utcMidnight + 0.5);
    EXPECT_EQ(NetworkManager::NowDays(), before);  // 09:00 local, same day
    // Local midnight comes 24 - 9 = 15 hours after midnight UTC.
    const double localMidnight = utcMidnight + 15 * 3600;  // 2024-01-02 00:00 in UTC+9
    wallClock().Set(localMidnight - 0.01);
    EXPECT_EQ(NetworkManager::NowDays(), before);
    // The exact boundary already belongs to the new day.
    wallClock().Set(localMidnight);
    EXPECT_EQ(NetworkManager::NowDays(), before + 1);
    // The player clock follows the manager's once one exists.
    StartManagers(NetworkSettings::DEFAULT_HOST.data());
    // Set after StartManagers and with no frame stepped, so the manager's Start has not yet asked
    // for the time. The gap of one day comes on top of the day already passed, hence before + 2.
    NetworkManager::gapSecond = 86400;
    EXPECT_EQ(PlayerClock::NowDays(), before + 2);
}

}  // namespace
