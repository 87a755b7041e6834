// The HTTP tier: routes the API under /quilmark/, serves the design data and title picture from
// the content directory, answers the operator endpoints (/livez, /readyz, /metrics) and writes
// one log line per request. Event-driven: a few network threads carry every connection, and the
// requests themselves (database work) run on a separate pool of workers.
#pragma once

#include <memory>
#include <string>

#include "server/GameApi.h"

namespace server {

struct HttpOptions {
    std::string host = "127.0.0.1";
    int port = 0;             // 0 = any free port
    std::string contentDir;   // empty = no content served
    std::string tlsCert;      // both set = HTTPS
    std::string tlsKey;
    int threads = 0;          // workers that run database reads; 0 = a quarter of the cores, at least 4
                              // (twice that when the database is across a connection)
    int writeThreads = 0;     // workers that run writes (each waits for its commit); 0 = 64
    int ioThreads = 0;        // network threads; 0 = a quarter of the cores (rounded up), at least 1
                              // (twice that when the database is across a connection)
    size_t maxBodyBytes = 1 << 20;   // holds for chunked bodies too
    size_t maxHeaderBytes = 16 << 10;
    int maxConnections = 10000;      // beyond it new connections are closed at once
    int backlog = 4096;
    double headerSeconds = 10;  // a whole request header (and the TLS handshake) must arrive within this
    double bodySeconds = 10;    // and then its whole body
    double idleSeconds = 5;     // a kept-alive connection may wait this long for its next request
    double writeSeconds = 10;
    double drainSeconds = 10;   // Stop() lets requests in flight finish for at most this long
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
    /// Serves until Stop() has drained; returns false when serving failed.
    bool Run();
    /// Safe from any thread, also before Run(): stops accepting, closes connections waiting for a
    /// request, lets requests in flight finish (at most drainSeconds) and makes Run() return.
    void Stop();
    bool IsTls() const;
    bool IsRunning() const;

    class Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace server
