/*
 * Runs child processes, a PostgreSQL cluster and HTTP requests for the server tests. Process does
 * the starting, polling and reaping; RunCommand, the cluster's tools and ServerProcess are built
 * on it. Readiness comes from outside signs: `pg_ctl` returning 0 for the cluster, a line in the
 * output file for a server. The cluster is one shared object behind a mutex, started by the first
 * request for a database and stopped by a GoogleTest environment after the last test. ApiClient
 * turns each HTTP result into a Reply that can be queried even when no answer came.
 */
#include "TestSupport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include "ChildProcess.h"
#include "base/Json.h"
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>
#include <pqxx/pqxx>


namespace servertest {

namespace fs = std::filesystem;

// The process id separates test processes and the counter separates directories within one.
// Process ids get reused, so leftovers under the same name are removed first.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("varnhold-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

Process::Process(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
    pid_ = testproc::Spawn(argv, out, err, true);
    const int rc = pid_ > 0 ? 0 : -1;
    if (rc != 0) {
        pid_ = -1;
        // A child that never started counts as exited: Signal does nothing, Wait returns nullopt
        // at once and the destructor has nothing to kill.
        exited_ = true;
        ADD_FAILURE() << "cannot start " << argv[0];
    }
}

Process::~Process() {
    if (!exited_) {
        // The Wait after the kill reaps the child, which would otherwise stay a zombie.
        Signal(SIGKILL);
        Wait(30);
    }
}

void Process::Signal(int sig) {
    // Both checks matter: kill with pid -1 signals every process the user may signal, and the id
    // of a reaped child may already belong to another process.
    if (pid_ > 0 && !exited_) ::kill(pid_, sig);
}

// Polls every 10 ms, checking at least once even for 0 seconds. The status is stored when the
// child is reaped, since waitpid can deliver it only once; later calls return the stored result.
// Exited() and TermSignal() tell the nullopt cases apart.
std::optional<int> Process::Wait(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!exited_) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (termSignal_ != 0 || exitCode_ < 0) return std::nullopt;
    return exitCode_;
}

// -1 also stands for death by a signal and for running past 120 s; in the latter case the
// destructor of `p` kills the command.
int RunCommand(const std::vector<std::string>& argv, const fs::path& log) {
    Process p(argv, log, log);
    auto code = p.Wait(120);
    return code ? *code : -1;
}

// A file that cannot be opened reads as empty, so callers can poll for output that is not there
// yet.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 makes the kernel choose; getsockname then tells which port it was. Closing the socket
    // gives up the claim, so the caller should bind soon.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// ---- PostgreSQL ---------------------------------------------------------------------------------

namespace {

// Tries the newest version first and wants both tools in the same directory. An empty path means
// none was found.
fs::path PgBin() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
        fs::path bin = fs::path("/usr/lib/postgresql") / v / "bin";
        if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) return bin;
    }
    return {};
}

/// As root the cluster runs as the postgres user, which PostgreSQL insists on.
std::vector<std::string> AsPostgres(std::vector<std::string> argv) {
    // As root, `pg_ctl start` becomes `runuser -u postgres -- pg_ctl start`; the `--` keeps
    // runuser from taking the command's options as its own.
    if (::geteuid() != 0) return argv;
    argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
    return argv;
}

// State of the one cluster, guarded by `mutex`. `owned` is set only for a cluster started here, so
// that Stop leaves one named by the environment running.
struct Cluster {
    std::mutex mutex;
    bool started = false;
    bool owned = false;
    std::unique_ptr<TempDir> dir;
    std::string adminUrl;
    int databases = 0;

    // The caller must hold `mutex`. A failed ASSERT only returns from this function, so the caller
    // has to check `started` afterwards.
    void Start() {
        if (const char* url = std::getenv("VARNHOLD_TEST_PG_URL"); url && *url) {
            adminUrl = url;
            started = true;
            return;
        }
        fs::path bin = PgBin();
        dir = std::make_unique<TempDir>();
        fs::path data = dir->Path() / "data";
        fs::path log = dir->Path() / "pg.log";
        // This process created the directory, so as root it must be handed over before initdb,
        // running as postgres, can write there.
        if (::geteuid() == 0) {
            RunCommand({"chown", "-R", "postgres:postgres", dir->Path().string()});
        }
        int rc = RunCommand(AsPostgres({(bin / "initdb").string(), "-D", data.string(), "-U", "postgres", "-A",
                                        "trust", "-E", "UTF8", "--locale=C.UTF-8", "-N"}),
                            dir->Path() / "initdb.log");
        ASSERT_EQ(rc, 0) << "initdb failed: " << ReadFile(dir->Path() / "initdb.log");
        // Each attempt takes a new port, since another process may grab one between FreePort and
        // the start.
        for (int attempt = 0; attempt < 3 && !started; ++attempt) {
            int port = FreePort();
            // `-k` puts the Unix socket into the temporary directory rather than a system one.
            // Without fsync a crash could lose data, which does not matter for a cluster that is
            // thrown away.
            std::string opts = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port) + " -k " +
                               dir->Path().string() + " -c fsync=off -c max_connections=200";
            // `-w` waits up to 30 s for the start to complete, so 0 means the cluster is ready for
            // connections.
            rc = RunCommand(AsPostgres({(bin / "pg_ctl").string(), "-D", data.string(), "-l", log.string(), "-w",
                                        "-t", "30", "-o", opts, "start"}));
            if (rc == 0) {
                adminUrl = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
                started = true;
                owned = true;
            }
        }
        ASSERT_TRUE(started) << "PostgreSQL did not start: " << ReadFile(log);
    }

    void Stop() {
        std::lock_guard lock(mutex);
        if (!started || !owned) return;
        // The server has to stop before `dir` is deleted, as its data lies there. Fast mode
        // disconnects remaining clients instead of waiting for them.
        RunCommand(AsPostgres({(PgBin() / "pg_ctl").string(), "-D", (dir->Path() / "data").string(), "-m", "fast",
                               "-w", "stop"}));
        started = false;
        dir.reset();
    }
};

