// The REST helper over real HTTP on loopback: the offline report, headers, failures and their
// log lines, and abandoning a request with its owner.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "NetTestSupport.h"
#include "base/Debug.h"
#include "engine/objects/GameObject.h"
#include "engine/testing/EngineFixture.h"
#include "net/HttpTransport.h"
#include "net/RESTfulApi.h"
#include "net/UrlPolicy.h"

namespace {

// Runs RESTfulApi routines on an empty Behaviour and compares what the callback received with what
// a loopback server recorded or what was logged. The servers answer on their own threads while the
// test thread drives the engine, so a test that expects an answer pumps frames until its callback
// has run. EchoServer shares its records under a mutex, while RawCapture fills its head before
// replying and is read after the answer. The URL policy test at the end needs neither engine nor
// server.
class Owner : public engine::Behaviour {};

/// An HTTP server in this process that records what reaches it.
class EchoServer {
public:
    // Presence is kept apart from the value because httplib returns an empty string for a missing
    // header, so the authorization text alone could not tell an absent header from an empty one.
    struct Seen {
        std::string method;
        bool hasAuthorization = false;
        std::string authorization;
        std::string contentType;
        std::string body;
    };

    // Routes are registered before the listening thread starts, and the constructor returns only
    // once the server reports that it is running. A test can therefore send a request straight
    // away, and the destructor's stop() meets a server that is already listening.
    EchoServer() {
        server_.Get("/empty", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 200;
            res.set_content("", "text/plain");
        });
        // Replies with the length of the body it received, so the answer alone shows what arrived:
        // {"a":1} has 7 bytes and gives {"echo":7}, and a request without a body gives {"echo":0}.
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content("{\"echo\":" + std::to_string(req.body.size()) + "}", "application/json");
        };
        server_.Get("/echo", echo);
        server_.Post("/echo", echo);
        server_.Put("/echo", echo);
        server_.Delete("/echo", echo);
        // Records before it sleeps, so a test can see that the request has arrived while its
        // answer is still 300 ms away.
        server_.Post("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("late", "text/plain");
            slowAnswered = true;
        });
        server_.set_keep_alive_max_count(1);  // no idle connections for stop() to wait out
        // Binding to a free port here and listening on the thread afterwards means port_ is set
        // before the thread starts, so Url() needs no lock.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind return, which lets join finish. The join has to happen here:
    // destroying a joinable std::thread ends the process, and the handlers use members of this
    // object.
    ~EchoServer() {
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Empties the list as it returns it, so a call reports only the requests since the previous
    // call. The loop over methods relies on this to expect exactly one entry per round.
    std::vector<Seen> TakeSeen() {
        std::lock_guard lock(mutex_);
        return std::exchange(seen_, {});
    }
    std::atomic<bool> slowAnswered{false};

private:
    // Called from the handlers on the server's threads, hence the lock it shares with TakeSeen.
    // The fields are copied because the request belongs to httplib and does not outlive the
    // handler.
    void Record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        Seen s{req.method, req.has_header("Authorization"), req.get_header_value("Authorization"),
               req.get_header_value("Content-Type"), req.body};
        seen_.push_back(std::move(s));
    }
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

/// Accepts one connection on loopback, keeps the raw request head and answers 200.
class RawCapture {
public:
    RawCapture() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The zeroed sin_port asks the system for any free port; getsockname then reads back which
        // one it chose.
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Listening starts before the thread does, so a client that connects before accept is
        // reached waits in the backlog and is not refused.
        listen(fd_, 1);
        thread_ = std::thread([this] {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[4096];
            std::string got;
            // TCP may deliver the head in several pieces, so reading goes on until the blank line
            // that ends it has come, or until the client closes or recv fails.
            while (got.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                got.append(buf, static_cast<size_t>(n));
            }
            // The + 2 keeps the CRLF of the last header line and drops the empty line after it, so
            // a search for a header framed by CRLF also matches the last one. It is stored before
            // the reply goes out, so a test holding the answer finds it filled.
            head_ = got.substr(0, got.find("\r\n\r\n") + 2);
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            // The - 1 leaves out the string's terminating zero, which would otherwise follow the
            // two body bytes announced by Content-Length.
            send(c, reply, sizeof reply - 1, 0);
            close(c);
        });
    }
    // The shutdown comes before the join to wake an accept that is still waiting; if no client
    // ever connected, the thread would otherwise have no reason to end.
    ~RawCapture() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/raw"; }
    /// The request line and header lines, each ending in CRLF (valid once the answer arrived).
    const std::string& Head() const { return head_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string head_;
};

class RestTest : public engine::testing::EngineFixture {
protected:
    RestTest() { owner = Create("Owner")->AddComponent<Owner>(); }

