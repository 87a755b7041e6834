// The HTTP tier under hostile or careless clients: chunked bodies past the limit, connections
// that trickle or idle, too many connections, a blocked database, and stopping with clients open.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TestSupport.h"
#include "base/Json.h"
#include "server/HttpServer.h"

using namespace servertest;

namespace {

/// A plain TCP connection to the server for bytes no well-behaved client sends.
class RawSocket {
public:
    explicit RawSocket(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawSocket() { ::close(fd_); }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    bool Connected() const { return connected_; }
    /// False once the server closed or reset the connection.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    /// True when the server has sent something (or closed) and it waits to be read.
    bool Readable() {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    /// Everything the server sends until it closes, or until `seconds` pass.
    std::string ReadUntilClosed(double seconds) {
        std::string out;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }
    /// True when the server has closed the connection (waits up to `seconds`).
    bool ClosedWithin(double seconds) {
        ReadUntilClosed(seconds);
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

std::string Chunk(const std::string& data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

/// One in-process server on SQLite with short deadlines.
class ConnectionTest : public ::testing::Test {
protected:
    void Start(server::HttpOptions options) {
        store_ = server::OpenStore("sqlite:" + (dir_.Path() / "server.db").string());
        api_ = std::make_unique<server::GameApi>(*store_, server::NicknamePolicy());
        http_ = std::make_unique<server::HttpServer>(*api_, *store_, std::move(options));
        port_ = http_->Bind();
        thread_ = std::thread([this] { http_->Run(); });
        while (!http_->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static server::HttpOptions Short() {
        server::HttpOptions o;
        o.headerSeconds = 1;
        o.bodySeconds = 1;
        o.idleSeconds = 1;
        o.drainSeconds = 2;
        o.threads = 4;
        o.ioThreads = 1;
        return o;
    }
    void TearDown() override {
        if (!http_) return;
        http_->Stop();
        thread_.join();
    }

    TempDir dir_;
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<server::GameApi> api_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(ConnectionTest, ChunkedBodiesAreHeldToTheBodyLimit) {
    Start(Short());
    ApiClient client(port_);
    std::string token = client.Login("guest-A", "dev");
    const std::string small = R"({"v":1,"p":"a","d":"d","uid":0,"data_list":[{"category":"user","data":{"coin":1}}]})";
    ASSERT_EQ(client.Post("users/data/save", small, token).Code(), 200);

    struct Case {
        const char* what;
        std::string path;
        std::string auth;
        size_t bytes;  // chunked body bytes sent, at most
        const char* status;
    } cases[] = {
        {"unauthenticated, far past the limit", "/quilmark/time", "", 64u << 20, "413"},
        {"a save just past the limit", "/quilmark/users/data/save", "Authorization: Bearer " + token + "\r\n",
         (1u << 20) + 4096, "413"},
    };
    for (const auto& c : cases) {
        RawSocket s(port_);
        ASSERT_TRUE(s.Connected());
        s.Send("POST " + c.path + " HTTP/1.1\r\nHost: x\r\n" + c.auth +
               "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
        // A save whose JSON would be valid if the server read it all.
        std::string head = R"({"v":1,"p":"a","d":"d","uid":0,"data_list":[{"category":"user","data":{"pad":")";
        s.Send(Chunk(head));
        size_t sent = head.size();
        const std::string filler(64 << 10, 'x');
        // Like any HTTP client, stop sending once the server has answered: reading late could
        // lose the answer to the reset that follows.
        while (sent < c.bytes && !s.Readable() && s.Send(Chunk(filler))) sent += filler.size();
        if (sent >= c.bytes) s.Send(Chunk("\"}}]}") + "0\r\n\r\n");
        std::string answer = s.ReadUntilClosed(5);
        EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status, 0), 0u) << c.what << ": " << answer.substr(0, 200);
        EXPECT_LT(sent, size_t{8} << 20) << c.what << ": the server kept reading";
    }
    // Nothing of the refused save was stored, and chunked bodies within the limit still work.
    Reply lobby = client.Post("users/lobby", R"({"v":1,"p":"a","d":"d","uid":0})", token);
    EXPECT_EQ(base::JsonToText(lobby.Data()["UserData"]), R"({"user":{"coin":1}})");
    RawSocket s(port_);
    s.Send("POST /quilmark/users/data/save HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
           "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + Chunk(small.substr(0, 20)) +
           Chunk(small.substr(20)) + "0\r\n\r\n");
    std::string answer = s.ReadUntilClosed(5);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
}

TEST_F(ConnectionTest, BodiesOfAnySizeArriveWholeAndPipelinedRequestsAfterThemAreKept) {
    Start(Short());
    ApiClient client(port_);
    const std::string token = client.Login("guest-A", "dev");
    auto post = [&](const std::string& path, const std::string& body, const char* extra = "") {
        return "POST /quilmark/" + path + " HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
               "\r\nContent-Type: application/json\r\n" + extra + "Content-Length: " + std::to_string(body.size()) +
               "\r\n\r\n" + body;
    };
    auto save = [](const std::string& pad) {
        return R"({"v":1,"p":"a","d":"d","uid":0,"data_list":[{"category":"user","data":{"pad":")" + pad + "\"}}]}";
    };
    const std::string lobby = R"({"v":1,"p":"a","d":"d","uid":0})";
    // A body larger than one read, a lobby sent in the same write, then a body that comes in two
    // pieces: each answered in turn on the one connection.
    const std::string big(300 << 10, 'b');
    RawSocket s(port_);
    ASSERT_TRUE(s.Connected());
    ASSERT_TRUE(s.Send(post("users/data/save", save(big)) + post("users/lobby", lobby)));
    const std::string split =
        post("users/data/save", save("split")) + post("users/lobby", lobby, "Connection: close\r\n");
    const size_t cut = split.find("\r\n\r\n") + 10;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(s.Send(split.substr(0, cut)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(s.Send(split.substr(cut)));
    const std::string answers = s.ReadUntilClosed(5);
    size_t ok = 0;
    for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos; at = answers.find("HTTP/1.1 200", at + 1)) {
        ++ok;
    }
    EXPECT_EQ(ok, 4u) << answers.substr(0, 400);
    EXPECT_NE(answers.find(R"({"pad":")" + big + "\"}"), std::string::npos);
    EXPECT_NE(answers.find(R"({"pad":"split"})"), std::string::npos);
}

TEST_F(ConnectionTest, SlowAndIdleConnectionsNeitherBlockOthersNorOutstayTheirDeadline) {
    Start(Short());
    std::vector<std::unique_ptr<RawSocket>> idle, slow;
    for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawSocket>(port_));
    for (int i = 0; i < 60; ++i) {
        slow.push_back(std::make_unique<RawSocket>(port_));
        slow.back()->Send("POST /quilmark/time HTTP/1.1\r\n");
    }
    // Every open connection is served by the same few threads; a real request still gets in.
    ApiClient client(port_);
    EXPECT_EQ(client.Post("time", "{}").Code(), 200);
    EXPECT_EQ(client.Get("/livez").status, 200);

    // A client that keeps trickling header bytes is closed at the header deadline all the same.
    bool closed = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!closed && std::chrono::steady_clock::now() < until) {
        closed = !slow[0]->Send("X") || slow[0]->ClosedWithin(0.2);
    }
    EXPECT_TRUE(closed) << "a trickling client outstayed the header deadline";
    EXPECT_TRUE(idle[0]->ClosedWithin(5)) << "an idle connection outstayed the header deadline";
}

TEST_F(ConnectionTest, ConnectionsBeyondTheCapAreClosedAndTheServerRecovers) {
    server::HttpOptions o = Short();
    o.maxConnections = 20;
    o.headerSeconds = 30;
    Start(o);
    std::vector<std::unique_ptr<RawSocket>> held;
    for (int i = 0; i < 20; ++i) held.push_back(std::make_unique<RawSocket>(port_));
    ApiClient probe(port_);  // waits for the held sockets to be accepted before counting on them
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RawSocket extra(port_);
    EXPECT_TRUE(extra.ClosedWithin(5)) << "a connection past the cap was kept";
    held.clear();
    Reply r;
    for (int attempt = 0; attempt < 50 && r.status != 200; ++attempt) {
        ApiClient fresh(port_);
        r = fresh.Get("/livez");
        if (r.status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(ApiClient(port_).Get("/metrics").body.find("varnhold_errors_total{kind=\"refused\"}"),
              std::string::npos);
}

TEST_F(ConnectionTest, ABlockedDatabaseDoesNotStopTheNetwork) {
    Start(Short());
    ApiClient client(port_);
    std::string token = client.Login("guest-A", "dev");
    // Another connection holds the write lock, so the save waits inside SQLite.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_.Path() / "server.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<int> saved{0};
    std::thread save([&] {
        ApiClient c(port_);
        saved = c.Post("users/data/save",
                       R"({"v":1,"p":"a","d":"d","uid":0,"data_list":[{"category":"user","data":{"coin":5}}]})", token)
                    .Code();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(saved, 0) << "the save did not wait for the lock";
    // The one network thread is free: other connections are answered meanwhile.
    EXPECT_EQ(ApiClient(port_).Get("/livez").status, 200);
    EXPECT_EQ(ApiClient(port_).Post("time", "{}").Code(), 200);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    save.join();
    EXPECT_EQ(saved, 200);
}

TEST(ServerStop, SigtermDrainsWithinItsBoundWhileClientsHoldConnections) {
    TempDir dir;
    ServerProcess server(dir.Path(), {"--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir.Path() / "s.db").string()});
    ASSERT_GT(server.Port(), 0) << server.Stderr();
    RawSocket slow(server.Port());
    slow.Send("POST /quilmark/time HTTP/1.1\r\nHost: x\r\n");
    RawSocket idle(server.Port());
    ApiClient keptAlive(server.Port());
    EXPECT_EQ(keptAlive.Post("time", "{}").Code(), 200);
    auto started = std::chrono::steady_clock::now();
    server.Child().Signal(SIGTERM);
    // Connections waiting for a request are closed at once; nothing waits for a client's deadline.
    EXPECT_EQ(server.Child().Wait(8), std::optional<int>(0)) << "SIGTERM was held up by idle clients";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8));
    EXPECT_TRUE(slow.ClosedWithin(1));
    EXPECT_NE(server.Stdout().find("stopped"), std::string::npos);
}

}  // namespace
