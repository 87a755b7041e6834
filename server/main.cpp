// varnhold-server: the game API and content host, or an admin command on its database.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/Admin.h"
#include "server/HttpServer.h"

namespace {

const char* kUsage =
    "usage: varnhold-server --db sqlite:PATH|postgresql://... [--listen HOST:PORT] [--content-dir DIR]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--forbidden-words FILE] [--threads N]\n"
    "                       [--write-threads N] [--io-threads N] [--max-connections N]\n"
    "       varnhold-server admin COMMAND ...   (varnhold-server admin for the list)\n"
    "The database URL may come from the environment variable " VARNHOLD_DB_ENV " instead of --db,\n"
    "which keeps a password out of the process list.\n";

struct Options {
    // The one HTTP default set here; the others come from HttpOptions itself.
    Options() { http.port = 8080; }
    server::HttpOptions http;
    std::string db;
    std::string words = VARNHOLD_FORBIDDEN_WORDS;
};

// Splits at the last colon, so the colons of an IPv6 host survive: "[::1]:8080" gives host "::1"
// and port 8080. Host and port must both be present, so ":8080" is refused.
bool SplitListen(const std::string& text, server::HttpOptions& http) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string port = text.substr(colon + 1);
    // Digits only and at most five of them, so stoi can neither throw nor overflow: "99999" still
    // parses and is then turned down by the 65535 check.
    if (host.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) return false;
    http.host = host;
    http.port = std::stoi(port);
    return http.port <= 65535;
}

// Reads the arguments as flag and value pairs; a repeated flag keeps its last value. False makes
// main print the usage text and exit with 2.
bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Every option takes a value, so a flag in last place fails here before its name is even
        // looked at.
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
        // Parses `v` within low to high and names the bad flag on stderr; `into` keeps its old
        // value on failure.
        auto number = [&](int low, int high, int& into) {
            int64_t n = 0;
            if (!server::ParseCount(v, low, high, n)) {
                std::cerr << a << ": expected a whole number from " << low << " to " << high << ", got \"" << v
                          << "\"\n";
                return false;
            }
            into = static_cast<int>(n);
            return true;
        };
        if (a == "--listen") {
            if (!SplitListen(v, o.http)) return false;
        } else if (a == "--db") {
            o.db = v;
        } else if (a == "--content-dir") {
            o.http.contentDir = v;
        } else if (a == "--tls-cert") {
            o.http.tlsCert = v;
        } else if (a == "--tls-key") {
            o.http.tlsKey = v;
        } else if (a == "--forbidden-words") {
            o.words = v;
        } else if (a == "--threads") {
            if (!number(1, 1024, o.http.threads)) return false;
        } else if (a == "--write-threads") {
            if (!number(1, 1024, o.http.writeThreads)) return false;
        } else if (a == "--io-threads") {
            if (!number(1, 256, o.http.ioThreads)) return false;
        } else if (a == "--max-connections") {
            if (!number(1, 1000000, o.http.maxConnections)) return false;
        } else {
            return false;
        }
    }
    return true;
}

/// Idle and slow connections each hold a descriptor: allow as many as the hard limit does.
void RaiseDescriptorLimit(int wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    rlim_t target = static_cast<rlim_t>(wanted);
    // The soft limit can go no higher than the hard one without privileges: with 1256 wanted and a
    // hard limit of 1100, the target becomes 1100.
    if (limit.rlim_max != RLIM_INFINITY && target > limit.rlim_max) target = limit.rlim_max;
    // Only ever raises the limit. A failed call is ignored, and the server then runs with the
    // limit it already had.
    if (limit.rlim_cur < target) {
        limit.rlim_cur = target;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int Serve(const Options& o) {
    // Beyond loopback both TLS files are needed; having just one of them is refused as well.
    if (!server::IsLoopbackHost(o.http.host) && (o.http.tlsCert.empty() || o.http.tlsKey.empty())) {
        std::cerr << "refusing plain HTTP on the non-loopback address " << o.http.host
                  << ": give --tls-cert and --tls-key\n";
        return 2;
    }
    // Leaves 256 descriptors on top of the client connections for whatever else the process opens.
    RaiseDescriptorLimit(o.http.maxConnections + 256);
    // Signals are taken by one thread with sigwait, so stopping runs outside a signal handler.
    // Blocked before any thread starts (the store has one), as threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Without this, writing to a connection the peer has closed could end the whole process; now
    // the write fails with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);

    // Declared before `api` and `http`, which are both given a reference to it, so it is destroyed
    // after them.
    auto store = server::OpenStore(o.db);
    server::GameApi api(*store, server::NicknamePolicy::FromFile(o.words));

    server::HttpServer http(api, *store, o.http);
    int port = http.Bind();
    // Puts back the brackets SplitListen removed, so that "::1" prints as "[::1]:8080" and the
    // port stays distinct.
    std::string host = o.http.host.find(':') != std::string::npos ? "[" + o.http.host + "]" : o.http.host;
    std::cout << "listening on " << (http.IsTls() ? "https" : "http") << "://" << host << ":" << port << std::endl;

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        http.Stop();  // queued for the server even when it has not started yet
    });
    bool ok = http.Run();
    // Wakes the waiter when serving ended on its own.
    kill(getpid(), SIGTERM);
    // If a real signal already ended the waiter, the extra SIGTERM merely stays pending, since it
    // is blocked here, and does not kill the process. The join must come before `http` and
    // `stopSignals` go out of scope, as the waiter uses both by reference.
    waiter.join();
    std::cout << "stopped" << std::endl;
    return ok ? 0 : 1;
}

}  // namespace

// Exit codes outside the admin branch: 0 after a clean stop, 1 when serving fails or an exception
// arrives here, 2 for unusable options.
int main(int argc, char** argv) {
    try {
        if (argc >= 2 && std::string(argv[1]) == "admin") {
            // With "admin" alone, argv + 2 equals argv + argc and RunAdmin gets an empty list.
            return server::RunAdmin(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        }
        Options options;
        if (!ParseOptions(argc, argv, options)) {
            std::cerr << kUsage;
            return 2;
        }
        // The environment is consulted only when --db gave nothing, so the flag wins over it.
        if (options.db.empty()) options.db = server::DatabaseUrlFromEnvironment();
        if (options.db.empty()) {
            std::cerr << "varnhold-server: no database: give --db URL or set " VARNHOLD_DB_ENV "\n" << kUsage;
            return 2;
        }
        return Serve(options);
    } catch (const std::exception& e) {
        std::cerr << "varnhold-server: " << e.what() << "\n";
        return 1;
    }
}
