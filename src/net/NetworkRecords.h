// The game server's request and answer records. Member names are the wire names; reading
// matches them without regard to letter case and leaves absent members at their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/JsonFwd.h"
#include "player/DailyMissionData.h"
#include "player/DailyShopData.h"
#include "player/HeroData.h"
#include "player/LevelRewardData.h"
#include "player/LobbyUserData.h"
#include "player/PurchaseRecord.h"
#include "player/RecordData.h"
#include "player/SoldierInfoData.h"
#include "player/TimeData.h"
#include "player/TimeRewardData.h"
#include "player/UpgradeData.h"
#include "player/UserData.h"

// ---- requests --------------------------------------------------------------------------------

/// Members every request carries; the lobby and version calls send it alone.
struct RequestBase {
    int32_t v = 0;        // application version as a number (NumberUtil::GetVersionAsNumber)
    std::string p;        // "ios" or "android"
    std::string d;        // the device's unique identifier
    int32_t uid = 0;      // the logged-in user; 0 in the login and version requests

    template <class V>
    void Reflect(V& vis) {
        vis.Field("v", v);
        vis.Field("p", p);
        vis.Field("d", d);
        vis.Field("uid", uid);
    }
};

struct LoginRequest : RequestBase {
    std::string auth_id;        // the account id; for guests the guest id
    std::string auth_platform;  // "guest"

    template <class V>
    void Reflect(V& vis) {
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
    std::string code;  // the coupon text

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("code", code);
    }
};

/// One data kind of a save: the common members, the kind's category and its data.
template <class T>
struct SaveKindRequest : RequestBase {
    std::string category;
    T data;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("category", category);
        vis.Field("data", data);
    }
};

using SaveUserRequest = SaveKindRequest<UserData>;
using SaveTimeRequest = SaveKindRequest<TimeData>;
using SaveHeroRequest = SaveKindRequest<std::vector<HeroData>>;
using SaveSoldierInfoRequest = SaveKindRequest<SoldierInfoData>;
using SaveUpgradeRequest = SaveKindRequest<std::vector<UpgradeData>>;
using SaveRecordRequest = SaveKindRequest<std::vector<RecordData>>;
using SaveLevelRewardRequest = SaveKindRequest<std::vector<LevelRewardData>>;
using SaveTimeRewardRequest = SaveKindRequest<std::vector<TimeRewardData>>;
using SaveDailyMissionRequest = SaveKindRequest<std::vector<DailyMissionData>>;
using SaveDailyShopRequest = SaveKindRequest<std::vector<DailyShopData>>;
using SavePurchaseRecordsRequest = SaveKindRequest<std::vector<PurchaseRecord>>;

/// A save-kind record already written as JSON: the kinds differ in type, the list does not.
using SaveDataItem = base::RawJson;

struct SaveDataListRequest : RequestBase {
    std::vector<SaveDataItem> data_list;

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("data_list", data_list);
    }
};

struct levelRankingRequest : RequestBase {
    std::string key = "level";
    int32_t score = 0;          // the player's current level
    std::vector<int32_t> data;  // profile id, then the ids of the heroes on the board, in list order

    template <class V>
    void Reflect(V& vis) {
        RequestBase::Reflect(vis);
        vis.Field("key", key);
        vis.Field("score", score);
        vis.Field("data", data);
    }
};

// ---- answers -----------------------------------------------------------------------------------

struct ResponseBase {
    int32_t code = 0;  // NetworkCode; 200 = success
    std::string msg;   // never read

    template <class V>
    void Reflect(V& vis) {
        vis.Field("code", code);
        vis.Field("msg", msg);
    }
};

struct EmptyResponse : ResponseBase {};

struct LoginInfo {
    std::string token;
    int32_t uid = 0;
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

struct LoginInfoResponse : ResponseBase {
    std::optional<LoginInfo> data;  // absent: the answer is treated as a failure

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};

struct LobbyInfo {
    std::string nickname;
    LobbyUserData UserData;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("nickname", nickname);
        vis.Field("UserData", UserData);
    }
};

struct LobbyResponse : ResponseBase {
    std::optional<LobbyInfo> data;  // absent: the answer is treated as a failure

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};

struct TimeInfo {
    int64_t serverTime = 0;  // UTC seconds since 1970-01-01

    template <class V>
    void Reflect(V& vis) {
        vis.Field("serverTime", serverTime);
    }
};

struct TimeInfoResponse : ResponseBase {
    std::optional<TimeInfo> data;  // absent: the answer is treated as a failure

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};

struct VersionInfo {
    static constexpr int32_t STATUS_NEED_UPDATE = 1;
    static constexpr int32_t STATUS_MAINTENANCE = 3;

    int32_t status = 0;        // 1 update required, 3 maintenance, anything else normal
    int32_t spec_version = 0;  // the current design-data version
    std::string app_version;   // not read

    template <class V>
    void Reflect(V& vis) {
        vis.Field("status", status);
        vis.Field("spec_version", spec_version);
        vis.Field("app_version", app_version);
    }
};

struct VersionInfoResponse : ResponseBase {
    std::optional<VersionInfo> data;  // absent: the answer is treated as a failure

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};

struct CouponData {
    std::string reward_key;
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

struct CouponDataResponse : ResponseBase {
    CouponList data;

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};

struct StageRankingData : ResponseBase {
    std::string nickname;
    int32_t rank = 0;            // negative: unranked
    int32_t score = 0;
    std::vector<int32_t> data;   // profile id, then hero ids

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("nickname", nickname);
        vis.Field("rank", rank);
        vis.Field("score", score);
        vis.Field("data", data);
    }
};

struct BPRankingServerData {
    StageRankingData myInfo;
    std::vector<StageRankingData> rankings;

    template <class V>
    void Reflect(V& vis) {
        vis.Field("myInfo", myInfo);
        vis.Field("rankings", rankings);
    }
};

struct levelRankingResponse : ResponseBase {
    BPRankingServerData data;

    template <class V>
    void Reflect(V& vis) {
        ResponseBase::Reflect(vis);
        vis.Field("data", data);
    }
};
