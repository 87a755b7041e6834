// What the player keeps when the network, the server or the disk misbehaves: the same guest id,
// the same server account and the coins of the last save, whatever the answer was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

#include <rapidjson/document.h>

#include "ChildProcess.h"
#include "FaultProxy.h"
#include "base/Json.h"
#include "integration/ClientFixture.h"
#include "net/HttpRequest.h"
#include "core/Extensions.h"
#include "design/SpecDataManager.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "screens/common/StorageNotice.h"
#include "screens/common/ToastPop.h"
#include "ui/UEPopup.h"

namespace {

using faults::Fault;

/// The client's requests go through a FaultProxy; transfers give up after 3 s instead of 15.
class FaultTest : public ClientFixture {
protected:
    explicit FaultTest(PrefsStore::Options options = {}) : ClientFixture(false), proxy(server.Port()) {
        net::HttpRequest::SetTimeouts({.connectMs = 1000, .totalMs = 3000});
        clientHost = proxy.Host();
        storeOptions = options;
        Boot();
    }
    ~FaultTest() override { net::HttpRequest::SetTimeouts({}); }

    struct Owned {
        std::string guest;
        int32_t uid = 0;
        int64_t coin = 0;
    };
    /// A first start into the game; the player then earns coins that are saved to the server.
    Owned PlayAndSave() {
        FirstStartIntoGame();
        nettest::PumpFrames(engine(), 30);
        for (auto* pop : engine::FindObjectsOfType<UEPopup>()) engine::Destroy(pop->gameObject());
        DataManager* data = DataManager::Instance();
        data->AddCoin(54321, CurrencyLocation::NONE);
        const int saves = Requests("POST /quilmark/users/data/save");
        data->SaveData(DataType::User, true);
        EXPECT_TRUE(PumpUntil([&] { return Requests("POST /quilmark/users/data/save") > saves; }));
        return {Preference::LoadPreference(Pref::GUEST_ID, ""), NetworkManager::Instance()->uid, data->Coin()};
    }
    /// A start that either stops on the title screen or enters the game.
    bool StartEnds() {
        return PumpUntil([&] { return Loaded("Game") || (Main() && Main()->stage() == MainUI::Stage::Stopped); }, 30);
    }
    int Toasts(const std::string& text) {
        int n = 0;
        for (ToastPop* toast : engine::FindObjectsOfType<ToastPop>()) {
            if (toast->msgText.get() && toast->msgText.get()->text() == text) ++n;
        }
        return n;
    }

    faults::FaultProxy proxy;
};

TEST_F(FaultTest, NoBadAnswerCostsTheGuestTheAccountOrItsCoins) {
    const Owned before = PlayAndSave();
    ASSERT_GT(before.coin, 0);
    struct Case {
        const char* name;
        const char* path;
        Fault fault;
        std::string body = {};
        bool dropDesignCache = false;
    };
    const Case cases[] = {
        {"lobby 500", "users/lobby", Fault::Status500},
        {"lobby cut", "users/lobby", Fault::CutJson},
        {"lobby html", "users/lobby", Fault::Html},
        {"lobby empty", "users/lobby", Fault::Empty200},
        {"lobby wrong types", "users/lobby", Fault::WrongTypes},
        {"lobby error code", "users/lobby", Fault::Body, R"({"code":500,"msg":"db","data":{"nickname":"","UserData":{}}})"},
        {"lobby without player", "users/lobby", Fault::Body, R"({"code":200,"data":{"nickname":"","UserData":{}}})"},
        {"lobby hangs", "users/lobby", Fault::Hang},
        {"lobby closed", "users/lobby", Fault::Close},
        {"login 500", "auth/login", Fault::Status500},
        {"login wrong types", "auth/login", Fault::WrongTypes},
        {"version cut", "version", Fault::CutJson},
        {"design data {}", "quilmark-spec-1.json", Fault::Body, "{}", true},
        {"design data error", "quilmark-spec-1.json", Fault::Body, R"({"error":"not found"})", true},
        {"design data cut", "quilmark-spec-1.json", Fault::CutJson, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropDesignCache) Preference::SavePreference(Pref::SPEC_VERSION, 0);
        proxy.SetFault(c.path, c.fault, c.body);
        const int saves = Requests("POST /quilmark/users/data/save");
        RestartProcess();
        ASSERT_TRUE(StartEnds());
        EXPECT_FALSE(Loaded("Game"));
        EXPECT_EQ(Requests("POST /quilmark/users/data/save"), saves);  // nothing went over the account
        EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), before.guest);
        if (c.dropDesignCache) {
            EXPECT_EQ(Preference::LoadPreference(Pref::SPEC_VERSION, 0), 0);  // nothing cached
            EXPECT_FALSE(SpecDataManager::Instance()->IsDataLoaded());
        }
        proxy.ClearFaults();
    }

    // A slow server is only slow; then the next start finds everything as it was.
    proxy.SetFault("users/lobby", Fault::Slow);
    RestartProcess();
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }, 30));
    EXPECT_EQ(NetworkManager::Instance()->uid, before.uid);
    EXPECT_EQ(DataManager::Instance()->Coin(), before.coin);
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), before.guest);
}