Cluster& TheCluster() {
    static Cluster cluster;
    return cluster;
}

class PgEnvironment : public ::testing::Environment {
public:
    void TearDown() override { PgCluster::StopIfStarted(); }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
[[maybe_unused]] const auto* const kPgEnvironment = ::testing::AddGlobalTestEnvironment(new PgEnvironment);

}  // namespace

bool PgCluster::Available() {
    const char* url = std::getenv("VARNHOLD_TEST_PG_URL");
    return (url && *url) || !PgBin().empty();
}

// Holds the lock throughout, so parallel callers start the cluster once and get different names,
// such as `varnhold_4321_0` and `varnhold_4321_1`. Any failure gives an empty string, which the
// caller must check.
std::string PgCluster::NewDatabaseUrl() {
    Cluster& c = TheCluster();
    std::lock_guard lock(c.mutex);
    if (!c.started) c.Start();
    if (!c.started) return {};
    std::string name = "varnhold_" + std::to_string(::getpid()) + "_" + std::to_string(c.databases++);
    try {
        pqxx::connection admin(c.adminUrl);
        // PostgreSQL refuses CREATE DATABASE and DROP DATABASE inside a transaction block.
        pqxx::nontransaction w(admin);
        w.exec("DROP DATABASE IF EXISTS " + name);
        w.exec("CREATE DATABASE " + name);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "cannot create a test database: " << e.what();
        return {};
    }
    // Swaps what follows the last slash: `.../postgres` becomes `.../varnhold_4321_0`. The admin
    // URL must therefore end in a database name.
    return c.adminUrl.substr(0, c.adminUrl.rfind('/') + 1) + name;
}

void PgCluster::StopIfStarted() { TheCluster().Stop(); }

// ---- the server as a child ------------------------------------------------------------------------

std::string ServerBinary() { return VARNHOLD_BINARY_DIR "/server/varnhold-server"; }

