// The varnhold-server binary as operators run it: kill and restart, signals, log lines, TLS and
// the admin commands.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "server/Store.h"

using namespace servertest;

namespace {

// Runs the server program as a child process and judges it from outside, by its HTTP answers, exit
// codes, output and the database it leaves behind. Servers listen on port 0, so each test asks the
// started process for its real port before it makes a client. Admin commands are separate runs of
// the same binary that meet a running server only through the shared database and content
// directory. Where a test examines the whole log, it stops the server first. Each test works in
// its own temporary directory; Base supplies the members its requests have in common.
std::string Base(const std::string& extra = "") {
    return R"({"v":1000,"p":"android","d":"dev","uid":0)" + extra + "}";
}

// Runs the same test once per backend, with the parameter naming it. The database address is
// chosen once in SetUp and kept, because both server starts within a test must open the same
// database.
class DurabilityTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            // Skipping in SetUp also keeps the test body from running, so a machine without
            // PostgreSQL still covers the SQLite case.
            if (!PgCluster::Available()) GTEST_SKIP() << "PostgreSQL binaries not installed (scripts/setup installs them)";
            url_ = PgCluster::NewDatabaseUrl();
            ASSERT_FALSE(url_.empty());
        } else {
            url_ = "sqlite:" + (dir_.Path() / "server.db").string();
        }
    }
    // Used for both starts. The second server may get a different port, so clients must be made
    // from the new process and not carried over.
    std::vector<std::string> Args() { return {"--listen", "127.0.0.1:0", "--db", url_, "--threads", "32"}; }

    TempDir dir_;
    std::string url_;
};

