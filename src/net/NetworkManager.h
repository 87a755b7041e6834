// The game-server client: settings, login state, the server-aligned clock, every server
// operation, and the version watch that stops, updates or restarts the game when the server
// says so. Lives on the persistent root for the whole run.
//
//   NetworkManager::Instance()->Login(guestId, "guest", [](NetworkState state, std::optional<LoginInfo> info) {
//       if (state != NetworkState::NORMAL) return;   // ERROR: no network, HTTP failure, bad answer
//       ...                                          // uid and token are already stored
//   });
//
// Remarks: every operation returns at once and reports later on the frame loop, except that a
// missing network reports ERROR inside the call. Requests run as routines on the manager, so
// destroying it abandons them and their callbacks never run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "net/NetworkEnums.h"
#include "net/NetworkRecords.h"
#include "net/NetworkSettings.h"
#include "player/PlayerEnums.h"

class NetworkManager : public SceneSingleton<NetworkManager> {
public:
    static constexpr std::string_view TypeName = "NetworkManager";
    static constexpr const char* STORE_URL = "market://details?id=com.Pellico.varnhold";

    template <class T>
    using Result = std::function<void(NetworkState state, T payload)>;

    // ---- settings (copied from NetworkSettings::Configured() when created)
    std::string server_DEV;
    std::string server_REAL;
    std::string cdn_DEV;
    std::string cdn_REAL;
    std::string titleImage;  // the title picture on the content host
    /// Every operation uses the production pair.
    std::string GetServerName() const { return "REAL"; }

    // ---- login state (memory only; set by each successful login)
    int32_t uid = 0;                   // 0 until the first successful login
    std::optional<std::string> token;  // absent until the first successful login
    /// A token is present and the device reports network: saves go to the server.
    bool IsReady() const;

    // ---- clock (class-wide): 100-nanosecond ticks counted from 0001-01-01 00:00
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = 864'000'000'000;
    /// 1970-01-01 00:00:00 as ticks from 0001-01-01.
    static constexpr int64_t Jan1st1970 = 621'355'968'000'000'000;
    static inline int64_t gapSecond = 0;  // seconds added to the device clock; set by each time answer
    /// The device's local date and time plus gapSecond, in ticks from 0001-01-01.
    static Ticks Now();
    /// Now in whole seconds from 0001-01-01.
    static int64_t NowSeconds() { return Now().count() / TICKS_PER_SECOND; }
    /// Now in whole days from 0001-01-01; changes at local midnight.
    static int64_t NowDays() { return Now().count() / TICKS_PER_DAY; }

    // ---- version watch and clock freshness
    float checkTime = 600;          // real seconds between two version checks
    float accCheckTime = 0;         // real seconds since the last check
    bool needCheckVersion = false;  // set by the first version answer or failure, never cleared
    bool isTimeRefreshing = false;  // the clock may be stale (background, time request running)
    bool IsTimeRefreshing() const { return isTimeRefreshing; }
    /// Real seconds before the time request is sent again after a failure (doubles up to 8 s).
    static constexpr float TIME_RETRY_FIRST = 1.0f;
    static constexpr float TIME_RETRY_MAX = 8.0f;

    // ---- operations
    void CheckVersion(Result<std::optional<VersionInfo>> onResult);
    /// The design-data document of `verison` as text, unchanged.
    void GetSpecData(int verison, Result<std::string> onResult);
    /// Asks the server time until an answer arrives; `onComplete` runs after it.
    void UpdateServerTime(std::function<void()> onComplete = {});
    void Login(std::string authId, std::string platform, Result<std::optional<::LoginInfo>> onResult);
    void LobbyInfo(Result<std::optional<::LobbyInfo>> onResult);
    /// NORMAL with the answer's code, or ERROR with the failure code (HTTP status, 10001 offline, 0).
    void SaveDataAll(std::vector<SaveDataItem> dataList, Result<int> onResult);
    void ChangeNickname(std::string nickname, Result<int> onResult);
    void UseCoupon(std::string coupon, Result<std::optional<CouponDataResponse>> onResult);
    void GetlevelRanking(Result<std::optional<levelRankingResponse>> onResult);

    /// The version check with its reactions: maintenance, update, rest reward or restart.
    void CheckServerVersion();

    // ---- save-kind builders: the live records at the moment of the call (the save path hands
    // over each kind as it stored it instead, see WrapSaveKind)
    SaveUserRequest GetUserRequest() const;
    SaveTimeRequest GetTimeRequest() const;
    SaveHeroRequest GetHeroRequest() const;
    SaveSoldierInfoRequest GetSoldierInfoRequest() const;
    SaveUpgradeRequest GetUpgradeRequest() const;
    SaveRecordRequest GetRecordRequest() const;
    SaveLevelRewardRequest GetLevelRewardRequest() const;
    SaveTimeRewardRequest GetTimeRewardRequest() const;
    SaveDailyMissionRequest GetDailyMissionRequest() const;
    SaveDailyShopRequest GetDailyShopRequest() const;
    SavePurchaseRecordsRequest GetPurchaseRecordRequest() const;
    /// The save record of one kind whose records are already written as JSON: the common
    /// members, the kind's category and the JSON as its data.
    SaveDataItem WrapSaveKind(std::string_view category, std::string json) const;
    /// The save record of one kind (a single flag) from the live records, written for SaveDataAll.
    SaveDataItem GetSaveRequest(DataType kind) const;

    /// The common request members as this device and manager fill them.
    RequestBase MakeRequestBase(int32_t requestUid) const;
    /// A failure text of the REST helper as a code: the decimal number, or 0.
    static int ParseFailureCode(const std::string& text);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    template <class Req>
    std::string Body(Req request) const;
    void RunPost(const std::string& path, bool withToken, std::string body,
                 std::function<void(bool, std::string)> callback);
    engine::Routine RetryTime(float delay, std::function<void()> onComplete);
    void SendTime(std::function<void()> onComplete);
    static void UpdateRestTimeIfLoaded();

    float timeRetryDelay_ = TIME_RETRY_FIRST;  // wait before the next attempt after a failure
};