TEST_F(FaultTest, AServerThatNeverAnswersTheClockIsAskedAgain) {
    proxy.SetFault("quilmark/time", Fault::Hang);
    RestartProcess();
    // Without a time-out the first request would hold the clock for good.
    ASSERT_TRUE(PumpUntil([&] { return proxy.Seen("quilmark/time") >= 2; }, 30));
    EXPECT_TRUE(NetworkManager::Instance()->IsTimeRefreshing());
    proxy.ClearFaults();
    EXPECT_TRUE(PumpUntil([&] { return !NetworkManager::Instance()->IsTimeRefreshing(); }, 30));
}

/// Leaves no free page inside the file, so that any growth needs space the disk does not have;
/// the file's size in pages.
int64_t CompactAndCountPages(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &stmt, nullptr);
    const int64_t pages = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return pages;
}

TEST_F(FaultTest, AFullDiskKeepsTheGuestAndTheAccountAndTellsThePlayerOnce) {
    const Owned before = PlayAndSave();
    ResetEngine();
    Preference::CloseStore();
    storeOptions.maxPages = CompactAndCountPages(data.Path() / "prefs.db");
    ASSERT_GT(storeOptions.maxPages, 0);
    RestartProcess();
    InstallStorageNotice(engine());
    ASSERT_TRUE(PumpUntil([&] { return Loaded("Game"); }));
    EXPECT_EQ(NetworkManager::Instance()->uid, before.uid);
    EXPECT_EQ(DataManager::Instance()->Coin(), before.coin);

    // The disk fills up during play: local saves fail, the game goes on, the player is told once.
    std::mt19937 random(7);
    std::string noise(300000, ' ');
    for (char& ch : noise) ch = static_cast<char>('!' + random() % 90);  // does not compress
    Preference::SavePreference(Pref::DATA_EPISODE, noise);  // a key no save rewrites smaller
    DataManager::Instance()->SaveData(DataType::All, false);
    ASSERT_TRUE(Preference::Store().Degraded());
    const std::string notice = LanguageManager::Instance()->GetStorageFailedText();
    ASSERT_TRUE(PumpUntil([&] { return Toasts(notice) == 1; }));
    DataManager::Instance()->SaveData(DataType::All, false);
    nettest::PumpFrames(engine(), 5);
    EXPECT_EQ(Toasts(notice), 1);

    storeOptions = {};
    RestartProcess();
    EXPECT_EQ(Preference::LoadPreference(Pref::GUEST_ID, ""), before.guest);
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "prefs.db.damaged-1"));
}

class FreshStartOnAFullDisk : public FaultTest {
protected:
    FreshStartOnAFullDisk() : FaultTest({.maxPages = 1}) {}
};

TEST_F(FreshStartOnAFullDisk, MakesNoAccountThatTheNextStartWouldForget) {
    InstallStorageNotice(engine());
    ASSERT_TRUE(PumpUntil([&] { return ButtonShown(); }));
    EXPECT_TRUE(PumpUntil([&] { return Toasts(LanguageManager::Instance()->GetStorageFailedText()) == 1; }));
    Main()->OnClickGuestLogin();
    nettest::PumpFrames(engine(), 30);
    EXPECT_EQ(proxy.Seen("auth/login"), 0);
}

