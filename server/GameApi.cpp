/*
 * Answers the game's requests: path, Authorization text and JSON body go in, and an ApiReply with
 * HTTP status, JSON text and user id comes out. Handle checks the encoding and calls Dispatch,
 * which serves time, version and login without a token and the other operations after a token
 * check in the store; exceptions end in Failed. Saves and lobby reads can also run through the two
 * WithoutWaiting methods, which share the parsing and answer helpers with Dispatch and return
 * false, with `done` uncalled, for requests they do not take on.
 */
#include "server/GameApi.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "base/Debug.h"
#include "base/Json.h"
#include "server/Crypto.h"
#include "server/DataKinds.h"
#include "server/GameApiSaveBody.h"
#include "server/Messages.h"

namespace server {

namespace {

constexpr size_t kMaxIdBytes = 256;        // auth_id and device id
constexpr size_t kMaxCouponBytes = 64;
constexpr size_t kMaxRankingData = 32;     // profile id plus deck heroes

int32_t Code(ResultCode c) { return static_cast<int32_t>(c); }

template <class T>
ApiReply Ok(T data, int64_t uid) {
    Envelope<T> envelope;
    envelope.data = std::move(data);
    return {200, base::ToJson(envelope), uid};
}

// Refusals that belong to the game, such as a taken nickname, travel with HTTP status 200 and
// their code inside the envelope. GameApi::Error is the counterpart that puts its code in the HTTP
// status as well.
ApiReply Answer(ResultCode code, std::string msg, int64_t uid) {
    EmptyResponse envelope;
    envelope.code = Code(code);
    envelope.msg = std::move(msg);
    return {200, base::ToJson(envelope), uid};
}

/// Parses and reads a request record; on failure `error` holds the 400 answer.
template <class T>
bool ReadBody(std::string_view body, T& out, ApiReply& error) {
    base::JsonDocument doc;
    base::JsonError parseError;
    // The depth limit applies while parsing, before a record is filled from the document.
    if (!base::ParseJson(body, doc, &parseError, GameApi::kMaxJsonDepth)) {
        error = GameApi::Error(400, parseError.what);
        return false;
    }
    base::JsonErrors errors;
    if (!base::FromJsonValue(doc.Root(), out, &errors, "body")) {
        error = GameApi::Error(400, errors.empty() ? "malformed request" : errors.front().ToString());
        return false;
    }
    return true;
}

/// The JSON type of compact JSON text (as the JSON writer makes it, so valid and without
/// spaces), from its characters: an object, or an array whose every item is an object.
bool HasShape(const base::RawJson& data, DataShape shape) {
    const std::string& t = data.text;
    if (t.empty()) return false;
    // The text is known to be valid JSON, so its first character settles the type.
    if (shape == DataShape::Object) return t.front() == '{';
    if (t.front() != '[') return false;
    // Every item at depth 1 must open with '{'; strings are skipped whole, escapes included.
    int depth = 0;
    // True just after the outer '[' or a comma at depth 1, where the next character must open an
    // object. In [{"a":[1]},2] the inner 1 stands at depth 3 and is not tested, while the 2
    // follows a depth 1 comma and fails. A ']' is let through there, so [] passes.
    bool itemStart = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (itemStart && c != ']' && c != '{') return false;
        itemStart = false;
        if (c == '"') {
            // Brackets and commas inside strings must not count. A backslash skips the character
            // after it, so \" does not end the string; the loop stops on the closing quote and the
            // outer ++i moves past it.
            for (++i; i < t.size() && t[i] != '"'; ++i) {
                if (t[i] == '\\') ++i;
            }
        } else if (c == '[' || c == '{') {
            if (++depth == 1) itemStart = true;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1) {
            itemStart = true;
        }
    }
    return true;
}

std::string DisplayName(const RankingRow& row) {
    // The name a new player carries on the client until it picks one.
    return row.nickname.empty() ? "플레이어" + std::to_string(row.uid) : row.nickname;
}

StageRankingData ToRankingData(const RankingRow& row) {
    StageRankingData out;
    out.nickname = DisplayName(row);
    out.rank = row.rank;
    out.score = row.score;
    // dataJson is the text that the rankings branch of Dispatch made from the submitted data.
    base::FromJson(row.dataJson, out.data);
    return out;
}

/// The entries of a save body read through the request record; an answer when it is refused.
std::optional<ApiReply> ReadSaveRecord(std::string_view body, std::vector<DataEntry>& entries) {
    SaveDataListRequest req;
    ApiReply error;
    if (!ReadBody(body, req, error)) return error;
    if (req.data_list.size() > GameApi::kMaxSaveEntries) {
        return GameApi::Error(400, "data_list holds more than " + std::to_string(GameApi::kMaxSaveEntries) + " entries");
    }
    // Entries are appended as they pass, so after a refusal `entries` may already hold some of
    // them. Callers must use it only when nullopt comes back.
    for (auto& e : req.data_list) {
        const DataKind* kind = FindDataKind(e.category);
        if (kind == nullptr) return GameApi::Error(400, "unknown category \"" + e.category + "\"");
        if (!HasShape(e.data, kind->shape)) {
            return GameApi::Error(400, "data of category \"" + e.category + "\" must be " +
                                           (kind->shape == DataShape::Object ? "an object" : "an array of objects"));
        }
        entries.push_back({e.category, std::move(e.data.text)});
    }
    return std::nullopt;
}

// Matches the form NewToken makes. Upper-case digits are refused; the store is asked by the hash
// of this text, so another spelling would be another token.
bool IsTokenText(std::string_view t) {
    if (t.size() != 64) return false;
    for (char c : t) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

constexpr std::string_view kBearer = "Bearer ";

/// The token of "Bearer <64 hex digits>"; empty for anything else.
std::string_view BearerToken(std::string_view authorization) {
    if (authorization.substr(0, kBearer.size()) != kBearer) return {};
    // Reached only when the prefix matched, so the offset lies within the text. The result is a
    // view into `authorization` and must not outlive it.
    const std::string_view token = authorization.substr(kBearer.size());
    return IsTokenText(token) ? token : std::string_view();
}

/// The answer where the token check let nothing be done; for a valid one, a stored save's.
ApiReply CheckAnswer(const TokenCheck& check) {
    if (check.state == TokenState::Unknown) return GameApi::Error(401, "unknown token");
    if (check.state == TokenState::Superseded) {
        return Answer(ResultCode::DUPLICATED_DEVICE, "this account is in use on another device", check.uid);
    }
    return Answer(ResultCode::NORMAL, "", check.uid);
}

/// The answer to users/lobby once the request was read.
ApiReply LobbyAnswer(const TokenLobby& checked) {
    // The lobby part is used only for a valid token; the other states get the same answers as in
    // any operation that checks a token.
    if (checked.check.state != TokenState::Valid) return CheckAnswer(checked.check);
    return {200, GameApi::LobbyBody(checked.lobby), checked.check.uid};
}

}  // namespace

GameApi::GameApi(Store& store, NicknamePolicy nicknames, Clock clock)
    : store_(store), nicknames_(std::move(nicknames)), clock_(std::move(clock)) {
    // Calling an empty std::function would throw, so a missing clock is replaced by the system
    // time in whole seconds.
    if (!clock_) clock_ = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

std::string GameApi::LobbyBody(const Lobby& lobby) {
    // Kinds in name order, the last of a name kept, as LobbyInfo's map holds them.
    std::vector<const DataEntry*> kinds;
    kinds.reserve(lobby.data.size());
    // An estimate that saves regrowth: 64 for the fixed text, twice the nickname to leave room for
    // escapes, and 8 per kind for quotes, colon and comma. The string still grows if this is too
    // small.
    size_t size = 64 + 2 * lobby.nickname.size();
    for (const DataEntry& e : lobby.data) {
        kinds.push_back(&e);
        size += e.category.size() + e.json.size() + 8;
    }
    // The sort has to be stable: entries of one category keep their stored order, which lets the
    // loop below find the latest as the last of its run.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const DataEntry* a, const DataEntry* b) { return a->category < b->category; });
    std::string out;
    out.reserve(size);
    out += R"({"code":200,"msg":"","data":{"nickname":)";
    out += base::ToJson(lobby.nickname);
    out += R"(,"UserData":{)";
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Skips an entry when the next has the same name. Stored as user A, time, user B, the
        // sorted order is time, user A, user B, and A is dropped.
        if (i + 1 < kinds.size() && kinds[i + 1]->category == kinds[i]->category) continue;
        // Tests the output rather than `i`, because the first member written may not be at index 0
        // when duplicates were skipped before it.
        if (out.back() != '{') out += ',';
        const std::string& name = kinds[i]->category;
        // Kind names are written as they are; anything else as the writer escapes it.
        if (std::all_of(name.begin(), name.end(), [](char c) {
                // The cast keeps the bytes of non-ASCII characters from comparing as negative, and
                // so as control characters, where char is signed.
                return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\\';
            })) {
            out += '"';
            out += name;
            out += '"';
        } else {
            out += base::ToJson(name);
        }
        out += ':';
        // The stored text is already JSON and goes in unquoted; an empty one becomes null, since a
        // member without a value would break the whole answer. Both sides are views, so the stored
        // text is not copied an extra time.
        out += kinds[i]->json.empty() ? std::string_view("null") : std::string_view(kinds[i]->json);
    }
    out += "}}}";
    return out;
}

std::optional<ApiReply> GameApi::ReadSave(std::string_view body, std::vector<DataEntry>& entries,
                                          SaveReading reading) {
    std::vector<SaveSpan> spans;
    // A scan that returns false is not yet a refusal. The body is then read again through the
    // request record, which decides whether it is accepted and words the error.
    if (reading == SaveReading::OnePass && ScanSaveBody(body, kMaxSaveEntries, kMaxJsonDepth, spans)) {
        entries.reserve(entries.size() + spans.size());
        // Copies the spans into strings, because the entries may be moved into an asynchronous
        // save.
        for (const SaveSpan& span : spans) entries.push_back({std::string(span.category), std::string(span.data)});
        return std::nullopt;
    }
    return ReadSaveRecord(body, entries);
}

ApiReply GameApi::Error(int status, std::string_view msg) {
    EmptyResponse envelope;
    envelope.code = status;
    envelope.msg = std::string(msg);
    // The uid is 0 because these answers are not tied to a user.
    return {status, base::ToJson(envelope), 0};
}

// Compares whole paths, without a leading slash: "time" matches, "/time" does not.
bool GameApi::IsOperation(std::string_view path) {
    for (std::string_view p : {"version", "time", "auth/login", "users/lobby", "users/data/save",
                               "users/nickname/save", "coupon", "rankings"}) {
        if (p == path) return true;
    }
    return false;
}

ApiReply GameApi::Handle(std::string_view path, std::string_view authorization, std::string_view body) {
    // Stored text is served back inside JSON answers, which must stay valid UTF-8.
    if (!IsUtf8(body)) return Error(400, "request body is not UTF-8");
    try {
        return Dispatch(path, authorization, body);
    } catch (...) {
        // Passes the exception on as a pointer so that Dispatch and the asynchronous callbacks
        // share one mapping to answers.
        return Failed(std::current_exception());
    }
}

ApiReply GameApi::Failed(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const TokenSuperseded&) {
        // Being superseded is a normal outcome of play, so it is answered like the same state from
        // a token check and is not logged. The uid is 0 here because none is taken from the
        // exception.
        return Answer(ResultCode::DUPLICATED_DEVICE, "this account is in use on another device", 0);
    } catch (const StoreError& e) {
        // The detail goes to the log alone; the client gets a fixed text.
        Debug::LogError(std::string("storage: ") + e.what());
        return Error(500, "storage unavailable");
    } catch (const std::exception& e) {
        Debug::LogError(std::string("request failed: ") + e.what());
        return Error(500, "internal error");
    } catch (...) {
        return Error(500, "internal error");
    }
}

