// The HTTP tier: routes the API under /quilmark/, serves the design data and title picture from
// the content directory, bounds every request and writes one log line per request.
#pragma once

#include <memory>
#include <string>

#include "server/GameApi.h"

namespace httplib {
class Server;
}

namespace server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 0;             // 0 = any free port
    std::string contentDir;   // empty = no content served
    std::string tlsCert;      // both set = HTTPS
    std::string tlsKey;
    int threads = 128;        // each open connection holds one
    size_t maxBodyBytes = 1 << 20;
};

/// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);

class HttpServer {
public:
    /// Throws std::runtime_error when TLS files cannot be loaded.
    HttpServer(GameApi& api, Store& store, HttpOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds the listening socket; answers the port. Throws std::runtime_error on failure.
    int Bind();
    /// Serves until Stop(); returns false when serving failed.
    bool Run();
    /// Safe from any thread; Run() returns soon after.
    void Stop();
    bool IsTls() const { return tls_; }
    bool IsRunning() const;

private:
    void Routes();

    GameApi& api_;
    Store& store_;
    HttpOptions options_;
    bool tls_ = false;
    std::unique_ptr<httplib::Server> http_;
};

}  // namespace server