TEST_F(FaultTest, InTheBackgroundTheGameStandsStill) {
    PlayAndSave();
    const int64_t coin = DataManager::Instance()->Coin();
    engine().SetApplicationPaused(true);
    const double gameTime = engine::Time::timeAsDouble();
    const double realTime = engine::Time::unscaledTimeAsDouble();
    nettest::PumpFrames(engine(), 600);
    EXPECT_EQ(engine::Time::timeAsDouble(), gameTime);
    EXPECT_GT(engine::Time::unscaledTimeAsDouble(), realTime + 9);
    EXPECT_EQ(DataManager::Instance()->Coin(), coin);
    engine().SetApplicationPaused(false);
    nettest::PumpFrames(engine(), 10);
    EXPECT_GT(engine::Time::timeAsDouble(), gameTime);
}

std::string Client() { return std::string(VARNHOLD_BINARY_DIR) + "/src/app/varnhold"; }

/// Waits until `file` (the client's output, its event log) holds `line`; false after two minutes.
bool WaitForLine(const std::filesystem::path& file, const std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (nettest::ReadFile(file).find(line) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

/// Sends `signal` and waits up to ten seconds for the end; the exit status, or -1 (then killed).
int StopWith(pid_t pid, int signal) {
    kill(pid, signal);
    int status = 0;
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST_F(FaultTest, ASecondClientOnTheSameDataFolderSaysSoAndLeaves) {
    ResetEngine();
    Preference::CloseStore();
    const auto out = data.Path() / "first.out";
    const pid_t first = testproc::Spawn({Client(), "--headless", "--seconds", "3600", "--data-dir", data.Path().string(),
                                         "--server", server.Host()},
                                        out, data.Path() / "first.err");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForLine(out, "scene loaded: Splash"));
    const std::vector<std::string> second = {Client(), "--headless", "--frames", "5", "--data-dir",
                                             data.Path().string(), "--server", server.Host()};
    EXPECT_EQ(nettest::RunProcess(second, data.Path() / "second.out", data.Path() / "second.err", 60), 3);
    EXPECT_NE(nettest::ReadFile(data.Path() / "second.err").find("already running"), std::string::npos);
    EXPECT_EQ(nettest::ReadFile(data.Path() / "second.out").find("scene loaded"), std::string::npos);
    EXPECT_EQ(StopWith(first, SIGINT), 0);
    EXPECT_EQ(nettest::RunProcess(second, data.Path() / "second.out", data.Path() / "second.err", 60), 0);
}

// The built client, stopped by a signal in the middle of play: it saves, writes its report and
// exits; the next start finds the coins of that report on the server.
TEST_F(FaultTest, ASignalStopsTheClientWhichSavesAndReportsFirst) {
    ResetEngine();
    Preference::CloseStore();
    const auto report = data.Path() / "report.json";
    const auto out = data.Path() / "client.out";
    const pid_t client = testproc::Spawn({Client(), "--headless", "--bot", "--seconds", "3600", "--seed", "3",
                                          "--data-dir", data.Path().string(), "--server", server.Host(), "--report",
                                          report.string()},
                                         out, data.Path() / "client.err");
    ASSERT_GT(client, 0);
    // Some play: the bot merges soldiers (a local save only) while they kill (income saved to
    // the server only at level ends).
    ASSERT_TRUE(WaitForLine(data.Path() / "analytics.jsonl", "MERGE_SOLDIER"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_EQ(StopWith(client, SIGTERM), 0) << nettest::ReadFile(data.Path() / "client.err");
    rapidjson::Document doc;
    doc.Parse(nettest::ReadFile(report).c_str());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("coins"));

    // The board as the client left it (merges below level 10 are saved on this device only).
    const std::string board = Extensions::Decompress(
        PrefsStore::Open(data.Path())->GetString(base::EnumName(Pref::DATA_SOLDIER_INFO)).value_or(""));
    ASSERT_FALSE(board.empty());

    clientHost = server.Host();
    Boot();
    ASSERT_TRUE(PumpUntil([&] { return DataManager::Instance() && DataManager::Instance()->IsDataLoaded(); }));
    EXPECT_EQ(DataManager::Instance()->Coin(), doc["coins"].GetInt64());
    EXPECT_EQ(DataManager::Instance()->KindToJson(DataType::SoldierInfo), board);
}

}  // namespace
