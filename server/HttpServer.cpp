#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/Json.h"
#include "server/Messages.h"
#include "server/Metrics.h"

namespace server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using SteadyClock = std::chrono::steady_clock;
using Request = http::request<http::string_body>;

namespace {

constexpr std::string_view kApiBase = "/quilmark/";
constexpr std::string_view kSpecPrefix = "/quilmark/prod/quilmark-spec-";
constexpr std::string_view kTitlePath = "/images/quilmark/title1591325240815.jpeg";
constexpr const char* kJson = "application/json; charset=utf-8";
// After refusing a request the server reads and drops what the client still sends, for a
// moment, so the client sees the answer instead of a reset connection.
constexpr double kLingerSeconds = 2;
constexpr size_t kLingerBytes = 4 << 20;
// Beast reads as much as the buffer has room for, and 512 bytes when it has less: a body of
// known length gets room for all of it, up to this, and comes in one read instead of many.
constexpr size_t kBodyReadBytes = 64 << 10;

struct Answer {
    int status = 200;
    std::string body;
    const char* contentType = kJson;
    int64_t uid = 0;  // the authenticated caller, for the log
};

SteadyClock::duration Seconds(double s) {
    return std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(s));
}

/// The request target without its query.
std::string_view PathOf(const Request& req) {
    const std::string_view target(req.target().data(), req.target().size());
    return target.substr(0, target.find('?'));
}

HttpOptions WithDefaults(HttpOptions o, const Store& store) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Network threads: a quarter of the cores, and half on PostgreSQL, whose work runs in its
    // own processes. Side by side on this machine (15 cores, PostgreSQL on the same host), 8 of
    // them answered a tenth more lobbies and saves than 4; on SQLite, whose writer and readers
    // run in this process, 8 answered no more and some rounds fewer.
    if (o.ioThreads <= 0) o.ioThreads = std::max(1, (cores + 3) / 4) * (store.ReadsWaitOnNetwork() ? 2 : 1);
    // Read workers beyond what keeps the database busy only add wake-ups: on this machine (15
    // cores) 4 of them cost a SQLite lobby request a fifth less CPU time than 15 and answer
    // more; on PostgreSQL, where each read waits a round trip, 8 answer the most. Writers mostly
    // wait for their commit, and a group commit takes as many writes as there are writers waiting.
    if (o.threads <= 0) o.threads = std::max(4, (cores + 3) / 4) * (store.ReadsWaitOnNetwork() ? 2 : 1);
    if (o.writeThreads <= 0) o.writeThreads = 64;
    return o;
}

Answer Error(int status, std::string_view msg) { return {status, GameApi::Error(status, msg).body, kJson, 0}; }

/// The path as it may appear in a log: no control characters, bounded length.
std::string LoggablePath(std::string_view path) {
    std::string out;
    for (char c : path.substr(0, 200)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (path.size() > 200) out += "...";
    return out;
}

/// A request id the client (or a proxy in front) sent, when it is short and plain; else a new one.
std::string RequestId(std::string_view given, uint64_t serial) {
    bool plain = !given.empty() && given.size() <= 64;
    for (char c : given) {
        plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.');
    }
    if (plain) return std::string(given);
    static const uint64_t kProcess = static_cast<uint64_t>(::getpid());
    char id[40];
    std::snprintf(id, sizeof id, "%llx-%llx", static_cast<unsigned long long>(kProcess),
                  static_cast<unsigned long long>(serial));
    return id;
}

Answer ServeFile(const std::filesystem::path& file, const char* contentType) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return Error(404, "not found");
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) return Error(404, "not found");
    return {200, bytes.str(), contentType, 0};
}

/// The version number of "/quilmark/prod/quilmark-spec-N.json" (1 to 9 digits); empty otherwise.
std::string SpecVersionOf(std::string_view path) {
    if (path.substr(0, kSpecPrefix.size()) != kSpecPrefix) return {};
    path.remove_prefix(kSpecPrefix.size());
    size_t digits = 0;
    while (digits < path.size() && path[digits] >= '0' && path[digits] <= '9') ++digits;
    if (digits == 0 || digits > 9 || path.substr(digits) != ".json") return {};
    return std::string(path.substr(0, digits));
}

}  // namespace