bool GameApi::HandleSaveWithoutWaiting(std::string_view authorization, std::string_view body,
                                       std::function<void(ApiReply)> done) {
    if (!IsUtf8(body)) return false;
    const std::string_view tokenText = BearerToken(authorization);
    if (tokenText.empty()) return false;
    std::vector<DataEntry> entries;
    // A returned answer means the body was refused. It is dropped here, because Handle gives a
    // refusal only after checking the token, and this path has not done that yet.
    if (ReadSave(body, entries)) return false;
    store_.SaveDataAsync(Sha256Hex(tokenText), std::move(entries), clock_(),
                         [done = std::move(done)](TokenCheck check, std::exception_ptr error) {
                             done(error ? Failed(error) : CheckAnswer(check));
                         });
    return true;
}

bool GameApi::HandleLobbyWithoutWaiting(std::string_view authorization, std::string_view body,
                                        std::function<void(ApiReply)> done) {
    if (!store_.ReadsLobbyWithoutWaiting() || !IsUtf8(body)) return false;
    const std::string_view tokenText = BearerToken(authorization);
    if (tokenText.empty()) return false;
    RequestBase req;
    ApiReply refused;
    // The record is read only to learn whether the body is acceptable; its fields are not used.
    if (!ReadBody(body, req, refused)) return false;
    store_.LoadLobbyByTokenAsync(Sha256Hex(tokenText), [done = std::move(done)](TokenLobby checked,
                                                                                 std::exception_ptr error) {
        done(error ? Failed(error) : LobbyAnswer(checked));
    });
    return true;
}

