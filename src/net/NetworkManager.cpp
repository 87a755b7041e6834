/*
 * Turns game actions into JSON posts and turns the answers into a NetworkState and a payload for
 * the caller's callback. A typical request goes from MakeRequestBase through Body and RunPost into
 * a routine, and its answer comes back through Parse. Login has to succeed before the calls that
 * send a token, since it fills uid and token. Start and each resume with a network ask the server
 * time, which sets gapSecond for Now, and may then lead to CheckServerVersion, as the timer in
 * Update does. Callbacks that touch the manager hold it weakly, because it may be gone when they
 * run.
 */
#include "net/NetworkManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/Debug.h"
#include "base/Json.h"
#include "core/NumberUtil.h"
#include "core/Preference.h"
#include "core/SceneManager.h"
#include "design/LanguageManager.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "net/NetHooks.h"
#include "net/RESTfulApi.h"
#include "player/DataKinds.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerHooks.h"

ENGINE_REGISTER_COMPONENT(NetworkManager);

namespace {

bool Online() {
    return engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
}

std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    // Without a LanguageManager the text is empty, so ShowConfirm still raises its popup and the
    // confirm action stays attached.
    return language != nullptr ? language->GetText(id) : std::string();
}

/// The message popup with the single confirm button running `onConfirm` (a one-button message
/// uses the first button, as the player data's messages do).
void ShowConfirm(LanguageID text, std::function<void()> onConfirm) {
    PlayerMessage message;
    message.text = Text(text);
    message.leftText = Text(LanguageID::COMMON_CONFIRM);
    message.onLeft = std::move(onConfirm);
    PlayerHooks::Get().ShowMessage(message);
}

std::string PlatformCode() {
    std::string platform = engine::Device::platform();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(platform.begin(), platform.end(), platform.begin(), [](unsigned char c) { return std::tolower(c); });
    // The device names match anywhere in the text, but "ios" only as the whole of it: "iPhone 12"
    // gives ios, while "ios 17" does not. Whatever does not match, a desktop included, is sent as
    // android.
    const bool apple = platform.find("iphone") != std::string::npos || platform.find("ipad") != std::string::npos ||
                       platform == "ios";
    return apple ? "ios" : "android";
}

template <class Resp>
std::optional<Resp> Parse(const std::string& text, std::string_view what) {
    Resp response;
    base::JsonErrors errors;
    // Success means only that the text fits the record. The server's own result code is not looked
    // at here, so a caller that cares must test it.
    if (!base::FromJson(text, response, &errors)) {
        Debug::LogError(std::string(what) + ": the answer does not parse: " +
                        (errors.empty() ? std::string("?") : errors.front().ToString()));
        return std::nullopt;
    }
    return response;
}

template <class T>
SaveKindRequest<T> Kind(RequestBase base, DataType flag, const T& data) {
    SaveKindRequest<T> request;
    // Assigns just the common members; category and data belong to the derived record and are
    // filled below.
    static_cast<RequestBase&>(request) = std::move(base);
    // The flag must be a single kind that has a row, because the row is read without a test.
    // GetSaveRequest, which takes its kind from outside, tests first.
    request.category = FindDataKind(flag)->wireName;
    request.data = data;
    return request;
}

}  // namespace

// ---- lifecycle -----------------------------------------------------------------------------------

void NetworkManager::Awake() {
    SceneSingleton::Awake();
    // A second instance stops here, so it neither copies the settings nor sets the clock source
    // again.
    if (Instance() != this) return;
    const NetworkSettings& settings = NetworkSettings::Configured();
    server_DEV = settings.server_DEV;
    server_REAL = settings.server_REAL;
    cdn_DEV = settings.cdn_DEV;
    cdn_REAL = settings.cdn_REAL;
    titleImage = settings.titleImage;

    // The source calls a static method and captures no manager, so it does not depend on this
    // object's lifetime.
    PlayerClock::SetSource([] { return NowSeconds(); });
}

void NetworkManager::Start() {
    // The platform reports "not paused" once when the application starts.
    OnApplicationPause(false);
}