class SessionBase {
public:
    virtual ~SessionBase() = default;
    /// Closes the connection unless a request is being read or answered (runs on its strand).
    virtual void CloseIfIdle() = 0;
};

class HttpServer::Impl {
public:
    Impl(GameApi& api, Store& store, HttpOptions options);
    ~Impl();

    int Bind();
    bool Run();
    void Stop();
    Answer Route(const Request& req);
    /// False for the requests that never touch the store: content files, the clock, liveness
    /// and metrics.
    static bool NeedsDatabase(const Request& req);
    /// True for the operations that write (they wait for a commit).
    static bool Writes(const Request& req);
    /// Hands a save, or a lobby read where the store reads lobbies on its own threads, to the
    /// store without a thread waiting for it; false when the request goes to a worker instead.
    /// The HTTP tier outlives every answer handed out so.
    bool WithoutWaiting(const Request& req, std::function<void(ApiReply)> done);
    void Register(SessionBase* s, std::weak_ptr<SessionBase> w);
    void Unregister(SessionBase* s);

    GameApi& api_;
    Store& store_;
    HttpOptions o_;
    Metrics metrics_;
    std::atomic<uint64_t> serial_{0};
    std::atomic<bool> draining_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> destroying_{false};
    std::mutex owedMutex_;
    std::condition_variable owedDone_;
    int owed_ = 0;  // requests handed to the store, not yet answered
    std::mutex sessionsMutex_;
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions_;
    std::optional<net::ssl::context> ssl_;
    // Declared after everything a session touches: destroying a context destroys the sessions
    // still held by its handlers. Each network thread runs a context of its own (no locks
    // between them); connections are dealt out in turn. `io_` holds the listener and timers.
    std::vector<std::unique_ptr<net::io_context>> loops_;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> loopsBusy_;
    size_t nextLoop_ = 0;
    net::io_context io_{1};
    tcp::acceptor acceptor_{io_};
    net::steady_timer acceptRetry_{io_};
    net::steady_timer drainTimer_{io_};
    net::thread_pool workers_;  // reads: as many as cores, they are busy on the CPU
    net::thread_pool writers_;  // writes: most of their time waiting for a commit

private:
    void Accept();
    template <class Stream>
    void StartSession(tcp::socket socket);
};

template <class Stream>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

public:
    Session(HttpServer::Impl& server, tcp::socket&& socket, std::string peer)
        : server_(server), o_(server.o_), stream_(MakeStream(std::move(socket), server)), peer_(std::move(peer)) {
        server_.metrics_.ConnectionOpened();
    }
    ~Session() override {
        server_.metrics_.ConnectionClosed();
        server_.Unregister(this);
    }

    void Start() {
        auto self = this->shared_from_this();
        server_.Register(this, self);
        if constexpr (kTls) {
            Lowest().expires_after(Seconds(o_.headerSeconds));
            stream_.async_handshake(net::ssl::stream_base::server, [self](beast::error_code ec) {
                if (ec) {
                    self->server_.metrics_.Error(ec == beast::error::timeout ? "timeout" : "tls_handshake");
                    return self->Close();
                }
                self->ReadHeader();
            });
        } else {
            ReadHeader();
        }
    }

    void CloseIfIdle() override {
        net::post(stream_.get_executor(), [self = this->shared_from_this()] {
            if (!self->busy_) self->Close();
        });
    }

