// Two server processes on one PostgreSQL database behind a real nginx reverse proxy on loopback,
// with clients spread over both: what one server writes, the other serves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "TestSupport.h"

using namespace servertest;

namespace {

const char* kNginx = "/usr/sbin/nginx";

// `extra` lands just before the closing brace, so it must bring its own leading comma.
std::string Base(const std::string& extra = "") {
    return R"({"v":1000,"p":"android","d":"dev","uid":0)" + extra + "}";
}

/// nginx on a free loopback port, proxying to the given local ports.
class Nginx {
public:
    // Writes a configuration under `dir`, starts nginx on it and returns once `/livez` answers 200
    // through the proxy. That takes an upstream that answers too, so the servers must already be
    // listening. The pauses add up to 5 s (200 x 25 ms); after that a test failure is recorded,
    // but nothing is thrown.
    Nginx(const TempDir& dir, const std::vector<int>& upstreams) {
        const auto root = dir.Path() / "nginx";
        std::filesystem::create_directories(root / "tmp");
        // The workers may run as another user: they need to reach the temporary paths.
        ::chmod(dir.Path().c_str(), 0755);
        ::chmod(root.c_str(), 0755);
        ::chmod((root / "tmp").c_str(), 0777);
        port_ = FreePort();
        std::string servers;
        for (int p : upstreams) servers += "    server 127.0.0.1:" + std::to_string(p) + ";\n";
        const std::string r = root.string();
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before nginx reads it. HTTP/1.1 with an empty Connection header lets nginx reuse
        // the upstream connections that `keepalive` holds.
        std::ofstream(root / "nginx.conf") <<
            "worker_processes 2;\n"
            "pid " << r << "/nginx.pid;\nerror_log " << r << "/error.log;\n"
            "events { worker_connections 1024; }\n"
            "http {\n"
            "  access_log off;\n"
            "  client_body_temp_path " << r << "/tmp; proxy_temp_path " << r << "/tmp;\n"
            "  fastcgi_temp_path " << r << "/tmp; uwsgi_temp_path " << r << "/tmp; scgi_temp_path " << r << "/tmp;\n"
            "  upstream varnhold {\n" << servers << "    keepalive 16;\n  }\n"
            "  server {\n"
            "    listen 127.0.0.1:" << port_ << ";\n"
            "    client_max_body_size 1m;\n"
            "    client_body_buffer_size 1m;\n"
            "    location / {\n"
            "      proxy_pass http://varnhold;\n"
            "      proxy_http_version 1.1;\n"
            "      proxy_set_header Connection \"\";\n"
            "      proxy_set_header X-Request-Id $request_id;\n"
            "    }\n"
            "  }\n"
            "}\n";
        // `daemon off;` keeps the nginx master as the direct child. In the background it would
        // outlive the process started here, and Signal and Wait would miss it.
        process_ = std::make_unique<Process>(
            std::vector<std::string>{kNginx, "-p", r, "-c", (root / "nginx.conf").string(), "-g", "daemon off;"},
            root / "stdout", root / "stderr");
        for (int i = 0; i < 200; ++i) {
            if (ApiClient(port_).Get("/livez").status == 200) return;
            if (process_->Wait(0).has_value()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        ADD_FAILURE() << "nginx did not start: " << ReadFile(root / "stderr") << ReadFile(root / "error.log");
    }
    ~Nginx() {
        // SIGQUIT lets nginx finish open requests; if it is still running after 10 s, the
        // destructor of `process_` kills it.
        process_->Signal(SIGQUIT);
        process_->Wait(10);
    }
    int Port() const { return port_; }

private:
    int port_ = 0;
    std::unique_ptr<Process> process_;
};

TEST(ScaleOut, TwoServersOnOnePostgresBehindNginxServeEveryPlayerTheSame) {
    if (!PgCluster::Available()) GTEST_SKIP() << "PostgreSQL binaries not installed (scripts/setup installs them)";
    if (!std::filesystem::exists(kNginx)) GTEST_SKIP() << "nginx not installed (scripts/setup installs it)";
    // Declared first and so destroyed last, because the server logs and nginx's files live in it.
    TempDir dir;
    const std::string url = PgCluster::NewDatabaseUrl();
    ASSERT_FALSE(url.empty());
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < 2; ++i) {
        // Both servers get the same database URL. With port 0 the system picks a free port, which
        // ServerProcess reads back from the output.
        servers.push_back(std::make_unique<ServerProcess>(dir.Path(), std::vector<std::string>{
                                                                          "--listen", "127.0.0.1:0", "--db", url}));
        ASSERT_GT(servers.back()->Port(), 0) << servers.back()->Stderr();
        ports.push_back(servers.back()->Port());
    }
    Nginx nginx(dir, ports);

    // Each player saves and reads back through the proxy many times; consecutive requests land
    // on either server, so every answer shows what the other process wrote.
    constexpr int kPlayers = 6, kRounds = 10;
    std::atomic<int> wrong{0};
    std::vector<std::thread> players;
    for (int p = 0; p < kPlayers; ++p) {
        players.emplace_back([&, p] {
            ApiClient c(nginx.Port());
            std::string token = c.Login("scale-" + std::to_string(p), "dev");
            for (int i = 1; i <= kRounds; ++i) {
                // Player 3 in round 7 saves 3007. With 10 rounds no two players share a value, so
                // a stale read or another player's record shows up as a mismatch.
                const std::string coin = std::to_string(p * 1000 + i);
                Reply saved = c.Post("users/data/save",
                                     Base(R"(,"data_list":[{"category":"user","data":{"coin":)" + coin + "}}]"), token);
                Reply lobby = c.Post("users/lobby", Base(), token);
                if (saved.Code() != 200 || lobby.Code() != 200 ||
                    lobby.Data()["UserData"]["user"]["coin"].GetInt() != std::stoi(coin)) {
                    // Only the thread that raises the count from 0 to 1 prints the bodies; later
                    // mismatches are just counted.
                    if (++wrong == 1) ADD_FAILURE() << saved.body << " / " << lobby.body;
                }
            }
        });
    }
    for (auto& t : players) t.join();
    EXPECT_EQ(wrong, 0);

    // A login through one server supersedes the token for both.
    ApiClient a(nginx.Port()), b(nginx.Port());
    std::string first = a.Login("scale-0", "phone-1");
    b.Login("scale-0", "phone-2");
    // A single request reaches just one server; repeating it gives both a chance to answer.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.Post("users/lobby", Base(), first).Code(), 70000);

    // Both processes took their share, and each logged the proxy's request id.
    for (auto& s : servers) {
        const std::string log = s->Stdout();
        const size_t line = log.find("POST /quilmark/users/lobby 200");
        ASSERT_NE(line, std::string::npos) << log;
        // The id stands before the request text on the log line, so the search runs backwards from
        // the match; 5 is the length of " req=". The distance to the next space must then be the
        // 32 hexadecimal digits of nginx's id.
        const size_t id = log.rfind(" req=", line) + 5;
        EXPECT_EQ(log.find(' ', id) - id, 32u) << "nginx's $request_id: " << log.substr(id, 40);
    }
}

}  // namespace
