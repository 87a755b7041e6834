/*
 * Runs one HTTP exchange from set-up to result. Send checks the address, offers the request to the
 * process-wide tap, and only then builds a curl easy handle and attaches it to the engine's
 * transport. curl appends the body to response_ as it arrives and the transport calls Finish at
 * the end, while a request the tap took is ended through Deliver. Headers and body must be set
 * before Send.
 */
#include "net/HttpRequest.h"

#include <curl/curl.h>

#include "base/Debug.h"
#include "net/HttpTransport.h"
#include "net/UrlPolicy.h"

namespace net {

namespace {

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// curl hands over the body in pieces, so each one is appended. Returning anything but size * count
// would make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

HttpTap*& Tap() {
    static HttpTap* tap = nullptr;
    return tap;
}

}  // namespace

struct HttpRequest::Handles {
    std::unique_ptr<CURL, EasyDeleter> easy;
    std::unique_ptr<curl_slist, ListDeleter> headers;
    char errorText[CURL_ERROR_SIZE] = {};
    bool attached = false;  // in the transport's multi handle and not ended
};

namespace {
HttpRequest::Timeouts& Limits() {
    static HttpRequest::Timeouts limits;
    return limits;
}
}  // namespace

void HttpRequest::SetTimeouts(Timeouts timeouts) { Limits() = timeouts; }
HttpRequest::Timeouts HttpRequest::CurrentTimeouts() { return Limits(); }

HttpRequest::HttpRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}

HttpRequest::~HttpRequest() {
    if (HttpTap* tap = Tap()) tap->Forget(*this);
    // curl wants an easy handle out of its multi handle before cleanup, so this must happen before
    // the members are destroyed. After Finish, attached is false and nothing is detached twice.
    if (handles_ && handles_->attached && transport_) transport_->Detach(handles_->easy.get());
}

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::SetBody(std::string body) {
    body_ = std::move(body);
    hasBody_ = true;
}

void HttpRequest::Fail(std::string error) {
    done_ = true;
    networkError_ = true;
    status_ = 0;
    error_ = std::move(error);
}

void HttpRequest::Send() {
    // handles_ marks a transfer that was set up, done_ a request that ended without one, such as a
    // refused address.
    if (handles_ || done_) {
        Debug::LogError("HttpRequest::Send: a request is sent once; make a new one for " + url_);
        return;
    }
    if (auto refusal = RefusalReason(url_)) {
        Fail(*refusal);
        return;
    }
    if (HttpTap* tap = Tap(); tap != nullptr && tap->Take(*this)) return;
    transport_ = HttpTransport::ForCurrentEngine();
    handles_ = std::make_unique<Handles>();
    handles_->easy.reset(curl_easy_init());
    CURL* c = handles_->easy.get();
    if (transport_ == nullptr || c == nullptr) {
        Fail("no HTTP transport");
        return;
    }
    curl_easy_setopt(c, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    const Timeouts limits = CurrentTimeouts();
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalMs);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // No redirects: a redirect could lead a plain-HTTP request off this machine.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handles_->errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &response_);
    // HttpTransport::Advance reads this pointer back to find the request to finish. The request
    // can be neither copied nor moved, so its address holds until the destructor detaches it.
    curl_easy_setopt(c, CURLOPT_PRIVATE, static_cast<void*>(this));
    if (method_ == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        // CUSTOMREQUEST changes only the verb, while CURLOPT_POST makes curl upload a body: a PUT
        // with body "{}" goes out as PUT with 2 bytes. The explicit size lets a body contain NUL
        // bytes.
        if (method_ != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method_.c_str());
        // body_ lives as long as this request, which outlives the transfer (POSTFIELDS copies nothing).
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, hasBody_ ? body_.data() : "");
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(hasBody_ ? body_.size() : 0));
    }
    curl_slist* list = nullptr;
    for (const auto& [name, value] : headers_) {
        const std::string line = name + ": " + value;
        // A failed append returns null and leaves the old list intact, so list is replaced only on
        // success and can still be freed.
        curl_slist* next = curl_slist_append(list, line.c_str());
        if (next == nullptr) break;
        list = next;
    }
    // Without this curl would add "Expect: 100-continue" to larger bodies and wait for it.
    if (curl_slist* next = curl_slist_append(list, "Expect:")) list = next;
    // curl does not copy the list, so it has to stay alive with the easy handle.
    handles_->headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    if (!transport_->Attach(c)) {
        Fail("the HTTP transport refused the request");
        return;
    }
    handles_->attached = true;
}

// The transport has already removed the handle here. A 404 is a completed transfer: networkError_
// stays false and error_ becomes "HTTP/1.1 404". A timeout sets networkError_ and takes curl's
// detailed text, or its general one if the buffer is empty.
void HttpRequest::Finish(int curlCode, long status) {
    handles_->attached = false;
    done_ = true;
    status_ = status;
    if (curlCode != CURLE_OK) {
        networkError_ = true;
        error_ = handles_->errorText[0] != '\0' ? std::string(handles_->errorText)
                                                : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    } else if (status >= 400) {
        error_ = "HTTP/1.1 " + std::to_string(status);
    }
    if (HttpTap* tap = Tap()) tap->Answered(*this);
}

void HttpRequest::SetTap(HttpTap* tap) { Tap() = tap; }

void HttpRequest::Deliver(long status, bool networkError, std::string error, std::string body) {
    done_ = true;
    status_ = status;
    networkError_ = networkError;
    error_ = std::move(error);
    response_ = std::move(body);
}

}  // namespace net
