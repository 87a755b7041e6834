// Request and response records of the game API; their member names are what the client speaks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/JsonFwd.h"

namespace server {

/// Result codes carried in the JSON `code` member (not HTTP statuses).
enum class ResultCode : int32_t {
    // These numbers reach the client as plain integers (Envelope casts NORMAL to int32_t), so
    // renumbering a constant changes the protocol. The values up to 500 reuse the numbers of HTTP
    // statuses; those from 60001 up are outside that range and belong to the game alone.
    NORMAL = 200,
    BAD_REQUEST = 400,
    UNAUTHORIZED = 401,
    NOT_FOUND = 404,
    PAYLOAD_TOO_LARGE = 413,
    INTERNAL = 500,
    NICKNAME_TAKEN = 60001,
    NICKNAME_EMPTY = 60002,
    NICKNAME_FORBIDDEN = 60003,
    COUPON_UNKNOWN = 61001,
    COUPON_USED = 61002,
    COUPON_EXPIRED = 61003,
    DUPLICATED_DEVICE = 70000,
};

/// The members every request carries; `uid` is read and never trusted.
struct RequestBase {
    int32_t v = 0;
    std::string p;
    std::string d;
    int64_t uid = 0;

    // Hands each member to a visitor together with its name on the wire. The method is not const,
    // so a visitor can fill the members as well as read them, and one list can serve both
    // directions. Changing a quoted name changes the protocol even if the C++ member keeps its
    // name.
    template <class V>
    void Reflect(V& vis) {
        vis.Field("v", v);
        vis.Field("p", p);
        vis.Field("d", d);
        vis.Field("uid", uid);
    }
};

struct LoginRequest : RequestBase {
    std::string auth_id;
    std::string auth_platform;

    template <class V>
    void Reflect(V& vis) {
        // This Reflect hides the one in RequestBase, and a member template cannot be virtual.
        // Without this explicit call the visitor would not see v, p, d and uid. The other requests
        // derived from RequestBase follow the same pattern.
        RequestBase::Reflect(vis);
        vis.Field("auth_id", auth_id);
        vis.Field("auth_platform", auth_platform);
    }
};

struct NickNameRequest : RequestBase {
    std::string nickname;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("nickname", nickname);
    }
};

struct CouponRequest : RequestBase {
    std::string code;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("code", code);
    }
};

/// One kind of player data; `data` is kept as the JSON text the client sent.
struct SaveEntry : RequestBase {
    std::string category;
    base::RawJson data;

    template <class V>
    void Reflect(V& vis) {
        // An entry is a request record of its own, so inside a SaveDataListRequest it has its own
        // v, p, d and uid, separate from those of the outer request. Nothing here copies values
        // from one level to the other.
        RequestBase::Reflect(vis);
        vis.Field("category", category);
        vis.Field("data", data);
    }
};

struct SaveDataListRequest : RequestBase {
    std::vector<SaveEntry> data_list;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("data_list", data_list);
    }
};

struct LevelRankingRequest : RequestBase {
    std::string key;
    // This field is 32 bits wide while StageRankingData::score has 64, so a request cannot carry a
    // score above 2147483647.
    int32_t score = 0;
    std::vector<int32_t> data;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("key", key);
        vis.Field("score", score);
        vis.Field("data", data);
    }
};

// ---- answers --------------------------------------------------------------------------------

/// Every answer: {"code":…, "msg":…, "data":…}.
template <class T>
struct Envelope {
    // Held as int32_t rather than ResultCode, so the visitor deals with an ordinary integer. An
    // envelope nobody touches reports 200; a failure has to set the code itself.
    int32_t code = static_cast<int32_t>(ResultCode::NORMAL);
    std::string msg;
    // The braces value-initialise the payload, so T must be default-constructible and plain
    // numbers start at 0. With T = LoginInfo, token and uid sit one level down, under "data".
    T data{};

    template <class V>
    void Reflect(V& vis) {
        vis.Field("code", code);
        vis.Field("msg", msg);
        vis.Field("data", data);
    }
};

/// Answers without data write `"data":null`.
using EmptyResponse = Envelope<base::RawJson>;

struct LoginInfo {
    std::string token;
    int64_t uid = 0;
    // This flag and isNickname are integers, so the visitor gets a number, not a bool; both start
    // at 0.
    int32_t isNew = 0;
    int32_t isNickname = 0;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("token", token);
        vis.Field("uid", uid);
        vis.Field("isNew", isNew);
        vis.Field("isNickname", isNickname);
    }
};

struct LobbyInfo {
    std::string nickname;
    // The key is the name of the kind. A std::map holds one value per key and iterates in key
    // order, so the order does not depend on how the entries were inserted.
    std::map<std::string, base::RawJson> UserData;  // only the kinds this account has saved

    template <class V>
    void Reflect(V& vis) {
        vis.Field("nickname", nickname);
        vis.Field("UserData", UserData);
    }
};

struct TimeInfo {
    int64_t serverTime = 0;  // seconds since 1970-01-01 00:00 UTC

    template <class V>
    void Reflect(V& vis) {
        vis.Field("serverTime", serverTime);
    }
};

struct VersionInfo {
    int32_t status = 0;  // 1 = update required, 3 = maintenance, 0 = normal
    int64_t spec_version = 0;
    std::string app_version;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("status", status);
        vis.Field("spec_version", spec_version);
        vis.Field("app_version", app_version);
    }
};

struct CouponData {
    std::string reward_key;
    // The count is kept as text, like the key, so code that needs a number must convert it.
    std::string reward_cnt;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("reward_key", reward_key);
        vis.Field("reward_cnt", reward_cnt);
    }
};

struct CouponList {
    std::vector<CouponData> rewardList;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("rewardList", rewardList);
    }
};

struct StageRankingData {
    // Separate from the code of an enclosing Envelope. When this record is the payload, the client
    // gets two codes, one at the top and one under "data", and setting one leaves the other at its
    // default of 200.
    int32_t code = static_cast<int32_t>(ResultCode::NORMAL);
    std::string msg;
    std::string nickname;
    int64_t rank = -1;  // -1 = not ranked
    int64_t score = 0;
    std::vector<int32_t> data;  // profile id, then deck hero ids

    template <class V>
    void Reflect(V& vis) {
        vis.Field("code", code);
        vis.Field("msg", msg);
        vis.Field("nickname", nickname);
        vis.Field("rank", rank);
        vis.Field("score", score);
        vis.Field("data", data);
    }
};

struct BPRankingServerData {
    // The player's own row stands apart from the list, so it can be given even when the list does
    // not contain it. Left at its defaults it has rank -1 and score 0, next to an empty rankings
    // list.
    StageRankingData myInfo;
    std::vector<StageRankingData> rankings;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("myInfo", myInfo);
        vis.Field("rankings", rankings);
    }
};

}  // namespace server
