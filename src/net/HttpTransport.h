// The engine's HTTP transport: one libcurl multi handle per running engine, advanced once per
// frame in the engine's input phase, never waiting for the network inside a frame.
//
// Requests attach themselves (HttpRequest::Send); the transport holds no request alive and
// delivers completion by flagging the request, which its routine sees at its next check.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/Engine.h"

namespace net {

class HttpRequest;

class HttpTransport : public std::enable_shared_from_this<HttpTransport> {
    struct Key {};

public:
    explicit HttpTransport(Key);
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    /// The transport of the running engine, created (and hooked into its frames) on first use.
    static std::shared_ptr<HttpTransport> ForCurrentEngine();
    /// The current engine's transport if one exists, else null (never creates one).
    static std::shared_ptr<HttpTransport> Existing();

    /// Transfers that have not ended.
    size_t InFlight() const { return inFlight_; }
    /// Moves every transfer on without waiting and flags the ended ones (the frame hook).
    void Advance();
    /// Sleeps until a transfer has something to do or `maxSeconds` passed, then advances. For
    /// fixed-step runs (headless client, tests) that must give the network real time between
    /// frames; never called inside a frame.
    void WaitForActivity(double maxSeconds);

private:
    friend class HttpRequest;
    struct Multi;

    /// Adds a prepared libcurl easy handle (CURL*); false when the multi handle refuses it.
    bool Attach(void* easy);
    /// Removes a handle that has not ended yet.
    void Detach(void* easy);

    std::unique_ptr<Multi> multi_;
    size_t inFlight_ = 0;
    engine::Engine* engine_ = nullptr;  // the engine whose frames advance this transport (not owned)
    bool hooked_ = false;               // the engine's frame hook still holds this transport
};

}  // namespace net
