// Counters an operator scrapes from /metrics (Prometheus text format) and the request log on
// stdout. Both are shared by the network and worker threads.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

struct StoreStats;

class Metrics {
public:
    /// Routes are a fixed list so a client cannot grow the label set; anything else is "other".
    static constexpr std::array<std::string_view, 15> kRoutes = {
        "version", "time",  "auth/login", "users/lobby", "users/data/save", "users/nickname/save", "coupon",
        "rankings", "spec", "title",      "livez",       "readyz",          "healthz",             "metrics",
        "other"};
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1,    2.5,   10};

    /// Index into kRoutes for a request path.
    static size_t RouteOf(std::string_view path);

    void Request(size_t route, int status, double seconds);
    void ConnectionOpened() { ++open_; ++accepted_; }
    void ConnectionClosed() { --open_; }
    /// `kind`: a short fixed word ("timeout", "refused", "bad_request", "body_too_large", …).
    void Error(std::string_view kind);
    int64_t OpenConnections() const { return open_; }

    std::string Text(const StoreStats& store) const;

private:
    struct Route {
        std::map<int, uint64_t> byStatus;
        std::array<uint64_t, kBuckets.size() + 1> buckets{};  // the last is +Inf
        double sum = 0;
        uint64_t count = 0;
    };
    mutable std::mutex mutex_;
    std::array<Route, kRoutes.size()> routes_;
    std::map<std::string, uint64_t, std::less<>> errors_;
    std::atomic<int64_t> open_{0};
    std::atomic<uint64_t> accepted_{0};
};

/// One line per event on stdout: UTC time, client address, request id, then the text.
class RequestLog {
public:
    static void Line(std::string_view client, std::string_view requestId, std::string_view text);
};

}  // namespace server