void NetworkManager::Update() {
    // Unscaled time keeps the interval in real seconds even when the game is slowed or paused
    // through the time scale. The counter restarts from zero rather than keeping the excess, so
    // the gap between checks is slightly over checkTime.
    accCheckTime += engine::Time::unscaledDeltaTime();
    if (accCheckTime > checkTime) {
        accCheckTime = 0;
        CheckServerVersion();
    }
}

void NetworkManager::OnApplicationPause(bool paused) {
    if (paused) {
        // Stays set through the whole background period. Only a time answer that parses clears it,
        // in SendTime, so after a resume the clock counts as stale until then.
        isTimeRefreshing = true;
        SaveForBackground();
        return;
    }
    // Tested before the time request, which would otherwise fail and retry for as long as the
    // network is away.
    if (!Online()) {
        Varnhold::SceneManager::ReloadFirstScene();
        return;
    }
    UpdateServerTime([weak = engine::Weak<NetworkManager>(this)] {
        NetworkManager* self = weak.get();
        if (self == nullptr) return;
        // The clock is corrected by now, which is why both branches wait for the time answer.
        // Before the first version check has reported, a resume only updates the rest time; later
        // resumes check the version, which updates the rest time itself if nothing has changed.
        if (self->needCheckVersion) {
            self->CheckServerVersion();
        } else {
            UpdateRestTimeIfLoaded();
        }
    });
}

void NetworkManager::SaveForBackground() {
    DataManager* data = DataManager::Instance();
    if (data != nullptr && data->IsDataLoaded()) {
        // Stamped before SaveData so that the saved user record already carries the moment the
        // game went to the background.
        data->UserData().lstRestT = NowSeconds();
        data->SaveData(DataType::All, true);
    }
    Preference::Commit();  // the system may end a background application without a word
}

bool NetworkManager::IsReady() const { return token.has_value() && Online(); }

// ---- clock -----------------------------------------------------------------------------------------

NetworkManager::Ticks NetworkManager::Now() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    double utc = 0;
    int32_t offset = 0;
    if (eng != nullptr) {
        utc = eng->wallClock().UtcNow();
        offset = eng->wallClock().LocalOffsetSeconds(utc);
    } else {
        Debug::LogError("NetworkManager::Now: no engine is running; the clock reads 1970-01-01");
    }
    // Whole seconds and fraction are converted apart. A present-day time in ticks is above 2^53,
    // so multiplying the full double would lose the last ticks. For utc 10.25 the parts are 10 and
    // 2,500,000 ticks. Rounding down keeps the fraction from being negative for times before 1970.
    const double whole = std::floor(utc);
    const int64_t fraction = static_cast<int64_t>((utc - whole) * TICKS_PER_SECOND);
    // The gap was measured between two UTC values, so the local offset is added separately, and a
    // change of time zone shifts the result without a new time request.
    const int64_t seconds = static_cast<int64_t>(whole) + offset + gapSecond;
    return Ticks(Jan1st1970 + seconds * TICKS_PER_SECOND + fraction);
}

// ---- request plumbing --------------------------------------------------------------------------------

RequestBase NetworkManager::MakeRequestBase(int32_t requestUid) const {
    RequestBase base;
    base.v = NumberUtil::GetVersionAsNumber();
    base.p = PlatformCode();
    base.d = engine::Device::deviceUniqueIdentifier();
    // Calls made without a login pass 0 here; the others pass the stored uid.
    base.uid = requestUid;
    return base;
}