// Players save rising coin values until the server is killed, then a second server shows what was
// kept. The stored coin must lie between the last acknowledged value and the last one sent. If 20
// was acknowledged and 21 was on its way, both 20 and 21 are right; 19 means a lost save, and 22
// was never sent.
TEST_P(DurabilityTest, EverySaveAcknowledgedBeforeSigkillIsThereAfterRestart) {
    constexpr int kPlayers = 8;
    auto first = std::make_unique<ServerProcess>(dir_.Path(), Args());
    ASSERT_GT(first->Port(), 0) << first->Stderr();
    std::vector<std::string> tokens;
    {
        ApiClient c(first->Port());
        for (int i = 0; i < kPlayers; ++i) tokens.push_back(c.Login("durable-" + std::to_string(i), "dev"));
    }
    // The vectors get their full size at once, since atomics cannot be moved when a vector grows.
    // The elements start at zero, which later means that nothing was acknowledged for that player.
    std::vector<std::atomic<int64_t>> acked(kPlayers), attempted(kPlayers);
    std::atomic<int> totalAcked{0};
    std::vector<std::thread> load;
    for (int p = 0; p < kPlayers; ++p) {
        // The player number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds only because the threads are joined before those
        // variables go away.
        load.emplace_back([&, p] {
            ApiClient c(first->Port());
            for (int64_t coin = 1;; ++coin) {
                // Recorded before the request goes out: the server may store a save and die before
                // its answer arrives, and the upper bound has to include that save.
                attempted[static_cast<size_t>(p)] = coin;
                Reply r = c.Post("users/data/save", AllKindsSaveBody(coin), tokens[static_cast<size_t>(p)]);
                // The only way out of this loop. The kill makes the next request fail, and that
                // ends the thread.
                if (r.status != 200 || r.Code() != 200) return;  // the server is gone
                acked[static_cast<size_t>(p)] = coin;
                ++totalAcked;
            }
        });
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for 150 acknowledged saves so that the kill lands in the middle of traffic. The
    // deadline keeps a slow machine from hanging here; fewer saves are enough as long as there was
    // one.
    while (totalAcked < 150 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // SIGKILL cannot be caught, so the server gets no chance to flush or close anything. What
    // survives must have been made durable before it was acknowledged.
    first->Child().Signal(SIGKILL);
    // After the joins, acked and attempted no longer change and can serve as the bounds below.
    for (auto& t : load) t.join();
    first->Child().Wait(30);
    // Shows that the server died from this signal and had not already ended by itself.
    EXPECT_EQ(first->Child().TermSignal(), SIGKILL);
    // With nothing acknowledged, the lower bound would be zero for all players and the test would
    // prove nothing.
    ASSERT_GT(totalAcked, 0);

    ServerProcess second(dir_.Path(), Args());
    ASSERT_GT(second.Port(), 0) << second.Stderr();
    auto c = std::make_unique<ApiClient>(second.Port());
    for (int p = 0; p < kPlayers; ++p) {
        std::string token = c->Login("durable-" + std::to_string(p), "dev");
        Reply lobby = c->Post("users/lobby", Base(), token);
        ASSERT_EQ(lobby.Code(), 200) << lobby.body;
        const auto& data = lobby.Data()["UserData"];
        // A player without an acknowledged save may rightly have no data. If an unanswered save
        // was stored after all, it is still checked against the bounds.
        if (acked[static_cast<size_t>(p)] == 0 && !data.HasMember("user")) continue;
        ASSERT_TRUE(data.HasMember("user")) << "player " << p;
        int64_t coin = data["user"]["coin"].GetInt64();
        EXPECT_GE(coin, acked[static_cast<size_t>(p)].load()) << "player " << p << " lost an acknowledged save";
        EXPECT_LE(coin, attempted[static_cast<size_t>(p)].load()) << "player " << p;
        // Each save carries all the kinds together, so fewer than eleven members would mean that
        // one was stored only in part.
        EXPECT_EQ(data.MemberCount(), 11u);
    }
    // A clean stop on SIGTERM (an idle keep-alive connection would hold it for its time-out).
    c.reset();
    second.Child().Signal(SIGTERM);
    EXPECT_EQ(second.Child().Wait(30), std::optional<int>(0));
    EXPECT_NE(second.Stdout().find("stopped"), std::string::npos);
}

// The parameter itself becomes part of the test name, so a new backend string may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, DurabilityTest, ::testing::Values(std::string("sqlite"), std::string("postgres")),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(ServerProcess, LogsOneLinePerRequestWithoutSecrets) {
    TempDir dir;
    ServerProcess server(dir.Path(), {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir.Path() / "s.db").string()});
    ASSERT_GT(server.Port(), 0) << server.Stderr();
    int64_t uid = 0;
    std::string token;
    {
        ApiClient c(server.Port());
        token = c.Login("guest-id-4f1c9e", "device-id-77ab", &uid);
        c.Post("users/data/save", Base(R"(,"data_list":[{"category":"user","data":{"nickName":"BODYMARKER"}}])"),
               token);
        c.Post("users/lobby", Base(), token);
        // Changes the first four characters so that the token is refused with 401. The rest of it
        // stays genuine, and the log is searched for that rest too: a refused token must not be
        // written out either.
        c.Post("users/lobby", Base(), "0123" + token.substr(4));
    }
    server.Child().Signal(SIGTERM);
    // Waiting for the exit first means that the output read below is complete.
    ASSERT_EQ(server.Child().Wait(30), std::optional<int>(0));

    std::string log = server.Stdout() + server.Stderr();
    for (const std::string& secret : {token, std::string("guest-id-4f1c9e"), std::string("device-id-77ab"),
                                      std::string("BODYMARKER"), token.substr(4)}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log shows " << secret;
    }
    const std::string u = " uid=" + std::to_string(uid);
    for (std::string line : {"POST /quilmark/auth/login 200 ", "POST /quilmark/users/data/save 200 ",
                                    "POST /quilmark/users/lobby 200 ", "POST /quilmark/users/lobby 401 "}) {
        size_t at = log.find(line);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << log;
        // Cuts out the log text from the match to the end of its line. If no newline follows, the
        // length comes out huge and substr stops at the end of the log.
        std::string whole = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(whole.find("ms uid="), std::string::npos) << whole;
        // The refused request also has a uid field, as checked above, but only the successful ones
        // must show this player's number.
        if (line.find("401") == std::string::npos) {
            EXPECT_NE(whole.find(u), std::string::npos) << whole;
        }
    }
}