private:
    static Stream MakeStream(tcp::socket&& socket, HttpServer::Impl& server) {
        if constexpr (kTls) {
            return Stream(std::move(socket), *server.ssl_);
        } else {
            return Stream(std::move(socket));
        }
    }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    void ReadHeader() {
        busy_ = false;
        if (server_.draining_) return Close();
        // Between requests a connection holds no more buffer than a header may fill.
        if (buffer_.capacity() > o_.maxHeaderBytes) buffer_.shrink_to_fit();
        parser_.emplace();
        parser_->header_limit(static_cast<uint32_t>(o_.maxHeaderBytes));
        parser_->body_limit(o_.maxBodyBytes);
        // One deadline for the whole header: a client trickling bytes does not extend it.
        Lowest().expires_after(Seconds(first_ ? o_.headerSeconds : o_.idleSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) {
                                    self->OnHeader(ec);
                                });
    }

    /// True when `ec` only means the peer or the server closed the connection.
    static bool Closed(const beast::error_code& ec) {
        return ec == http::error::end_of_stream || ec == net::error::operation_aborted || ec == net::error::eof ||
               ec == net::error::connection_reset || ec == net::error::bad_descriptor ||
               ec == net::ssl::error::stream_truncated;
    }

    void Refused(const beast::error_code& ec) {
        if (ec == http::error::body_limit) {
            server_.metrics_.Error("body_too_large");
            Refuse(413, "request body larger than 1 MiB");
        } else if (ec == http::error::header_limit) {
            server_.metrics_.Error("header_too_large");
            Refuse(431, "request header too large");
        } else if (ec == beast::error::timeout) {
            server_.metrics_.Error("timeout");
            if (busy_) RequestLog::Line(peer_, requestId_, "timed out reading the request");
            Close();
        } else if (Closed(ec)) {
            Close();
        } else {
            server_.metrics_.Error("bad_request");
            Refuse(400, "bad request");
        }
    }

    void OnHeader(beast::error_code ec) {
        if (ec) {
            Refused(ec);
            return;
        }
        busy_ = true;
        first_ = false;
        started_ = SteadyClock::now();
        auto& req = parser_->get();
        const auto given = req["X-Request-Id"];
        requestId_ = RequestId(std::string_view(given.data(), given.size()), ++server_.serial_);
        Lowest().expires_after(Seconds(o_.bodySeconds));
        if (beast::iequals(req[http::field::expect], "100-continue")) {
            auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
            http::async_write(stream_, *cont, [self = this->shared_from_this(), cont](beast::error_code e, size_t) {
                if (e) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        if (const auto length = parser_->content_length_remaining()) {
            buffer_.reserve(buffer_.size() + static_cast<size_t>(std::min<uint64_t>(*length, kBodyReadBytes)));
        }
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) {
                self->Refused(ec);
                return;
            }
            self->Dispatch();
        });
    }

    void Dispatch() {
        Lowest().expires_never();  // the worker's time is not the client's
        auto req = std::make_shared<Request>(parser_->release());
        // What needs no database is answered here; everything else goes to a worker, so no
        // network thread ever waits on the database.
        if (!HttpServer::Impl::NeedsDatabase(*req)) {
            Answer answer;
            try {
                answer = server_.Route(*req);
            } catch (const std::exception&) {
                answer = Error(500, "internal error");
            }
            return Write(*req, std::move(answer));
        }
        // A save the store commits (or a lobby it reads) without a waiting thread: the answer
        // comes back from the store's thread once the commit (or the read) is done.
        if (server_.WithoutWaiting(*req, [self = this->shared_from_this(), req](ApiReply r) {
                net::post(self->stream_.get_executor(), [self, req, r = std::move(r)]() mutable {
                    self->Write(*req, {r.status, std::move(r.body), kJson, r.uid});
                });
            })) {
            return;
        }
        auto& pool = HttpServer::Impl::Writes(*req) ? server_.writers_ : server_.workers_;
        net::post(pool, [self = this->shared_from_this(), req] {
            Answer answer;
            try {
                answer = self->server_.Route(*req);
            } catch (const std::exception&) {
                answer = Error(500, "internal error");
            }
            net::post(self->stream_.get_executor(), [self, req, answer = std::move(answer)]() mutable {
                self->Write(*req, std::move(answer));
            });
        });
    }

    void Write(const Request& req, Answer answer) {
        const std::string_view path = PathOf(req);
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - started_).count();
        server_.metrics_.Request(Metrics::RouteOf(path), answer.status, seconds);
        if (answer.status >= 500) server_.metrics_.Error("internal");
        // Never the body, the query or any header: they carry tokens and guest ids.
        char tail[64];
        std::snprintf(tail, sizeof tail, " %d %.1fms uid=%lld", answer.status, seconds * 1000,
                      static_cast<long long>(answer.uid));
        RequestLog::Line(peer_, requestId_, std::string(req.method_string()) + " " + LoggablePath(path) + tail);

        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(answer.status),
                                                                         req.version());
        res->set(http::field::content_type, answer.contentType);
        res->set("X-Request-Id", requestId_);
        const bool keep = req.keep_alive() && !server_.draining_;
        res->keep_alive(keep);
        res->body() = std::move(answer.body);
        res->prepare_payload();
        Send(res, keep);
    }

    void Refuse(int status, std::string_view msg) {
        busy_ = true;
        Answer a = Error(status, msg);
        RequestLog::Line(peer_, requestId_.empty() ? "-" : requestId_,
                          "refused: " + std::to_string(status) + " " + std::string(msg));
        auto res = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(status), 11);
        res->set(http::field::content_type, a.contentType);
        res->keep_alive(false);
        res->body() = std::move(a.body);
        res->prepare_payload();
        Send(res, false, true);
    }

    void Send(std::shared_ptr<http::response<http::string_body>> res, bool keep, bool linger = false) {
        Lowest().expires_after(Seconds(o_.writeSeconds));
        http::async_write(stream_, *res,
                          [self = this->shared_from_this(), res, keep, linger](beast::error_code ec, size_t) {
                              if (ec) return self->Close();
                              if (keep) return self->ReadHeader();
                              if (linger) return self->Linger();
                              self->Shutdown();
                          });
    }

    void Shutdown() {
        if constexpr (kTls) {
            Lowest().expires_after(std::chrono::seconds(2));
            stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->Close(); });
        } else {
            beast::error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
            Close();
        }
    }

    /// Half-closes and drops what still arrives, up to a time and byte bound, then closes.
    void Linger() {
        if constexpr (!kTls) {
            beast::error_code ec;
            Lowest().socket().shutdown(tcp::socket::shutdown_send, ec);
        }
        Lowest().expires_after(Seconds(kLingerSeconds));
        LingerRead();
    }
    void LingerRead() {
        auto chunk = std::make_shared<std::array<char, 16384>>();
        Lowest().async_read_some(net::buffer(*chunk), [self = this->shared_from_this(), chunk](beast::error_code ec,
                                                                                               size_t n) {
            self->lingered_ += n;
            if (ec || self->lingered_ > kLingerBytes) return self->Close();
            self->LingerRead();
        });
    }

    void Close() {
        beast::error_code ec;
        Lowest().socket().close(ec);
    }

    HttpServer::Impl& server_;
    const HttpOptions& o_;
    Stream stream_;
    std::string peer_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::string requestId_;
    SteadyClock::time_point started_;
    size_t lingered_ = 0;
    bool first_ = true;  // no request seen yet
    bool busy_ = false;  // a request is being read or answered
};

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    return a == 127 && b < 256 && c < 256 && d < 256;
}