ApiReply GameApi::Dispatch(std::string_view path, std::string_view authorization, std::string_view body) {
    ApiReply error;
    // One reading of the clock serves the whole request.
    const int64_t now = clock_();

    if (path == "time") {
        base::JsonDocument doc;
        base::JsonError parseError;
        // An empty body is accepted for this operation; one that is present must parse, though
        // nothing is read from it.
        if (!body.empty() && !base::ParseJson(body, doc, &parseError, kMaxJsonDepth)) {
            return Error(400, parseError.what);
        }
        return Ok(TimeInfo{now}, 0);
    }
    if (path == "version") {
        RequestBase req;
        if (!ReadBody(body, req, error)) return error;
        Settings s = store_.LoadSettings();
        VersionInfo info;
        // Maintenance wins over the version test. With minVersion 12, a client at 11 gets 1 and
        // one at 12 gets 0, but both get 3 during maintenance.
        info.status = s.maintenance ? 3 : req.v < s.minVersion ? 1 : 0;
        info.spec_version = s.specVersion;
        info.app_version = s.appVersion;
        return Ok(info, 0);
    }
    if (path == "auth/login") {
        LoginRequest req;
        if (!ReadBody(body, req, error)) return error;
        if (req.auth_platform != "guest") return Error(400, "auth_platform must be \"guest\"");
        if (req.auth_id.empty() || req.auth_id.size() > kMaxIdBytes) return Error(400, "auth_id empty or too long");
        if (req.d.size() > kMaxIdBytes) return Error(400, "device id too long");
        std::string token = NewToken();
        // The platform prefix is part of the hashed text: auth_id "abc" is looked up as the hash
        // of "guest:abc". The store receives the token only as a hash, so the reply below is the
        // one place where its plain text goes out.
        LoginResult r = store_.Login(Sha256Hex(req.auth_platform + ":" + req.auth_id), req.auth_platform,
                                     Sha256Hex(req.d), Sha256Hex(token), now);
        LoginInfo info;
        info.token = token;
        info.uid = r.uid;
        info.isNew = r.isNew ? 1 : 0;
        info.isNickname = r.hasNickname ? 1 : 0;
        return Ok(info, r.uid);
    }
    // Stands before the token check so that an unknown path gets 404 with or without a token.
    if (!IsOperation(path)) return Error(404, "no such operation");

    // Everything below acts for the owner of the bearer token; a uid in the body is ignored.
    if (authorization.substr(0, kBearer.size()) != kBearer) return Error(401, "missing bearer token");
    const std::string_view tokenText = BearerToken(authorization);
    // A malformed token gets the same answer as a well-formed one the store does not know.
    if (tokenText.empty()) return Error(401, "unknown token");
    Caller caller{0, Sha256Hex(tokenText)};
    // The lobby comes with the token check, in one round trip where the store can.
    TokenLobby checked;
    // A save comes with its token check too, once its body is known to be sound; a refused body
    // is answered after the token check, as every other request.
    std::optional<ApiReply> saveError;
    if (path == "users/lobby") {
        checked = store_.LoadLobbyByToken(caller.tokenHash);
    } else if (path == "users/data/save") {
        std::vector<DataEntry> entries;
        saveError = ReadSave(body, entries);
        // Only a sound body reaches SaveData, which checks the token and saves in one call. A
        // refused body still has its token checked, so a bad token with a bad body answers 401 and
        // not 400.
        checked.check = saveError ? store_.CheckToken(caller.tokenHash) : store_.SaveData(caller.tokenHash, entries, now);
    } else {
        checked.check = store_.CheckToken(caller.tokenHash);
    }
    const TokenCheck& check = checked.check;
    if (check.state != TokenState::Valid) return CheckAnswer(check);
    // The caller starts with uid 0 and gets its real one from the token check; the store calls
    // below rely on it.
    caller.uid = check.uid;

    if (path == "users/lobby") {
        RequestBase req;
        // The lobby is already loaded by now. The body is examined afterwards so that token errors
        // come before body errors here too.
        if (!ReadBody(body, req, error)) return error;
        return LobbyAnswer(checked);
    }
    if (path == "users/data/save") return saveError ? *saveError : CheckAnswer(check);
    if (path == "users/nickname/save") {
        NickNameRequest req;
        if (!ReadBody(body, req, error)) return error;
        switch (nicknames_.Check(req.nickname)) {
            case NicknamePolicy::Verdict::Ok:
                break;
            case NicknamePolicy::Verdict::Empty:
                return Answer(ResultCode::NICKNAME_EMPTY, "nickname is empty", caller.uid);
            case NicknamePolicy::Verdict::Forbidden:
                return Answer(ResultCode::NICKNAME_FORBIDDEN, "nickname contains a forbidden word", caller.uid);
            case NicknamePolicy::Verdict::TooLong:
                return Error(400, "nickname longer than " + std::to_string(NicknamePolicy::kMaxCharacters) +
                                      " characters");
            case NicknamePolicy::Verdict::ControlCharacter:
                return Error(400, "nickname contains a control character");
            case NicknamePolicy::Verdict::InvalidUtf8:
                return Error(400, "nickname is not UTF-8");
        }
        // The call that sets the name also reports whether it is taken, so no separate look-up
        // comes first. The store gets both the name as typed and the key that NicknamePolicy
        // derives from it.
        if (store_.SetNickname(caller, req.nickname, NicknamePolicy::Key(req.nickname)) == NicknameOutcome::Taken) {
            return Answer(ResultCode::NICKNAME_TAKEN, "nickname is taken", caller.uid);
        }
        return Answer(ResultCode::NORMAL, "", caller.uid);
    }
    if (path == "coupon") {
        CouponRequest req;
        if (!ReadBody(body, req, error)) return error;
        if (req.code.size() > kMaxCouponBytes) return Error(400, "coupon code too long");
        CouponResult r = store_.UseCoupon(caller, req.code, now);
        switch (r.outcome) {
            case CouponOutcome::Ok: {
                CouponList list;
                if (!base::FromJson(r.rewardsJson, list.rewardList)) {
                    Debug::LogError("a coupon holds rewards that are not a reward list");
                }
                return Ok(std::move(list), caller.uid);
            }
            case CouponOutcome::Unknown:
                return Answer(ResultCode::COUPON_UNKNOWN, "unknown coupon", caller.uid);
            case CouponOutcome::Used:
                return Answer(ResultCode::COUPON_USED, "coupon already used", caller.uid);
            case CouponOutcome::Expired:
                return Answer(ResultCode::COUPON_EXPIRED, "coupon expired", caller.uid);
        }
    }
    if (path == "rankings") {
        LevelRankingRequest req;
        if (!ReadBody(body, req, error)) return error;
        if (req.key != "level") return Error(400, "unknown ranking key");
        if (req.data.size() > kMaxRankingData) return Error(400, "ranking data too long");
        RankingResult r = store_.SubmitRanking(caller, req.key, req.score, base::ToJson(req.data), kRankingSize);
        BPRankingServerData out;
        // The caller's own row comes apart from the top list, so the answer can carry it even when
        // the list does not.
        out.myInfo = ToRankingData(r.mine);
        for (const auto& row : r.top) out.rankings.push_back(ToRankingData(row));
        return Ok(std::move(out), caller.uid);
    }
    return Error(404, "no such operation");
}

}  // namespace server
