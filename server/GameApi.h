// The game API without the transport: one call per request, from path, Authorization header and
// body to HTTP status and JSON answer. Holds no state besides the store and the word list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/NicknamePolicy.h"
#include "server/Store.h"

namespace server {

struct ApiReply {
    int status = 200;
    std::string body;  // JSON {"code":…, "msg":…, "data":…}
    int64_t uid = 0;   // the authenticated caller, 0 = none (for the request log)
};

class GameApi {
public:
    static constexpr int kMaxJsonDepth = 64;
    static constexpr size_t kMaxSaveEntries = 11;
    static constexpr int kRankingSize = 100;

    using Clock = std::function<int64_t()>;  // seconds since 1970, UTC

    GameApi(Store& store, NicknamePolicy nicknames, Clock clock = {});

    /// `path` is relative to the API base ("auth/login"); false when no such operation exists.
    static bool IsOperation(std::string_view path);
    ApiReply Handle(std::string_view path, std::string_view authorization, std::string_view body);

    /// users/data/save without waiting for the commit: `done` gets the reply once the write
    /// committed, on a thread of the store's. False (and nothing done) when the request must go
    /// through Handle instead: it is refused, and its answer may need the token check first.
    bool HandleSaveWithoutWaiting(std::string_view authorization, std::string_view body,
                                  std::function<void(ApiReply)> done);
    /// users/lobby without waiting for the read, where the store reads lobbies on its own
    /// threads: `done` gets the reply there. False (and nothing done) when the request must go
    /// through Handle instead.
    bool HandleLobbyWithoutWaiting(std::string_view authorization, std::string_view body,
                                   std::function<void(ApiReply)> done);

    /// An error answer with the JSON `code` equal to the status.
    static ApiReply Error(int status, std::string_view msg);

    /// The body of the users/lobby answer: the envelope of a LobbyInfo as the JSON writer writes
    /// it, with the stored texts appended as they are.
    static std::string LobbyBody(const Lobby& lobby);

    /// How a save body is read: in one pass over its text, falling back to the request record
    /// for whatever that pass does not take (every refused body among it), or through the record
    /// alone. Both give the same entries and the same refusals.
    enum class SaveReading { OnePass, Record };
    /// The entries of a save body, appended to `entries`; the answer when the body is refused
    /// (and `entries` is then to be dropped).
    static std::optional<ApiReply> ReadSave(std::string_view body, std::vector<DataEntry>& entries,
                                            SaveReading reading = SaveReading::OnePass);

private:
    ApiReply Dispatch(std::string_view path, std::string_view authorization, std::string_view body);
    /// The answer to a request that failed with the exception `error`.
    static ApiReply Failed(std::exception_ptr error);

    Store& store_;
    NicknamePolicy nicknames_;
    Clock clock_;
};

}  // namespace server