TEST(ServerProcess, RefusesPlainHttpOnANonLoopbackAddress) {
    TempDir dir;
    // 192.0.2.0/24 is reserved for documentation: the server must refuse before trying to bind.
    Process p({ServerBinary(), "--listen", "192.0.2.1:8080", "--db", "sqlite:" + (dir.Path() / "s.db").string()},
              dir.Path() / "out", dir.Path() / "err");
    // The message is checked along with the exit code, so a start that fails for some other
    // reason, such as the bind itself, does not pass for the refusal.
    EXPECT_EQ(p.Wait(30), std::optional<int>(2));
    EXPECT_NE(ReadFile(dir.Path() / "err").find("refusing plain HTTP"), std::string::npos);
    EXPECT_EQ(ReadFile(dir.Path() / "out").find("listening"), std::string::npos);
}

TEST(ServerProcess, ServesHttpsWithACertificate) {
    TempDir dir;
    std::string key = (dir.Path() / "key.pem").string(), cert = (dir.Path() / "cert.pem").string();
    // Makes a self-signed certificate, valid for one day, for the address the client connects to,
    // so no key has to be kept with the tests.
    ASSERT_EQ(RunCommand({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                          "-nodes", "-subj", "/CN=127.0.0.1", "-days", "1", "-keyout", key, "-out", cert}),
              0);
    ServerProcess server(dir.Path(), {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir.Path() / "s.db").string(),
                                      "--tls-cert", cert, "--tls-key", key});
    ASSERT_GT(server.Port(), 0) << server.Stderr();
    EXPECT_NE(server.Stdout().find("listening on https://127.0.0.1:"), std::string::npos);
    ApiClient tls(server.Port(), true);
    EXPECT_EQ(tls.Get("/healthz").status, 200);
    EXPECT_EQ(tls.Post("time", "{}").Code(), 200);
    ApiClient plain(server.Port());
    // Zero is no HTTP status: a client speaking plain HTTP to the TLS port gets no answer it can
    // use.
    EXPECT_EQ(plain.Get("/healthz").status, 0);
}

// Prepares a database through admin commands, with some bad input among them, then starts a server
// on it and changes settings while it runs. The later answers depend on the earlier commands, so
// their order matters.
TEST(ServerProcess, AdminCommandsActOnTheDatabase) {
    TempDir dir;
    const std::string db = "sqlite:" + (dir.Path() / "s.db").string();
    const std::string content = (dir.Path() / "content").string();
    std::ofstream(dir.Path() / "spec.json") << R"({"Config":[]})";
    // Puts the binary and the word admin in front and the shared database and content directory
    // behind, so callers pass just the command. The arguments are taken by value, which leaves the
    // insertions local to each call.
    auto admin = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {ServerBinary(), "admin"});
        args.insert(args.end(), {"--db", db, "--content-dir", content});
        return RunCommand(args, dir.Path() / "admin.log");
    };
    EXPECT_EQ(admin({"publish-spec", (dir.Path() / "spec.json").string()}), 0);
    EXPECT_EQ(admin({"min-version", "1200"}), 0);
    EXPECT_EQ(admin({"add-coupon", "HELLO", "--rewards", R"([{"reward_key":"1","reward_cnt":"100"}])", "--expires",
                     "2099-01-01"}),
              0);
    EXPECT_EQ(admin({"add-coupon", "OLD", "--rewards", "[]", "--expires", "2001-01-01T00:00:00Z"}), 0);
    // Refused input changes nothing.
    EXPECT_NE(admin({"add-coupon", "BAD", "--rewards", R"({"reward_key":1})"}), 0);
    EXPECT_NE(admin({"add-coupon", "BAD", "--rewards", "[]", "--expires", "tomorrow"}), 0);
    EXPECT_NE(admin({"maintenance", "maybe"}), 0);
    EXPECT_NE(admin({"publish-spec", (dir.Path() / "missing.json").string()}), 0);
    EXPECT_NE(admin({"frobnicate"}), 0);

    ServerProcess server(dir.Path(), {"--listen", "127.0.0.1:0", "--db", db, "--content-dir", content});
    ASSERT_GT(server.Port(), 0) << server.Stderr();
    ApiClient c(server.Port());
    Reply v = c.Post("version", Base());
    // Base sends version 1000, which is below the minimum of 1200 set above, and the answer is
    // status 1.
    EXPECT_EQ(v.Data()["status"].GetInt(), 1);
    // Still 1 after the failed publish of a missing file: only the successful publish counted. The
    // same number appears in the file name fetched next.
    EXPECT_EQ(v.Data()["spec_version"].GetInt(), 1);
    EXPECT_EQ(c.Get("/quilmark/prod/quilmark-spec-1.json").body, R"({"Config":[]})");
    std::string token = c.Login("guest", "dev");
    EXPECT_EQ(c.Post("coupon", Base(R"(,"code":"HELLO")"), token).Code(), 200);
    EXPECT_EQ(c.Post("coupon", Base(R"(,"code":"OLD")"), token).Code(), 61003);
    // Both attempts to add BAD were refused, so its code is unknown to the server. It gets a
    // different answer from OLD, which exists but has expired.
    EXPECT_EQ(c.Post("coupon", Base(R"(,"code":"BAD")"), token).Code(), 61001);

    // Settings are read per request: a running server follows the admin at once.
    EXPECT_EQ(admin({"maintenance", "on"}), 0);
    // The minimum is still 1200 at this point, so maintenance takes precedence over the status for
    // an old client.
    EXPECT_EQ(c.Post("version", Base()).Data()["status"].GetInt(), 3);
    EXPECT_EQ(admin({"maintenance", "off"}), 0);
    EXPECT_EQ(admin({"min-version", "0"}), 0);
    // With maintenance off and the minimum at 0, version 1000 is accepted and the status falls
    // back to 0.
    EXPECT_EQ(c.Post("version", Base()).Data()["status"].GetInt(), 0);

    // An online backup of the serving database is a database of its own.
    const auto copy = dir.Path() / "backup.db";
    EXPECT_EQ(admin({"backup", copy.string()}), 0);
    // Opening the copy directly, without the server, shows that it can be read alone and holds the
    // published spec version.
    EXPECT_EQ(server::OpenStore("sqlite:" + copy.string())->LoadSettings().specVersion, 1);
}