// Waits up to 30 s for the port. If the server exits or stays silent, `port_` remains 0 and no
// failure is recorded here, so callers check Port().
ServerProcess::ServerProcess(const fs::path& dir, const std::vector<std::string>& args) {
    static std::atomic<int> counter{0};
    std::string n = std::to_string(counter++);
    out_ = dir / ("server-" + n + ".out");
    err_ = dir / ("server-" + n + ".err");
    std::vector<std::string> argv{ServerBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    process_ = std::make_unique<Process>(argv, out_, err_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string out = ReadFile(out_);
        if (auto at = out.find("listening on "); at != std::string::npos) {
            auto end = out.find('\n', at);
            if (end != std::string::npos) {
                port_ = std::stoi(out.substr(out.rfind(':', end) + 1, end));
                return;
            }
        }
        // Wait gives nullopt for a child killed by a signal, so Exited() is needed to notice that
        // case.
        if (process_->Wait(0).has_value() || process_->Exited()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// ---- HTTP ------------------------------------------------------------------------------------------

int Reply::Code() const {
    if (!json.IsObject() || !json.HasMember("code") || !json["code"].IsInt()) return -1;
    return json["code"].GetInt();
}

const rapidjson::Value& Reply::Data() const {
    // Static, because the method returns a reference that must outlive the call.
    static const rapidjson::Value null;
    if (!json.IsObject() || !json.HasMember("data")) return null;
    return json["data"];
}

namespace {
Reply ToReply(const httplib::Result& r) {
    Reply reply;
    // Without an HTTP answer the reply keeps its defaults: status 0 and null JSON, for which
    // Code() gives -1.
    if (!r) return reply;
    reply.status = r->status;
    reply.body = r->body;
    reply.contentType = r->get_header_value("Content-Type");
    reply.json.Parse(reply.body.c_str(), reply.body.size());
    if (reply.json.HasParseError()) reply.json.SetNull();
    return reply;
}
}  // namespace

ApiClient::ApiClient(int port, bool tls) {
    client_ = std::make_unique<httplib::Client>((tls ? "https://127.0.0.1:" : "http://127.0.0.1:") +
                                                std::to_string(port));
    if (tls) client_->enable_server_certificate_verification(false);
    client_->set_read_timeout(30, 0);
    client_->set_keep_alive(true);
    client_->set_tcp_nodelay(true);
}

// `users/lobby` is sent to `/quilmark/users/lobby`, while Get takes its path as it is. An empty
// token sends no Authorization header.
Reply ApiClient::Post(const std::string& path, const std::string& body, const std::string& token) {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return ToReply(client_->Post(("/quilmark/" + path).c_str(), headers, body, "application/json"));
}

Reply ApiClient::Get(const std::string& path) { return ToReply(client_->Get(path.c_str())); }

// The arguments go into the JSON unescaped, so they must not contain quotes or backslashes. On
// failure the token is empty and `uid` is left untouched.
std::string ApiClient::Login(const std::string& authId, const std::string& device, int64_t* uid) {
    Reply r = Post("auth/login", R"({"v":1000,"p":"android","d":")" + device + R"(","uid":0,"auth_id":")" + authId +
                                     R"(","auth_platform":"guest"})");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.Code(), 200) << r.body;
    if (r.Code() != 200) return {};
    if (uid) *uid = r.Data()["uid"].GetInt64();
    return r.Data()["token"].GetString();
}

std::string AllKindsSaveBody(int64_t coin) {
    // `data` is inserted as raw JSON, so it must already be a valid value.
    auto entry = [](const std::string& category, const std::string& data) {
        return R"({"v":1000,"p":"android","d":"device","uid":0,"category":")" + category + R"(","data":)" + data + "}";
    };
    auto list = [](int n, auto&& item) {
        std::string s = "[";
        // The comma goes before each item but the first, so n = 0 gives `[]`.
        for (int i = 0; i < n; ++i) s += (i ? "," : "") + item(i);
        return s + "]";
    };
    std::string user = R"({"uid":1,"ver":1000,"nickName":"플레이어1","profileId":10001,"uLv":0,"bp":5123,"coin":)" +
                       std::to_string(coin) +
                       R"(,"jewel":320,"accSpawn":812,"cTime":"2026-01-01 09:00:00","lstRestT":0,"rwdRestT":0,)"
                       R"("lstLogin":739617,"accLogin":12,"nextNChestT":0,"episode":80001,"elv":57,"bestlv":57,)"
                       R"("soMaxLv":11,"dailyTime":0,"contCnt":0,"spawn":31,"kill":1200,"tuto":1,)"
                       R"("nickChanaged":false,"chestCount":10,"eliteCount":10,"spawnId":3,"evloginRewared":false,)"
                       R"("eventLogin":4})";
    std::string body = R"({"v":1000,"p":"android","d":"device","uid":0,"data_list":[)";
    body += entry("user", user) + ",";
    body += entry("time", R"({"doubleAtk":0,"doubleCoin":120.5,"halfSoldier":0,"nextReturn":0})") + ",";
    // Ids run from 10101 to 10130; the first four heroes take slots 0 to 3 and the rest get -1.
    body += entry("heroes", list(30, [](int i) {
                      return R"({"id":)" + std::to_string(10101 + i) + R"(,"lv":3,"skillLv":1,"pow":0,"have":true,)"
                             R"("card":4,"slot":)" + std::to_string(i < 4 ? i : -1) +
                             R"(,"state":"NONE","Bp":114})";
                  })) + ",";
    // An object rather than a list: 15 tiles whose soldier ids cycle through 0 to 6, so index 9
    // gets 2.
    body += entry("soldierInfo", R"({"tileInfo":)" + list(15, [](int i) {
                                     return R"({"index":)" + std::to_string(i) + R"(,"soldierId":)" +
                                            std::to_string(i % 7) + "}";
                                 }) + R"(,"queue":[{"id":3,"count":2}]})") + ",";
    body += entry("upgrades", list(9, [](int i) {
                      return R"({"id":)" + std::to_string(40001 + i) + R"(,"lv":)" + std::to_string(i) + "}";
                  })) + ",";
    body += entry("records", list(8, [](int i) {
                      return R"({"id":)" + std::to_string(50001 + i) + R"(,"cur":17,"seq":2,"rewardSeq":1})";
                  })) + ",";
    body += entry("levelRewards", list(50, [](int i) {
                      return R"({"id":)" + std::to_string(70001 + i) + R"(,"nor":"Y","vip":"N"})";
                  })) + ",";
    body += entry("timeRewards", list(10, [](int i) {
                      return R"({"id":)" + std::to_string(90001 + i) + R"(,"rewarded":"N"})";
                  })) + ",";
    body += entry("dailyMissions", list(5, [](int i) {
                      return R"({"id":)" + std::to_string(30001 + i) +
                             R"(,"cur":2,"opended":true,"rewarded":false,"finished":false})";
                  })) + ",";
    body += entry("dailyShops", list(6, [](int i) {
                      return R"({"id":)" + std::to_string(60001 + i) + R"(,"count":1,"level":0,"key":0,"purchased":false})";
                  })) + ",";
    // The last entry, so no comma follows; the return closes the `data_list` array and the outer
    // object.
    body += entry("purchseRecord", R"([{"id":"zrn_shop_jewel_1","time":"2026-01-02"}])");
    return body + "]}";
}

}  // namespace servertest
