// A misbehaving HTTP server in front of the real one: every request is passed on unchanged
// unless a fault is set for its path, in which case the answer is replaced by that fault.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

namespace faults {

enum class Fault {
    Pass,        // the real server's answer
    Status500,   // HTTP 500 with a JSON error body
    CutJson,     // the real answer cut in half
    Html,        // a proxy's HTML error page with status 200
    Empty200,    // status 200, no body
    WrongTypes,  // the answer's shape with every member of the wrong type
    Body,        // status 200 with the text given to SetFault
    Slow,        // the real answer, two seconds late
    Hang,        // accepts and never answers (until the proxy stops)
    Close,       // the connection is closed in the middle of the answer
};

class FaultProxy {
public:
    /// Listens on 127.0.0.1 (a free port) and passes requests on to `upstreamPort` there.
    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    /// "http://127.0.0.1:PORT"
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    /// Every request whose path ends with `pathEnd` gets `fault` (`body` for Fault::Body).
    void SetFault(const std::string& pathEnd, Fault fault, std::string body = {});
    void ClearFaults();
    /// Requests seen whose path ends with `pathEnd`, faulty or not.
    int Seen(const std::string& pathEnd);

private:
    void Handle(const httplib::Request& req, httplib::Response& res);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    int upstreamPort_;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::string, std::pair<Fault, std::string>> faults_;
    std::map<std::string, int> seen_;
};

}  // namespace faults