    // A failed request also calls back, so called is kept apart from success. The text is the
    // response body on success and a code such as "404" on failure.
    struct Outcome {
        bool called = false;
        bool success = false;
        std::string text;
    };
    // The callback holds the Outcome by reference, so the Outcome has to live until the routine
    // has finished or has been dropped with its owner.
    RESTfulApi::Callback Into(Outcome& out) {
        return [&out](bool ok, std::string text) {
            out.called = true;
            out.success = ok;
            out.text = std::move(text);
        };
    }
    // Tests assert on the result before they look at the Outcome, because its fields still hold
    // their defaults if no callback ran.
    bool Pump(const Outcome& out) { return nettest::PumpUntil(engine(), [&] { return out.called; }); }

    Owner* owner = nullptr;
};

// No frame is stepped between StartRoutine and the checks, so this passes only if the routine
// notices the missing network before its first wait. The text is then "10001", where other
// failures give an HTTP status or "0".
TEST_F(RestTest, OfflineReportsNotConnectedBeforeStartReturnsAndSendsNothing) {
    EchoServer server;
    device().reachability = engine::NetworkReachability::NotReachable;
    for (const char* method : {"GET", "POST"}) {
        Outcome out;
        engine::Routine r = std::string(method) == "GET"
                                ? RESTfulApi::Get(server.Url("/echo"), std::nullopt, Into(out))
                                : RESTfulApi::Post(server.Url("/echo"), "t", "{}", Into(out));
        owner->StartRoutine(std::move(r));
        EXPECT_TRUE(out.called) << method;  // inside StartRoutine
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.text, "10001");
    }
    auto transport = net::HttpTransport::Existing();
    // The transport may not exist yet, since nothing has been sent; if it does exist, it must hold
    // no request.
    EXPECT_TRUE(transport == nullptr || transport->InFlight() == 0);
    // Gives a request that was queued by mistake a few frames to reach the server before its list
    // is checked.
    nettest::PumpFrames(engine(), 5);
    EXPECT_TRUE(server.TakeSeen().empty());
}

TEST_F(RestTest, EveryMethodSendsJsonContentTypeAndTheTokenOnlyWhenPresent) {
    EchoServer server;
    struct Case {
        const char* method;
        RESTfulApi::Token token;
        bool wantAuthorization;
        const char* wantValue;
    };
    // GET and POST run with and without a token, PUT and DELETE only with one. The token "x y"
    // shows that the value goes into the header as it is, blank included.
    const Case cases[] = {
        {"GET", std::nullopt, false, ""},    {"GET", std::string("tok123"), true, "Bearer tok123"},
        {"POST", std::nullopt, false, ""},   {"POST", std::string("x y"), true, "Bearer x y"},
        {"PUT", std::string("a.b"), true, "Bearer a.b"}, {"DELETE", std::string("z"), true, "Bearer z"},
    };
    for (const Case& c : cases) {
        Outcome out;
        const std::string m = c.method;
        const std::string url = server.Url("/echo");
        // Get takes no body argument, so the checks below expect an empty body and {"echo":0} for
        // it, while the other three send the same 7 bytes.
        engine::Routine r = m == "GET"    ? RESTfulApi::Get(url, c.token, Into(out))
                            : m == "POST" ? RESTfulApi::Post(url, c.token, "{\"a\":1}", Into(out))
                            : m == "PUT"  ? RESTfulApi::Put(url, c.token, "{\"a\":1}", Into(out))
                                          : RESTfulApi::Delete(url, c.token, "{\"a\":1}", Into(out));
        owner->StartRoutine(std::move(r));
        ASSERT_TRUE(Pump(out)) << m;
        EXPECT_TRUE(out.success) << m;
        auto seen = server.TakeSeen();
        ASSERT_EQ(seen.size(), 1u) << m;
        EXPECT_EQ(seen[0].method, m);
        EXPECT_EQ(seen[0].contentType, "application/json") << m;
        EXPECT_EQ(seen[0].hasAuthorization, c.wantAuthorization) << m;
        if (c.wantAuthorization) {
            EXPECT_EQ(seen[0].authorization, c.wantValue) << m;
        }
        EXPECT_EQ(seen[0].body, m == "GET" ? "" : "{\"a\":1}") << m;
        EXPECT_EQ(out.text, m == "GET" ? "{\"echo\":0}" : "{\"echo\":7}") << m;
    }
}

// A token that is present but empty differs from std::nullopt: the header is still sent, with
// nothing after the prefix.
TEST_F(RestTest, AnEmptyTokenStillSendsTheBearerPrefix) {
    // HTTP servers trim a header's trailing blank, so this looks at the bytes on the wire.
    RawCapture capture;
    Outcome out;
    owner->StartRoutine(RESTfulApi::Post(capture.Url(), std::string(""), "{}", Into(out)));
    ASSERT_TRUE(Pump(out));
    EXPECT_TRUE(out.success);
    EXPECT_EQ(out.text, "ok");
    // The CRLF in front ties the match to the start of a header line, and the one right after the
    // blank proves that the blank was sent and that nothing follows it.
    EXPECT_NE(capture.Head().find("\r\nAuthorization: Bearer \r\n"), std::string::npos) << capture.Head();
    EXPECT_NE(capture.Head().find("\r\nContent-Type: application/json\r\n"), std::string::npos);
}