int NetworkManager::ParseFailureCode(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text: "404" gives 404, while "404 x", an empty text and a
    // value too large for int give 0. So 0 means that no code could be read.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

template <class Req>
std::string NetworkManager::Body(Req request) const {
    // The template is defined in this source file, so only code here can instantiate it.
    return base::ToJson(request);
}

void NetworkManager::RunPost(const std::string& path, bool withToken, std::string body,
                             std::function<void(bool, std::string)> callback) {
    // The token is copied when the request is made, so a login that finishes later does not change
    // a request already on its way.
    RESTfulApi::Token bearer = withToken ? token : std::nullopt;
    StartRoutine(RESTfulApi::Post(server_REAL + path, std::move(bearer), std::move(body), std::move(callback)));
}

// ---- operations ------------------------------------------------------------------------------------------

void NetworkManager::CheckVersion(Result<std::optional<VersionInfo>> onResult) {
    // Sends uid 0 and no token, so it can run before any login. A failed exchange and an answer
    // that does not parse both report ERROR with no info.
    RunPost("version", false, Body(MakeRequestBase(0)), [onResult = std::move(onResult)](bool ok, std::string text) {
        std::optional<VersionInfo> info;
        if (ok) {
            if (auto response = Parse<VersionInfoResponse>(text, "version")) info = response->data;
        }
        if (onResult) onResult(info ? NetworkState::NORMAL : NetworkState::ERROR, info);
    });
}

void NetworkManager::GetSpecData(int verison, Result<std::string> onResult) {
    std::string url = cdn_REAL;
    // Puts the version in place of the first {0}, three characters long: with version 12, "a{0}b"
    // becomes "ab" with 12 between. An address without the placeholder is used as it is.
    if (size_t at = url.find("{0}"); at != std::string::npos) url.replace(at, 3, std::to_string(verison));
    StartRoutine(RESTfulApi::Get(url, std::nullopt, [onResult = std::move(onResult)](bool ok, std::string text) {
        if (!onResult) return;
        if (ok) {
            onResult(NetworkState::NORMAL, std::move(text));
        } else {
            // On failure the text is the REST helper's failure code, so it is dropped here and
            // cannot be taken for design data.
            onResult(NetworkState::ERROR, std::string());
        }
    }));
}

void NetworkManager::UpdateServerTime(std::function<void()> onComplete) {
    // A fresh request starts again at the short delay, even if an earlier series of failures had
    // reached the maximum.
    timeRetryDelay_ = TIME_RETRY_FIRST;
    SendTime(std::move(onComplete));
}

void NetworkManager::SendTime(std::function<void()> onComplete) {
    isTimeRefreshing = true;
    NetHooks::Get().ShowLoading();
    auto weak = engine::Weak<NetworkManager>(this);
    // The lambda is mutable because a failed attempt moves onComplete on into the retry, so the
    // callback travels from attempt to attempt and runs once, after the first good answer.
    RunPost("time", false, "{}", [weak, onComplete = std::move(onComplete)](bool ok, std::string text) mutable {
        // Comes before the test of the manager, so the popup closes whatever the outcome. Each
        // attempt shows and hides it anew, and it is hidden during the wait between attempts.
        NetHooks::Get().HideLoading();
        NetworkManager* self = weak.get();
        if (self == nullptr) return;
        std::optional<TimeInfo> info;
        if (ok) {
            if (auto response = Parse<TimeInfoResponse>(text, "time")) info = response->data;
        }
        if (!info) {
            // Never again from inside this report: a missing network reports synchronously, and
            // an immediate resend would recurse and spin. The next attempt waits in a routine.
            const float delay = self->timeRetryDelay_;
            // The current delay was read first, so the waits run 1, 2, 4, 8 and then stay at 8
            // seconds. isTimeRefreshing remains true throughout.
            self->timeRetryDelay_ = std::min(delay * 2, TIME_RETRY_MAX);
            self->StartRoutine(self->RetryTime(delay, std::move(onComplete)));
            return;
        }
        self->isTimeRefreshing = false;
        self->timeRetryDelay_ = TIME_RETRY_FIRST;
        engine::Engine* eng = engine::Engine::TryCurrent();
        const double utc = eng != nullptr ? eng->wallClock().UtcNow() : 0.0;
        // If the server says 1000 and the device 940.7, the gap is 1000 - 940 = 60 and the
        // corrected clock goes on from 1000.7. The gap is in whole seconds; the fraction still
        // comes from the device.
        gapSecond = info->serverTime - static_cast<int64_t>(utc);
        // Runs last, so the callback sees the new gap and the cleared flag.
        if (onComplete) onComplete();
    });
}

engine::Routine NetworkManager::RetryTime(float delay, std::function<void()> onComplete) {
    // Both parameters are taken by value and so live in the coroutine across the wait; a reference
    // to the callback could dangle by the time it resumes.
    co_await engine::WaitForSecondsRealtime(delay);
    SendTime(std::move(onComplete));
}

void NetworkManager::Login(std::string authId, std::string platform, Result<std::optional<::LoginInfo>> onResult) {
    LoginRequest request;
    static_cast<RequestBase&>(request) = MakeRequestBase(0);
    request.auth_id = std::move(authId);
    request.auth_platform = std::move(platform);
    auto weak = engine::Weak<NetworkManager>(this);
    RunPost("auth/login", false, Body(request), [weak, onResult = std::move(onResult)](bool ok, std::string text) {
        std::optional<::LoginInfo> info;
        if (ok) {
            if (auto response = Parse<LoginInfoResponse>(text, "auth/login")) info = response->data;
        }
        // Without a token later calls could not identify the player, so such an answer becomes an
        // ERROR and leaves the stored uid and token as they were.
        if (info && info->token.empty()) {
            Debug::LogError("auth/login: the answer carries no token");
            info.reset();
        }
        if (info) {
            // Stored before the callback runs, so the caller can send requests that need the token
            // straight from onResult.
            if (NetworkManager* self = weak.get()) {
                self->uid = info->uid;
                self->token = info->token;
            }
        }
        // Moving from an optional leaves it engaged, so the state is right whichever argument is
        // evaluated first.
        if (onResult) onResult(info ? NetworkState::NORMAL : NetworkState::ERROR, std::move(info));
    });
}

void NetworkManager::LobbyInfo(Result<std::optional<::LobbyInfo>> onResult) {
    RunPost("users/lobby", true, Body(MakeRequestBase(uid)), [onResult = std::move(onResult)](bool ok, std::string text) {
        // The leading colons are needed: inside this class the plain name means the method, not
        // the record.
        std::optional<::LobbyInfo> info;
        if (ok) {
            auto response = Parse<LobbyResponse>(text, "users/lobby");
            // A result code other than success carries no player data worth taking.
            if (response && response->code != static_cast<int>(NetworkCode::NORMAL)) {
                Debug::LogError("users/lobby: the server answered code " + std::to_string(response->code));
            } else if (response) {
                info = std::move(response->data);
            }
        }
        if (onResult) onResult(info ? NetworkState::NORMAL : NetworkState::ERROR, std::move(info));
    });
}

namespace {
/// NORMAL with the answer's code, or ERROR with the failure code.
void ReportCode(bool ok, const std::string& text, const char* what, const NetworkManager::Result<int>& onResult) {
    if (!onResult) return;
    if (!ok) {
        // A failed exchange brings a code as text instead of an answer, for example "404".
        onResult(NetworkState::ERROR, NetworkManager::ParseFailureCode(text));
        return;
    }
    auto response = Parse<EmptyResponse>(text, what);
    if (!response) {
        onResult(NetworkState::ERROR, 0);
        return;
    }
    // NORMAL says only that the exchange worked. The code can still be a refusal such as 70000 for
    // DUPLICATED_DEVICE, so the caller must test it too.
    onResult(NetworkState::NORMAL, response->code);
}
}  // namespace

void NetworkManager::SaveDataAll(std::vector<SaveDataItem> dataList, Result<int> onResult) {
    SaveDataListRequest request;
    static_cast<RequestBase&>(request) = MakeRequestBase(uid);
    request.data_list = std::move(dataList);
    RunPost("users/data/save", true, Body(std::move(request)),
            [onResult = std::move(onResult)](bool ok, std::string text) { ReportCode(ok, text, "users/data/save", onResult); });
}

void NetworkManager::ChangeNickname(std::string nickname, Result<int> onResult) {
    NickNameRequest request;
    static_cast<RequestBase&>(request) = MakeRequestBase(uid);
    request.nickname = std::move(nickname);
    RunPost("users/nickname/save", true, Body(std::move(request)), [onResult = std::move(onResult)](bool ok, std::string text) {
        ReportCode(ok, text, "users/nickname/save", onResult);
    });
}

void NetworkManager::UseCoupon(std::string coupon, Result<std::optional<CouponDataResponse>> onResult) {
    CouponRequest request;
    static_cast<RequestBase&>(request) = MakeRequestBase(uid);
    request.code = std::move(coupon);
    RunPost("coupon", true, Body(std::move(request)), [onResult = std::move(onResult)](bool ok, std::string text) {
        std::optional<CouponDataResponse> response;
        if (ok) response = Parse<CouponDataResponse>(text, "coupon");
        // Unlike LobbyInfo, this hands over the whole answer without testing a result code, so
        // NORMAL means that it arrived and parsed, not that the coupon was accepted.
        if (onResult) onResult(response ? NetworkState::NORMAL : NetworkState::ERROR, std::move(response));
    });
}

void NetworkManager::GetlevelRanking(Result<std::optional<levelRankingResponse>> onResult) {
    levelRankingRequest request;
    static_cast<RequestBase&>(request) = MakeRequestBase(uid);
    if (const DataManager* data = DataManager::Instance()) {
        // The list is positional at its start: the profile id comes first, followed by the heroes
        // in a slot, in the order of Heroes(). Profile 7 with heroes 3 and 9 placed gives 7, 3, 9.
        // Without a DataManager the request goes out with its default score and an empty list.
        request.score = data->UserData().elv;
        request.data.push_back(data->UserData().profileId);
        for (const HeroData& hero : data->Heroes()) {
            if (hero.slot >= 0) request.data.push_back(hero.id);
        }
    }
    RunPost("rankings", true, Body(std::move(request)), [onResult = std::move(onResult)](bool ok, std::string text) {
        std::optional<levelRankingResponse> response;
        if (ok) response = Parse<levelRankingResponse>(text, "rankings");
        if (onResult) onResult(response ? NetworkState::NORMAL : NetworkState::ERROR, std::move(response));
    });
}

// ---- version watch -------------------------------------------------------------------------------------

void NetworkManager::UpdateRestTimeIfLoaded() {
    DataManager* data = DataManager::Instance();
    if (data != nullptr && data->IsDataLoaded()) data->UpdateRestTime();
}

void NetworkManager::CheckServerVersion() {
    auto weak = engine::Weak<NetworkManager>(this);
    CheckVersion([weak](NetworkState state, std::optional<VersionInfo> info) {
        // Set before the result is examined, so a failed check also makes later resumes check the
        // version.
        if (NetworkManager* self = weak.get()) self->needCheckVersion = true;
        // A failed check is passed over in silence and the game goes on; the timer or the next
        // resume tries again.
        if (state != NetworkState::NORMAL || !info) return;
        // The order sets the priority: maintenance hides a needed update, and both are handled
        // before the design-data version is compared.
        if (info->status == VersionInfo::STATUS_MAINTENANCE) {
            ShowConfirm(LanguageID::MSG_SERVER_BEING_CHECKED, [] { engine::Application::Quit(0); });
        } else if (info->status == VersionInfo::STATUS_NEED_UPDATE) {
            ShowConfirm(LanguageID::MSG_NEED_UPDATE, [] { engine::Device::OpenURL(STORE_URL); });
        } else if (Preference::LoadPreference(Pref::SPEC_VERSION, 0) == info->spec_version) {
            // Reached only if the stored version equals the server's. Any difference, older or
            // newer, leads to the restart below, and a version never stored counts as 0.
            UpdateRestTimeIfLoaded();
        } else {
            DataManager* data = DataManager::Instance();
            // Saved before the popup appears, so progress up to this point is handed to SaveData
            // even if the player never confirms.
            if (data != nullptr && data->IsDataLoaded()) data->SaveData(DataType::All, true);
            ShowConfirm(LanguageID::MSG_NT_RESTART_NOTI, [] { Varnhold::SceneManager::Restart(); });
        }
    });
}

// ---- save-kind builders --------------------------------------------------------------------------------

namespace {
const DataManager* Data() { return DataManager::Instance(); }
}  // namespace

// This and the builders below copy the live records into a request. Without a DataManager they
// send a default record or an empty list under the same category, where GetSaveRequest gives up
// instead.
SaveUserRequest NetworkManager::GetUserRequest() const {
    return Kind(MakeRequestBase(uid), DataType::User, Data() ? Data()->UserData() : ::UserData{});
}
SaveTimeRequest NetworkManager::GetTimeRequest() const {
    return Kind(MakeRequestBase(uid), DataType::Time, Data() ? Data()->TimeData() : ::TimeData{});
}
SaveHeroRequest NetworkManager::GetHeroRequest() const {
    return Kind(MakeRequestBase(uid), DataType::Hero, Data() ? Data()->Heroes() : std::vector<HeroData>{});
}
SaveSoldierInfoRequest NetworkManager::GetSoldierInfoRequest() const {
    return Kind(MakeRequestBase(uid), DataType::SoldierInfo, Data() ? Data()->SoldierInfo() : SoldierInfoData{});
}
SaveUpgradeRequest NetworkManager::GetUpgradeRequest() const {
    return Kind(MakeRequestBase(uid), DataType::Upgrade, Data() ? Data()->Upgrades() : std::vector<UpgradeData>{});
}
SaveRecordRequest NetworkManager::GetRecordRequest() const {
    return Kind(MakeRequestBase(uid), DataType::Record, Data() ? Data()->Records() : std::vector<RecordData>{});
}
SaveLevelRewardRequest NetworkManager::GetLevelRewardRequest() const {
    return Kind(MakeRequestBase(uid), DataType::LevelReward, Data() ? Data()->LevelRewards() : std::vector<LevelRewardData>{});
}
SaveTimeRewardRequest NetworkManager::GetTimeRewardRequest() const {
    return Kind(MakeRequestBase(uid), DataType::TimeReward, Data() ? Data()->TimeRewards() : std::vector<TimeRewardData>{});
}
SaveDailyMissionRequest NetworkManager::GetDailyMissionRequest() const {
    return Kind(MakeRequestBase(uid), DataType::DailyMission, Data() ? Data()->DailyMissions() : std::vector<DailyMissionData>{});
}
SaveDailyShopRequest NetworkManager::GetDailyShopRequest() const {
    return Kind(MakeRequestBase(uid), DataType::DailyShop, Data() ? Data()->DailyShops() : std::vector<DailyShopData>{});
}
SavePurchaseRecordsRequest NetworkManager::GetPurchaseRecordRequest() const {
    return Kind(MakeRequestBase(uid), DataType::PurchaseRecord, Data() ? Data()->PurchaseRecords() : std::vector<PurchaseRecord>{});
}

SaveDataItem NetworkManager::WrapSaveKind(std::string_view category, std::string json) const {
    SaveKindRequest<base::RawJson> request;
    static_cast<RequestBase&>(request) = MakeRequestBase(uid);
    request.category = category;
    // The text goes in as raw JSON, so it must already be a complete, valid value; as a plain
    // string member it would be written quoted and escaped.
    request.data.text = std::move(json);
    return {base::ToJson(request)};
}

SaveDataItem NetworkManager::GetSaveRequest(DataType kind) const {
    const DataKind* row = FindDataKind(kind);
    const DataManager* data = DataManager::Instance();
    // Combined flags such as DataType::All have no row of their own. The caller then gets an empty
    // item and a log entry, and should not add that item to a SaveDataAll list.
    if (row == nullptr || data == nullptr) {
        Debug::LogErrorFormat("NetworkManager::GetSaveRequest: {0} is not a single data kind, or no player data",
                              base::EnumName(kind));
        return {};
    }
    // The row supplies both the category name and the writer, so the two cannot disagree about the
    // kind.
    return WrapSaveKind(row->wireName, row->write(*data));
}