HttpServer::Impl::Impl(GameApi& api, Store& store, HttpOptions options)
    : api_(api),
      store_(store),
      o_(WithDefaults(std::move(options), store)),
      workers_(static_cast<size_t>(std::max(1, o_.threads))),
      writers_(static_cast<size_t>(std::max(1, o_.writeThreads))) {
    for (int i = 0; i < o_.ioThreads; ++i) {
        loops_.push_back(std::make_unique<net::io_context>(1));
        loopsBusy_.push_back(net::make_work_guard(*loops_.back()));
    }
    if (!o_.tlsCert.empty() || !o_.tlsKey.empty()) {
        if (o_.tlsCert.empty() || o_.tlsKey.empty()) throw std::runtime_error("--tls-cert and --tls-key go together");
        try {
            ssl_.emplace(net::ssl::context::tls_server);
            ssl_->set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                              net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                              net::ssl::context::no_tlsv1_1);
            ssl_->use_certificate_chain_file(o_.tlsCert);
            ssl_->use_private_key_file(o_.tlsKey, net::ssl::context::pem);
        } catch (const std::exception&) {
            throw std::runtime_error("cannot load the TLS certificate or key");
        }
    }
}

bool HttpServer::Impl::WithoutWaiting(const Request& req, std::function<void(ApiReply)> done) {
    if (req.method() != http::verb::post) return false;
    const std::string_view path = PathOf(req);
    const bool save = path == "/quilmark/users/data/save";
    if (!save && path != "/quilmark/users/lobby") return false;
    const auto header = req[http::field::authorization];
    const std::string_view authorization(header.data(), header.size());
    {
        std::lock_guard lock(owedMutex_);
        ++owed_;
    }
    auto finished = [this] {
        std::lock_guard lock(owedMutex_);
        if (--owed_ == 0) owedDone_.notify_all();
    };
    auto answer = [done = std::move(done), finished](ApiReply r) {
        done(std::move(r));
        finished();
    };
    bool taken = false;
    try {
        taken = save ? api_.HandleSaveWithoutWaiting(authorization, req.body(), std::move(answer))
                     : api_.HandleLobbyWithoutWaiting(authorization, req.body(), std::move(answer));
    } catch (const std::exception&) {
        taken = false;  // nothing was handed out: a worker answers it
    }
    if (!taken) finished();
    return taken;
}

