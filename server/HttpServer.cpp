#include "server/HttpServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "base/Debug.h"
#include "server/Messages.h"

namespace server {

namespace {

constexpr std::string_view kApiBase = "/quilmark/";
constexpr const char* kJson = "application/json; charset=utf-8";

// Filled by the pre-routing hook and read by the logger, which cpp-httplib runs on the same pool
// thread right after the request; no request state outlives the request.
thread_local std::optional<std::chrono::steady_clock::time_point> t_started;
thread_local int64_t t_uid = 0;

/// The path as it may appear in a log: no control characters, bounded length.
std::string LoggablePath(const std::string& path) {
    std::string out;
    for (char c : path.substr(0, 200)) out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    if (path.size() > 200) out += "...";
    return out;
}

std::string StatusMessage(int status) {
    switch (status) {
        case 400: return "bad request";
        case 404: return "not found";
        case 405: return "method not allowed";
        case 413: return "request body larger than 1 MiB";
        case 414: return "request URI too long";
        default: return "error";
    }
}

void ServeFile(httplib::Response& res, const std::filesystem::path& file, const char* contentType) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        res.status = 404;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in) {
        res.status = 404;
        return;
    }
    res.status = 200;
    res.set_content(bytes.str(), contentType);
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    // 127.0.0.0/8, written as four decimal parts.
    unsigned a = 0, b = 0, c = 0, d = 0;
    char tail = 0;
    if (std::sscanf(host.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4) return false;
    return a == 127 && b < 256 && c < 256 && d < 256;
}

HttpServer::HttpServer(GameApi& api, Store& store, HttpOptions options)
    : api_(api), store_(store), options_(std::move(options)) {
    if (!options_.tlsCert.empty() || !options_.tlsKey.empty()) {
        if (options_.tlsCert.empty() || options_.tlsKey.empty()) {
            throw std::runtime_error("--tls-cert and --tls-key go together");
        }
        auto ssl = std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
        if (!ssl->is_valid()) throw std::runtime_error("cannot load the TLS certificate or key");
        http_ = std::move(ssl);
        tls_ = true;
    } else {
        http_ = std::make_unique<httplib::Server>();
    }
    const size_t threads = static_cast<size_t>(std::max(4, options_.threads));
    // cpp-httplib takes ownership of the queue it is handed.
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_->set_payload_max_length(options_.maxBodyBytes);
    http_->set_keep_alive_max_count(100000);
    http_->set_keep_alive_timeout(5);
    http_->set_read_timeout(10, 0);
    http_->set_write_timeout(10, 0);
    http_->set_tcp_nodelay(true);
    Routes();
}

HttpServer::~HttpServer() = default;

void HttpServer::Routes() {
    http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        t_started = std::chrono::steady_clock::now();
        t_uid = 0;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http_->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // Never the body, the query or any header: they carry tokens and guest ids.
        double ms = 0;
        if (t_started) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - *t_started).count();
        }
        char elapsed[32];
        std::snprintf(elapsed, sizeof elapsed, "%.1f", ms);
        Debug::Log(req.method + " " + LoggablePath(req.path) + " " + std::to_string(res.status) + " " + elapsed +
                   "ms uid=" + std::to_string(t_uid));
        t_started.reset();
        t_uid = 0;
    });
    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            res.set_content(GameApi::Error(res.status, StatusMessage(res.status)).body, kJson);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(GameApi::Error(500, "internal error").body, kJson);
    });

    auto api = [this](const httplib::Request& req, httplib::Response& res) {
        std::string_view path(req.path);
        path.remove_prefix(kApiBase.size());
        ApiReply reply = api_.Handle(path, req.get_header_value("Authorization"), req.body);
        t_uid = reply.uid;
        res.status = reply.status;
        res.set_content(reply.body, kJson);
    };
    for (const char* op : {"version", "time", "auth/login", "users/lobby", "users/data/save", "users/nickname/save",
                           "coupon", "rankings"}) {
        http_->Post(std::string(kApiBase) + op, api);
    }

    // Only these two fixed shapes map onto files, so no request path can reach outside the
    // content directory.
    http_->Get(R"(/quilmark/prod/quilmark-spec-([0-9]{1,9})\.json)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   if (options_.contentDir.empty()) return void(res.status = 404);
                   ServeFile(res,
                             std::filesystem::path(options_.contentDir) / "quilmark" / "prod" /
                                 ("quilmark-spec-" + req.matches[1].str() + ".json"),
                             kJson);
               });
    http_->Get("/images/quilmark/title1591325240815.jpeg", [this](const httplib::Request&, httplib::Response& res) {
        if (options_.contentDir.empty()) return void(res.status = 404);
        ServeFile(res, std::filesystem::path(options_.contentDir) / "images" / "quilmark" / "title1591325240815.jpeg",
                  "image/jpeg");
    });
    http_->Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
        try {
            store_.LoadSettings();
            res.status = 200;
            res.set_content(base::ToJson(EmptyResponse{200, "ok", {}}), kJson);
        } catch (const std::exception&) {
            res.status = 503;
            res.set_content(GameApi::Error(503, "storage unavailable").body, kJson);
        }
    });
}

int HttpServer::Bind() {
    if (options_.port == 0) {
        int port = http_->bind_to_any_port(options_.host);
        if (port <= 0) throw std::runtime_error("cannot listen on " + options_.host);
        options_.port = port;
    } else if (!http_->bind_to_port(options_.host, options_.port)) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    }
    return options_.port;
}

bool HttpServer::Run() { return http_->listen_after_bind(); }

void HttpServer::Stop() { http_->stop(); }

bool HttpServer::IsRunning() const { return http_->is_running(); }

}  // namespace server
