/*
 * Takes HTTP requests on a local port, counts them by path, and either answers with a fault that
 * was set or fetches the real answer from the upstream port. The server runs on its own thread
 * while the test sets faults and reads counts, so the rules, the counts and the stop flag share
 * one mutex. A request copies its rule under that lock and then works without it, so a slow or
 * hanging answer does not hold up the others.
 */
#include "FaultProxy.h"

#include <chrono>

namespace faults {

namespace {

// The length is checked first because the subtraction would wrap round for a text shorter than the
// ending. An empty ending matches every path.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr auto HANG_LIMIT = std::chrono::seconds(60);  // a hang still ends, for a test gone wrong

}  // namespace

FaultProxy::FaultProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
    auto handle = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    server_.Get(".*", handle);
    server_.Post(".*", handle);
    server_.set_keep_alive_max_count(1);  // no idle connections for stop() to wait out
    // Binding comes before the thread starts, so the port is known by the time the constructor
    // returns and Host() can be used.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order matters: hanging handlers are woken first, then the server is stopped, and the thread
// is joined last. Stopping first would leave the join waiting for a hanging handler up to its
// limit.
FaultProxy::~FaultProxy() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    thread_.join();
}

void FaultProxy::SetFault(const std::string& pathEnd, Fault fault, std::string body) {
    std::lock_guard lock(mutex_);
    // A second fault for the same ending replaces the first, body included.
    faults_[pathEnd] = {fault, std::move(body)};
}

// Requests already being handled keep the rule they copied, so one that hangs goes on hanging.
void FaultProxy::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

int FaultProxy::Seen(const std::string& pathEnd) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [path, count] : seen_) {
        // Different paths with the same ending are added together.
        if (EndsWith(path, pathEnd)) n += count;
    }
    return n;
}

void FaultProxy::Handle(const httplib::Request& req, httplib::Response& res) {
    Fault fault = Fault::Pass;
    std::string body;
    {
        std::lock_guard lock(mutex_);
        // The count goes up before any fault acts, so a request that hangs is already visible to
        // Seen().
        seen_[req.path] += 1;
        for (const auto& [end, rule] : faults_) {
            // The loop does not stop at a match, so when several endings fit, the last in key
            // order wins: "users/lobby" beats "lobby".
            if (EndsWith(req.path, end)) std::tie(fault, body) = rule;
        }
    }
    switch (fault) {
        case Fault::Status500:
            res.status = 500;
            res.set_content(R"({"error":"internal"})", "application/json");
            return;
        case Fault::Html:
            res.set_content("<html><body><h1>502 Bad Gateway</h1></body></html>", "text/html");
            return;
        case Fault::Empty200:
            res.set_content("", "application/json");
            return;
        case Fault::WrongTypes:
            res.set_content(R"({"code":"200","msg":7,"data":[1,2,3]})", "application/json");
            return;
        case Fault::Body:
            res.set_content(body, "application/json");
            return;
        case Fault::Hang: {
            std::unique_lock lock(mutex_);
            // The wait gives up the mutex, so other requests and SetFault can go on meanwhile. If
            // the proxy has already stopped, it returns at once.
            stopping_.wait_for(lock, HANG_LIMIT, [this] { return stopped_; });
            res.status = 503;
            return;
        }
        case Fault::Close:
            // Headers go out, then the connection ends before the promised body.
            res.set_content_provider(1000, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        // Unlike the replaced answers above, this one leaves the switch and goes on to the real
        // server.
        case Fault::Slow:
            std::this_thread::sleep_for(std::chrono::seconds(2));
            break;
        case Fault::Pass:
        case Fault::CutJson:
            break;
    }
    httplib::Client upstream("127.0.0.1", upstreamPort_);
    httplib::Headers headers;
    // Only these two headers are passed on; a request header that the real server comes to need
    // must be added here.
    for (const char* name : {"Authorization", "Content-Type"}) {
        if (req.has_header(name)) headers.emplace(name, req.get_header_value(name));
    }
    httplib::Result answer = req.method == "GET"
                                 ? upstream.Get(req.path, headers)
                                 : upstream.Post(req.path, headers, req.body, req.get_header_value("Content-Type"));
    // No answer at all, such as a refused connection, becomes a 502; error statuses from upstream
    // are passed on below.
    if (!answer) {
        res.status = 502;
        return;
    }
    res.status = answer->status;
    std::string content = answer->body;
    // The cut comes before the content is set, so the length header fits the shortened body: the
    // transfer is complete and only the JSON is broken.
    if (fault == Fault::CutJson) content.resize(content.size() / 2);
    res.set_content(content, answer->get_header_value("Content-Type"));
}

}  // namespace faults
