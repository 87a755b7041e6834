/*
 * Drives an engine's curl transfers through one multi handle without blocking a frame.
 * ForCurrentEngine creates the transport and hooks Advance into the input phase; requests attach
 * their easy handles, and Advance moves them on, takes out the ended ones and passes each result
 * to HttpRequest::Finish. inFlight_ counts the attached handles, so adding or removing one must
 * always change it too.
 */
#include "net/HttpTransport.h"

#include <curl/curl.h>

#include <mutex>

#include "base/Debug.h"
#include "net/HttpRequest.h"

namespace net {

namespace {

struct MultiDeleter {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

std::weak_ptr<HttpTransport>& CurrentTransport() {
    static std::weak_ptr<HttpTransport> current;
    return current;
}

// curl's global set-up has to come before its other calls, and call_once keeps it to one run
// however many transports are created.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpTransport::Multi {
    std::unique_ptr<CURLM, MultiDeleter> handle;
};

HttpTransport::HttpTransport(Key) : multi_(std::make_unique<Multi>()) {
    GlobalInit();
    multi_->handle.reset(curl_multi_init());
    if (!multi_->handle) Debug::LogError("HttpTransport: libcurl could not create a multi handle");
}

HttpTransport::~HttpTransport() = default;

std::shared_ptr<HttpTransport> HttpTransport::Existing() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    std::shared_ptr<HttpTransport> t = CurrentTransport().lock();
    // Comparing the engine's address is not enough: a later engine could be allocated where an
    // ended one stood, so the old hook must also still exist.
    if (eng == nullptr || !t || t->engine_ != eng || !t->hooked_) return nullptr;
    return t;
}

std::shared_ptr<HttpTransport> HttpTransport::ForCurrentEngine() {
    if (auto t = Existing()) return t;
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (eng == nullptr) {
        Debug::LogError("HttpTransport: no engine is running");
        return nullptr;
    }
    auto t = std::make_shared<HttpTransport>(Key{});
    t->engine_ = eng;
    t->hooked_ = true;
    // The hook owns the transport: it lives as long as the engine keeps calling it. Requests
    // hold it too, so a request never outlives the multi handle it may be attached to.
    struct HookOwner {
        std::shared_ptr<HttpTransport> transport;
        ~HookOwner() {
            if (transport) transport->hooked_ = false;
        }
    };
    // Shared because the hook function may be copied: hooked_ turns false only when the last copy
    // is gone, not when a temporary one dies.
    auto owner = std::make_shared<HookOwner>();
    owner->transport = t;
    eng->AddFrameHook(engine::FramePhase::Input, [owner] { owner->transport->Advance(); });
    CurrentTransport() = t;
    return t;
}

bool HttpTransport::Attach(void* easy) {
    if (!multi_->handle) return false;
    if (curl_multi_add_handle(multi_->handle.get(), static_cast<CURL*>(easy)) != CURLM_OK) return false;
    ++inFlight_;
    return true;
}

void HttpTransport::Detach(void* easy) {
    if (!multi_->handle) return;
    curl_multi_remove_handle(multi_->handle.get(), static_cast<CURL*>(easy));
    --inFlight_;
}

void HttpTransport::Advance() {
    if (!multi_->handle || inFlight_ == 0) return;
    int running = 0;
    curl_multi_perform(multi_->handle.get(), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_->handle.get(), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        // Copied now because msg does not survive the curl_multi_remove_handle below.
        const CURLcode result = msg->data.result;
        char* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Removed and counted down before Finish, which clears the request's attached flag, so its
        // destructor does not lower inFlight_ a second time.
        curl_multi_remove_handle(multi_->handle.get(), easy);
        --inFlight_;
        // The private pointer is the request that attached the handle; it detaches itself in its
        // destructor, so a handle still in the multi always has a live request.
        if (auto* request = reinterpret_cast<HttpRequest*>(priv)) request->Finish(static_cast<int>(result), status);
    }
}

void HttpTransport::WaitForActivity(double maxSeconds) {
    if (!multi_->handle || inFlight_ == 0) return;
    // Rounds to the nearest millisecond: 0.0166 s becomes 17. Zero or negative seconds give 0, a
    // poll that returns at once.
    const int ms = maxSeconds <= 0 ? 0 : static_cast<int>(maxSeconds * 1000.0 + 0.5);
    int numfds = 0;
    curl_multi_poll(multi_->handle.get(), nullptr, 0, ms, &numfds);
    Advance();
}

}  // namespace net
