// One HTTP exchange on the engine's transport. The object owns its libcurl handle; destroying it
// abandons the transfer at once (a routine that owns it may be stopped at any wait).
//
//   auto request = std::make_unique<net::HttpRequest>("POST", url);
//   request->SetRequestHeader("Content-Type", "application/json");
//   request->SetBody(json);
//   request->Send();
//   co_await engine::WaitUntil([r = request.get()] { return r->isDone(); });
//   if (request->isHttpError() || request->isNetworkError()) ...
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {

class HttpTransport;
class HttpRequest;

/// Recording and replaying the network: the tap sees every request that is about to reach the
/// transport and every answer the transport delivers. A replay takes the requests itself (no
/// transfer starts) and ends them later with HttpRequest::Deliver.
class HttpTap {
public:
    virtual ~HttpTap() = default;
    /// True when the tap answers this request itself.
    virtual bool Take(HttpRequest& request) = 0;
    /// The transport ended a request the tap did not take.
    virtual void Answered(const HttpRequest& request) = 0;
    /// A request is destroyed (answered or abandoned).
    virtual void Forget(const HttpRequest& request) = 0;
};

class HttpRequest {
public:
    /// Limits of every transfer: a server that accepts and never answers ends as a network error.
    struct Timeouts {
        long connectMs = 5000;  // to make the connection
        long totalMs = 15000;   // for the whole exchange
    };
    /// The limits of transfers sent from now on (tests shorten them).
    static void SetTimeouts(Timeouts timeouts);
    static Timeouts CurrentTimeouts();

    /// `method` is "GET", "POST", "PUT" or "DELETE"; `url` a complete http(s) address.
    HttpRequest(std::string method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    /// Adds a header line; call before Send.
    void SetRequestHeader(std::string name, std::string value);
    /// The bytes uploaded raw; the request keeps them for the life of the transfer.
    void SetBody(std::string body);
    /// Starts the transfer on the current engine's transport. An address the client may not use
    /// (see UrlPolicy) ends the request at once as a network error; nothing is sent.
    void Send();

    /// True once the transfer has ended (or was refused).
    bool isDone() const { return done_; }
    /// HTTP status of the answer; 0 when no answer arrived.
    long responseCode() const { return status_; }
    /// Transport failure: no connection, name resolution, connection lost, refused address.
    bool isNetworkError() const { return done_ && networkError_; }
    /// An answer with status 400 or above.
    bool isHttpError() const { return done_ && !networkError_ && status_ >= 400; }
    /// A short text of what went wrong (empty on success).
    const std::string& error() const { return error_; }
    /// The whole answer body, bytes as received.
    const std::string& downloadedData() const { return response_; }

    const std::string& method() const { return method_; }
    const std::string& url() const { return url_; }
    const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return headers_; }

    /// The process-wide tap (not owned), or none.
    static void SetTap(HttpTap* tap);
    /// Ends a request that the tap took, as the transport would have.
    void Deliver(long status, bool networkError, std::string error, std::string body);

private:
    friend class HttpTransport;
    struct Handles;

    /// Called by the transport when libcurl reports the end of the transfer.
    void Finish(int curlCode, long status);
    void Fail(std::string error);

    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string body_;
    bool hasBody_ = false;
    std::string response_;
    std::string error_;
    long status_ = 0;
    bool done_ = false;
    bool networkError_ = false;
    std::unique_ptr<Handles> handles_;            // libcurl's handles while a transfer exists
    std::shared_ptr<HttpTransport> transport_;    // kept alive while this request may be attached
};

}  // namespace net