HttpServer::Impl::~Impl() {
    {
        // Answers still to come from the store post to the network threads' contexts.
        std::unique_lock lock(owedMutex_);
        owedDone_.wait(lock, [this] { return owed_ == 0; });
    }
    destroying_ = true;
    workers_.stop();
    writers_.stop();
    workers_.join();
    writers_.join();
}

void HttpServer::Impl::Register(SessionBase* s, std::weak_ptr<SessionBase> w) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.emplace(s, std::move(w));
}

void HttpServer::Impl::Unregister(SessionBase* s) {
    bool drained = false;
    {
        std::lock_guard lock(sessionsMutex_);
        sessions_.erase(s);
        drained = sessions_.empty() && draining_;
    }
    if (drained && !destroying_) {
        net::post(io_, [this] { drainTimer_.cancel(); });
    }
}

int HttpServer::Impl::Bind() {
    const std::string where = o_.host + ":" + std::to_string(o_.port);
    try {
        net::ip::address address =
            o_.host == "localhost" ? net::ip::make_address("127.0.0.1") : net::ip::make_address(o_.host);
        tcp::endpoint endpoint(address, static_cast<unsigned short>(o_.port));
        acceptor_.open(endpoint.protocol());
        acceptor_.set_option(net::socket_base::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(o_.backlog);
        o_.port = acceptor_.local_endpoint().port();
    } catch (const std::exception& e) {
        throw std::runtime_error("cannot listen on " + where + ": " + e.what());
    }
    return o_.port;
}

template <class Stream>
void HttpServer::Impl::StartSession(tcp::socket socket) {
    beast::error_code ec;
    socket.set_option(tcp::no_delay(true), ec);
    auto peer = socket.remote_endpoint(ec);
    std::string name = ec ? std::string("-") : peer.address().to_string() + ":" + std::to_string(peer.port());
    std::make_shared<Session<Stream>>(*this, std::move(socket), std::move(name))->Start();
}

void HttpServer::Impl::Accept() {
    net::io_context& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
        if (ec) {
            // Out of descriptors or similar: try again shortly instead of spinning.
            metrics_.Error("accept");
            acceptRetry_.expires_after(std::chrono::milliseconds(50));
            acceptRetry_.async_wait([this](beast::error_code e) {
                if (!e && !draining_) Accept();
            });
            return;
        }
        if (metrics_.OpenConnections() >= o_.maxConnections) {
            metrics_.Error("refused");
            beast::error_code ignored;
            const auto peer = socket.remote_endpoint(ignored);
            RequestLog::Line(ignored ? "-" : peer.address().to_string() + ":" + std::to_string(peer.port()), "-",
                             "refused: " + std::to_string(o_.maxConnections) + " connections open");
            socket.close(ignored);
        } else if (ssl_) {
            StartSession<beast::ssl_stream<beast::tcp_stream>>(std::move(socket));
        } else {
            StartSession<beast::tcp_stream>(std::move(socket));
        }
        Accept();
    });
}

bool HttpServer::Impl::Run() {
    running_ = true;
    Accept();
    std::vector<std::thread> threads;
    for (auto& loop : loops_) threads.emplace_back([&loop] { loop->run(); });
    io_.run();  // returns when drained (or stopped)
    loopsBusy_.clear();
    for (auto& t : threads) t.join();
    workers_.join();
    writers_.join();
    running_ = false;
    return true;
}

