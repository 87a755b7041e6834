// The client's one HTTP helper: a JSON request as a routine that the caller starts on a
// behaviour of its own, reporting (success, text) to an optional callback.
//
//   StartRoutine(RESTfulApi::Post(url, token, json, [](bool ok, std::string text) {
//       if (!ok) { int code = ParseCode(text); ... }   // "10001" offline, else the HTTP status
//   }));
//
// Remarks: the no-network report is delivered inside StartRoutine, before it returns. Stopping
// the routine (or destroying or deactivating its owner) abandons the request; the callback then
// never runs. The body of a successful answer is handed over unparsed, also when it is empty.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/routines/Routine.h"

class RESTfulApi {
public:
    /// Reported when the device has no network at all.
    static constexpr int ERROR_NOT_CONNECTED = 10001;

    /// (true, body) on success; (false, status code as decimal text) on failure.
    using Callback = std::function<void(bool success, std::string text)>;
    /// A bearer token, or nullopt for calls made before login (no Authorization header).
    using Token = std::optional<std::string>;

    static engine::Routine Get(std::string url, Token token, Callback callback = {});
    static engine::Routine Post(std::string url, Token token, std::string paramsJson, Callback callback = {});
    static engine::Routine Put(std::string url, Token token, std::string paramsJson, Callback callback = {});
    static engine::Routine Delete(std::string url, Token token, std::string paramsJson, Callback callback = {});

private:
    static engine::Routine Send(std::string method, std::string url, Token token, std::optional<std::string> body,
                                Callback callback);
};