TEST(ServerProcess, NeedsADatabaseAndExplainsBadNumbers) {
    TempDir dir;
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ServerBinary());
        Process p(args, dir.Path() / "out", dir.Path() / "err");
        auto code = p.Wait(30);
        // A missing exit code becomes -1, which equals none of the codes expected for equality
        // below. The checks for a nonzero code would let it through, but the messages are examined
        // as well.
        return code ? *code : -1;
    };
    // Without --db nothing is created in the working directory.
    ::unsetenv("VARNHOLD_DB_URL");
    EXPECT_EQ(run({"--listen", "127.0.0.1:0"}), 2);
    EXPECT_EQ(run({"admin", "show"}), 2);
    // The path is relative to the working directory of the test, so a file of that name left there
    // earlier would also fail this check.
    EXPECT_FALSE(std::filesystem::exists("server.db"));
    EXPECT_NE(ReadFile(dir.Path() / "err").find("VARNHOLD_DB_URL"), std::string::npos);

    const std::string db = "sqlite:" + (dir.Path() / "s.db").string();
    // A lenient parser would read 12x as 12. The next value consists of digits only but does not
    // fit in 32 bits.
    EXPECT_NE(run({"admin", "min-version", "12x", "--db", db}), 0);
    EXPECT_NE(run({"admin", "min-version", "99999999999", "--db", db}), 0);
    EXPECT_NE(run({"--db", db, "--threads", "many"}), 0);
    // One read covers all three runs: the first message comes from min-version and the second from
    // --threads, so err has to keep the output of earlier runs.
    const std::string err = ReadFile(dir.Path() / "err");
    EXPECT_NE(err.find("min-version: expected a whole number"), std::string::npos) << err;
    EXPECT_NE(err.find("--threads: expected a whole number"), std::string::npos) << err;
    // The name of the C++ conversion function must not reach the operator, as it would if the
    // library's exception text were printed unchanged.
    EXPECT_EQ(err.find("stoi"), std::string::npos) << err;

    // The URL may come from the environment instead of the command line.
    ::setenv("VARNHOLD_DB_URL", db.c_str(), 1);
    EXPECT_EQ(run({"admin", "min-version", "7"}), 0);
    ::unsetenv("VARNHOLD_DB_URL");
    // Reads the setting back from the same file, which shows that the command used the database
    // named in the environment.
    EXPECT_EQ(server::OpenStore(db)->LoadSettings().minVersion, 7);
}

}  // namespace