void HttpServer::Impl::Stop() {
    net::post(io_, [this] {
        if (draining_.exchange(true)) return;
        RequestLog::Line("-", "-", "draining");
        beast::error_code ec;
        acceptor_.close(ec);
        acceptRetry_.cancel();
        std::vector<std::shared_ptr<SessionBase>> live;
        {
            std::lock_guard lock(sessionsMutex_);
            for (auto& [raw, weak] : sessions_) {
                if (auto s = weak.lock()) live.push_back(std::move(s));
            }
        }
        for (auto& s : live) s->CloseIfIdle();
        const bool idle = live.empty();
        live.clear();
        drainTimer_.expires_after(Seconds(o_.drainSeconds));
        drainTimer_.async_wait([this](beast::error_code e) {
            if (e) return;
            RequestLog::Line("-", "-", "drain time-out: closing the requests still open");
            io_.stop();
            for (auto& loop : loops_) loop->stop();
        });
        if (idle) drainTimer_.cancel();
    });
}

bool HttpServer::Impl::NeedsDatabase(const Request& req) {
    const std::string_view path = PathOf(req);
    if (req.method() == http::verb::post) return path != "/quilmark/time";
    return path == "/readyz" || path == "/healthz";
}

bool HttpServer::Impl::Writes(const Request& req) {
    const std::string_view path = PathOf(req);
    return req.method() == http::verb::post && path != "/quilmark/users/lobby" && path != "/quilmark/version";
}

Answer HttpServer::Impl::Route(const Request& req) {
    const std::string_view path = PathOf(req);
    const bool get = req.method() == http::verb::get;
    if (path.substr(0, kApiBase.size()) == kApiBase && GameApi::IsOperation(path.substr(kApiBase.size()))) {
        if (req.method() != http::verb::post) return Error(404, "not found");
        const auto authorization = req[http::field::authorization];
        ApiReply r = api_.Handle(path.substr(kApiBase.size()),
                                 std::string_view(authorization.data(), authorization.size()), req.body());
        return {r.status, std::move(r.body), kJson, r.uid};
    }
    if (!get) return Error(404, "not found");
    namespace fs = std::filesystem;
    // Only these two fixed shapes map onto files, so no request path can reach outside the
    // content directory.
    if (std::string version = SpecVersionOf(path); !version.empty()) {
        if (o_.contentDir.empty()) return Error(404, "not found");
        return ServeFile(fs::path(o_.contentDir) / "quilmark" / "prod" / ("quilmark-spec-" + version + ".json"), kJson);
    }
    if (path == kTitlePath) {
        if (o_.contentDir.empty()) return Error(404, "not found");
        return ServeFile(fs::path(o_.contentDir) / "images" / "quilmark" / "title1591325240815.jpeg", "image/jpeg");
    }
    if (path == "/livez") return {200, base::ToJson(EmptyResponse{200, "ok", {}}), kJson, 0};
    if (path == "/readyz" || path == "/healthz") {
        if (draining_) return Error(503, "shutting down");
        try {
            store_.LoadSettings();
            return {200, base::ToJson(EmptyResponse{200, "ok", {}}), kJson, 0};
        } catch (const std::exception&) {
            return Error(503, "storage unavailable");
        }
    }
    if (path == "/metrics") {
        StoreStats stats;
        try {
            stats = store_.Stats();
        } catch (const std::exception&) {
        }
        return {200, metrics_.Text(stats), "text/plain; version=0.0.4", 0};
    }
    return Error(404, "not found");
}

HttpServer::HttpServer(GameApi& api, Store& store, HttpOptions options)
    : impl_(std::make_unique<Impl>(api, store, std::move(options))) {}

HttpServer::~HttpServer() = default;
int HttpServer::Bind() { return impl_->Bind(); }
bool HttpServer::Run() { return impl_->Run(); }
void HttpServer::Stop() { impl_->Stop(); }
bool HttpServer::IsTls() const { return impl_->ssl_.has_value(); }
bool HttpServer::IsRunning() const { return impl_->running_; }

}  // namespace server
