/*
 * Keeps request and error counts in memory, renders them in the Prometheus text format and writes
 * log lines to standard output. RouteOf turns a path into an index into kRoutes; Request uses such
 * an index to pick a slot in routes_, and Text uses it again to print the route's name. One mutex
 * guards routes_ and errors_, while the connection counts are loaded without relying on it.
 * Database figures are passed in by the caller of Text. RequestLog shares no state with the
 * counters.
 */
#include "server/Metrics.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "server/Store.h"

namespace server {

// The order of kRoutes matters: 0 to 7 are exact names below the API prefix, 8 is everything under
// prod/, 9 is images, 10 to 13 are exact top-level names, and the last entry catches the rest.
// Adding a route means moving these constants too. Unknown paths share one index, so they cannot
// add new label values.
size_t Metrics::RouteOf(std::string_view path) {
    constexpr std::string_view kApi = "/quilmark/";
    if (path.substr(0, kApi.size()) == kApi) {
        std::string_view op = path.substr(kApi.size());
        for (size_t i = 0; i < 8; ++i) {
            if (kRoutes[i] == op) return i;
        }
        if (op.substr(0, 5) == "prod/") return 8;
    }
    if (path.substr(0, 8) == "/images/") return 9;
    for (size_t i = 10; i < 14; ++i) {
        // The size check comes first and guarantees at least one character, so substr(1) cannot
        // throw. It skips the first character, the slash.
        if (path.size() == kRoutes[i].size() + 1 && path.substr(1) == kRoutes[i]) return i;
    }
    return kRoutes.size() - 1;
}

void Metrics::Request(size_t route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    // An index out of range is counted under the last route instead of reaching past the array.
    Route& r = routes_[route < routes_.size() ? route : routes_.size() - 1];
    ++r.byStatus[status];
    size_t b = 0;
    while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
    // Slots hold separate counts, not running totals. A duration equal to a bound stays in that
    // bound's slot: with bounds 0.1 and 0.5, 0.1 goes to slot 0, 0.3 to slot 1 and 2.0 to slot 2,
    // the extra slot past the last bound.
    ++r.buckets[b];
    r.sum += seconds;
    ++r.count;
}

void Metrics::Error(std::string_view kind) {
    std::lock_guard lock(mutex_);
    auto it = errors_.find(kind);
    // The string is built only when a kind is first seen; later errors of that kind just raise the
    // count.
    if (it == errors_.end()) it = errors_.emplace(std::string(kind), 0).first;
    ++it->second;
}

std::string Metrics::Text(const StoreStats& store) const {
    std::string out;
    // Shared by all add calls. snprintf cuts the text at 255 characters, so one call must stay
    // below that or it loses its end, newline included.
    char line[256];
    auto add = [&](const char* fmt, auto... args) {
        std::snprintf(line, sizeof line, fmt, args...);
        out += line;
    };
    // Held until the text is complete, so a route's buckets, sum and count agree; Request and
    // Error wait meanwhile.
    std::lock_guard lock(mutex_);
    out += "# HELP varnhold_http_requests_total Requests answered, by route and HTTP status.\n"
           "# TYPE varnhold_http_requests_total counter\n";
    for (size_t i = 0; i < routes_.size(); ++i) {
        for (const auto& [status, n] : routes_[i].byStatus) {
            add("varnhold_http_requests_total{route=\"%.*s\",status=\"%d\"} %llu\n", static_cast<int>(kRoutes[i].size()),
                kRoutes[i].data(), status, static_cast<unsigned long long>(n));
        }
    }
    out += "# HELP varnhold_http_request_duration_seconds Time from a complete request header to the answer.\n"
           "# TYPE varnhold_http_request_duration_seconds histogram\n";
    for (size_t i = 0; i < routes_.size(); ++i) {
        const Route& r = routes_[i];
        if (r.count == 0) continue;
        const int n = static_cast<int>(kRoutes[i].size());
        uint64_t cumulative = 0;
        for (size_t b = 0; b <= kBuckets.size(); ++b) {
            // Prometheus buckets are cumulative: slots of 3, 2 and 1 print as 3, 5 and 6. The last
            // one, +Inf, equals r.count because Request raises one slot and the count under the
            // same lock.
            cumulative += r.buckets[b];
            if (b < kBuckets.size()) {
                add("varnhold_http_request_duration_seconds_bucket{route=\"%.*s\",le=\"%g\"} %llu\n", n,
                    kRoutes[i].data(), kBuckets[b], static_cast<unsigned long long>(cumulative));
            } else {
                add("varnhold_http_request_duration_seconds_bucket{route=\"%.*s\",le=\"+Inf\"} %llu\n", n,
                    kRoutes[i].data(), static_cast<unsigned long long>(cumulative));
            }
        }
        add("varnhold_http_request_duration_seconds_sum{route=\"%.*s\"} %.6f\n", n, kRoutes[i].data(), r.sum);
        add("varnhold_http_request_duration_seconds_count{route=\"%.*s\"} %llu\n", n, kRoutes[i].data(),
            static_cast<unsigned long long>(r.count));
    }
    out += "# HELP varnhold_errors_total Connections and requests that failed, by kind.\n"
           "# TYPE varnhold_errors_total counter\n";
    for (const auto& [kind, n] : errors_) {
        add("varnhold_errors_total{kind=\"%s\"} %llu\n", kind.c_str(), static_cast<unsigned long long>(n));
    }
    add("# HELP varnhold_open_connections Client connections open now.\n# TYPE varnhold_open_connections gauge\n"
        "varnhold_open_connections %lld\n",
        static_cast<long long>(open_.load()));
    add("# HELP varnhold_connections_total Client connections accepted.\n# TYPE varnhold_connections_total counter\n"
        "varnhold_connections_total %llu\n",
        static_cast<unsigned long long>(accepted_.load()));
    add("# HELP varnhold_db_pool_in_use Database connections busy now.\n# TYPE varnhold_db_pool_in_use gauge\n"
        "varnhold_db_pool_in_use %d\n",
        store.poolInUse);
    add("# HELP varnhold_db_pool_size Database connections the pool may open.\n# TYPE varnhold_db_pool_size gauge\n"
        "varnhold_db_pool_size %d\n",
        store.poolSize);
    // Dividing the sum by the count gives the average batch: 12 writes in 3 commits means 4 per
    // transaction.
    add("# HELP varnhold_group_commit_writes Writes committed together in one transaction.\n"
        "# TYPE varnhold_group_commit_writes summary\n"
        "varnhold_group_commit_writes_sum %llu\nvarnhold_group_commit_writes_count %llu\n",
        static_cast<unsigned long long>(store.groupedWrites), static_cast<unsigned long long>(store.groupCommits));
    return out;
}

void RequestLog::Line(std::string_view client, std::string_view requestId, std::string_view text) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // gmtime_r takes the C library's time-zone lock: format each second once per thread.
    thread_local std::time_t formatted = -1;
    thread_local char prefix[80];
    // The start value of -1 makes a thread's first line fill the prefix. Later lines in the same
    // second reuse it and add only their own milliseconds.
    if (seconds != formatted) {
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        formatted = seconds;
    }
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%s.%03dZ", prefix, static_cast<int>(ms));
    std::string line;
    // 64 covers the 24-character stamp, the separators and the dashes for empty fields, so the
    // appends below need no reallocation.
    line.reserve(64 + client.size() + requestId.size() + text.size());
    line += stamp;
    line += ' ';
    // A dash stands in for an empty value, so the fields keep their positions.
    line += client.empty() ? "-" : client;
    line += " req=";
    line += requestId.empty() ? "-" : requestId;
    line += ' ';
    line += text;
    line += '\n';
    // One write per line: lines from many threads never interleave, and each is out at once.
    size_t done = 0;
    // write may take only part of the line, so done moves past what was accepted and the loop
    // sends the rest.
    while (done < line.size()) {
        ssize_t n = ::write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // On any error but an interrupted call the rest of the line is dropped and the caller is
        // not told.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace server