TEST_F(RestTest, SuccessHandsOverTheBodyUnchangedEvenWhenEmpty) {
    EchoServer server;
    Outcome out;
    owner->StartRoutine(RESTfulApi::Get(server.Url("/empty"), std::nullopt, Into(out)));
    ASSERT_TRUE(Pump(out));
    EXPECT_TRUE(out.success);
    // An Outcome starts with empty text, so this check means something only together with the two
    // before it.
    EXPECT_EQ(out.text, "");
}

// Get and Post word their log lines differently: Get names the URL and labels the code, while Post
// gives the status line followed by the bare code.
TEST_F(RestTest, HttpErrorsReportTheStatusWithOneLogLineInTheMethodsFormat) {
    nettest::GameServer server(false);
    const std::string url = server.Host() + "/no/such/path";
    {
        ScopedLogCapture log;
        Outcome out;
        owner->StartRoutine(RESTfulApi::Get(url, std::nullopt, Into(out)));
        ASSERT_TRUE(Pump(out));
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.text, "404");
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_EQ(log.Lines()[0].text, "Error url : " + url + " error : HTTP/1.1 404 code : 404");
    }
    {
        // A second capture keeps the line of the GET out of this count.
        ScopedLogCapture log;
        Outcome out;
        owner->StartRoutine(RESTfulApi::Post(url, std::string("secret-token"), "{}", Into(out)));
        ASSERT_TRUE(Pump(out));
        EXPECT_EQ(out.text, "404");
        ASSERT_EQ(log.Lines().size(), 1u);
        // Comparing the whole line also proves that the token does not reach the log.
        EXPECT_EQ(log.Lines()[0].text, "Error: HTTP/1.1 404 404");
    }
    ResetEngine();  // closes the kept-alive connection before the server stops
}

// With no HTTP status to report, the callback text is "0" whether the connection failed or the
// address was refused. Only the log line tells the cases apart.
TEST_F(RestTest, TransportFailuresReportZeroAndRefusedAddressesSendNothing) {
    struct Case {
        std::string url;
        std::string errorPart;
    };
    // A port that was free a moment ago: nothing listens there.
    nettest::GameServer stopped(false);
    const std::string closed = stopped.Host() + "/quilmark/time";
    stopped.Stop();
    const Case cases[] = {
        {closed, "Error: "},
        {"http://example.com/quilmark/time", "plain HTTP is refused"},
        {"ftp://127.0.0.1/x", "unsupported scheme"},
        {"not a url", "malformed URL"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        Outcome out;
        owner->StartRoutine(RESTfulApi::Post(c.url, std::nullopt, "{}", Into(out)));
        ASSERT_TRUE(Pump(out)) << c.url;
        EXPECT_FALSE(out.success) << c.url;
        EXPECT_EQ(out.text, "0") << c.url;
        ASSERT_EQ(log.Lines().size(), 1u) << c.url;
        EXPECT_NE(log.Lines()[0].text.find(c.errorPart), std::string::npos) << log.Lines()[0].text;
    }
}

TEST_F(RestTest, DestroyingTheOwnerAbandonsTheRequestAndItsCallback) {
    EchoServer server;
    Outcome out;
    owner->StartRoutine(RESTfulApi::Post(server.Url("/slow"), std::nullopt, "{}", Into(out)));
    // Waits until the server holds the request, so the owner is destroyed while an answer is
    // really outstanding and not before anything was sent.
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return !server.TakeSeen().empty(); }));
    engine::Destroy(owner->gameObject());
    // A single step after Destroy has to be enough for the transport to let go of the request, as
    // the next check shows.
    Step();
    EXPECT_EQ(net::HttpTransport::Existing()->InFlight(), 0u);
    // The slow route answers after 300 ms. Stepping for 600 ms covers that moment with room to
    // spare, so a callback that had survived would get frames to run in.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < until) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(out.called);
}

TEST(UrlPolicyTest, PlainHttpOnlyForThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
        bool loopback;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/quilmark/", true, true},   {"http://127.4.5.6/x", true, true},
        {"http://localhost/x", true, true},                {"http://[::1]:9/x", true, true},
        {"https://example.com/x", true, false},            {"http://example.com/x", false, false},
        {"http://127.0.0.1.example.com/x", false, false},  {"http://128.0.0.1/x", false, false},
        {"http://10.0.0.1/x", false, false},               {"file:///etc/passwd", false, false},
    };
    for (const Case& c : cases) {
        // RefusalReason holds no value for an allowed URL, hence the negation.
        EXPECT_EQ(!net::RefusalReason(c.url).has_value(), c.allowed) << c.url;
        EXPECT_EQ(net::IsLoopbackUrl(c.url), c.loopback) << c.url;
    }
}

}  // namespace
