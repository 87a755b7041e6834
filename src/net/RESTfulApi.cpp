/*
 * Runs one HTTP request per routine and reports its outcome through the callback. The four verb
 * methods only pick the method name and whether there is a body; Send does the rest: it checks for
 * a network, sends, waits until the request is done and reports success or failure.
 */
#include "net/RESTfulApi.h"

#include <memory>

#include "base/Debug.h"
#include "engine/platform/Device.h"
#include "net/HttpRequest.h"

// The nullopt body means SetBody is never called; an empty string would still count as a body.
engine::Routine RESTfulApi::Get(std::string url, Token token, Callback callback) {
    return Send("GET", std::move(url), std::move(token), std::nullopt, std::move(callback));
}

engine::Routine RESTfulApi::Post(std::string url, Token token, std::string paramsJson, Callback callback) {
    return Send("POST", std::move(url), std::move(token), std::move(paramsJson), std::move(callback));
}

engine::Routine RESTfulApi::Put(std::string url, Token token, std::string paramsJson, Callback callback) {
    return Send("PUT", std::move(url), std::move(token), std::move(paramsJson), std::move(callback));
}

engine::Routine RESTfulApi::Delete(std::string url, Token token, std::string paramsJson, Callback callback) {
    return Send("DELETE", std::move(url), std::move(token), std::move(paramsJson), std::move(callback));
}

// The arguments are taken by value so that they live in the routine's frame; references to a
// caller's temporaries would dangle during the wait.
engine::Routine RESTfulApi::Send(std::string method, std::string url, Token token, std::optional<std::string> body,
                                 Callback callback) {
    if (engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) {
        if (callback) callback(false, std::to_string(ERROR_NOT_CONNECTED));
        co_return;
    }
    // Owned by this routine's frame: stopping the routine destroys it and abandons the transfer.
    auto request = std::make_unique<net::HttpRequest>(method, url);
    request->SetRequestHeader("Content-Type", "application/json");
    if (token) request->SetRequestHeader("Authorization", "Bearer " + *token);
    if (body) request->SetBody(std::move(*body));
    request->Send();
    // The lambda holds a bare pointer, so the frame must keep owning the request until the wait is
    // over.
    co_await engine::WaitUntil([r = request.get()] { return r->isDone(); });

    if (request->isNetworkError() || request->isHttpError()) {
        const std::string code = std::to_string(request->responseCode());
        if (method == "GET") {
            Debug::LogError("Error url : " + url + " error : " + request->error() + " code : " + code);
        } else {
            Debug::LogError("Error: " + request->error() + " " + code);
        }
        // The request is freed before the callback runs, so the code and the log text must be
        // taken from it first.
        request.reset();
        if (callback) callback(false, code);
        co_return;
    }
    std::string text = request->downloadedData();
    request.reset();
    if (callback) callback(true, std::move(text));
}
