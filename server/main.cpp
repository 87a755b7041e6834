// varnhold-server: the game API and content host, or an admin command on its database.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "server/Admin.h"
#include "server/HttpServer.h"

namespace {

const char* kUsage =
    "usage: varnhold-server [--listen HOST:PORT] [--db sqlite:PATH|postgresql://...] [--content-dir DIR]\n"
    "                       [--tls-cert FILE --tls-key FILE] [--forbidden-words FILE] [--threads N]\n"
    "       varnhold-server admin COMMAND ...   (varnhold-server admin for the list)\n";

struct Options {
    Options() { http.port = 8080; }
    server::HttpOptions http;
    std::string db = "sqlite:server.db";
    std::string words = VARNHOLD_FORBIDDEN_WORDS;
};

bool SplitListen(const std::string& text, server::HttpOptions& http) {
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    std::string host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string port = text.substr(colon + 1);
    if (host.empty() || port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5) return false;
    http.host = host;
    http.port = std::stoi(port);
    return http.port <= 65535;
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (i + 1 >= argc) return false;
        std::string v = argv[++i];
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
            o.http.threads = std::stoi(v);
        } else {
            return false;
        }
    }
    return true;
}

int Serve(const Options& o) {
    if (!server::IsLoopbackHost(o.http.host) && (o.http.tlsCert.empty() || o.http.tlsKey.empty())) {
        std::cerr << "refusing plain HTTP on the non-loopback address " << o.http.host
                  << ": give --tls-cert and --tls-key\n";
        return 2;
    }
    auto store = server::OpenStore(o.db);
    server::GameApi api(*store, server::NicknamePolicy::FromFile(o.words));

    // Signals are taken by one thread with sigwait, so stopping runs outside a signal handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    server::HttpServer http(api, *store, o.http);
    int port = http.Bind();
    std::string host = o.http.host.find(':') != std::string::npos ? "[" + o.http.host + "]" : o.http.host;
    std::cout << "listening on " << (http.IsTls() ? "https" : "http") << "://" << host << ":" << port << std::endl;

    std::atomic<bool> served{false};
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        // A signal that arrives before the accept loop runs would be lost by a single stop().
        while (!served) {
            http.Stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    bool ok = http.Run();
    served = true;
    // Wakes the waiter when serving ended on its own.
    kill(getpid(), SIGTERM);
    waiter.join();
    std::cout << "stopped" << std::endl;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 2 && std::string(argv[1]) == "admin") {
            return server::RunAdmin(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        }
        Options options;
        if (!ParseOptions(argc, argv, options)) {
            std::cerr << kUsage;
            return 2;
        }
        return Serve(options);
    } catch (const std::exception& e) {
        std::cerr << "varnhold-server: " << e.what() << "\n";
        return 1;
    }
}
