// Application events for the analytics service: one method per event kind, each carrying the
// player's id and (except the funnel) the count of login days. Keeps the service activated
// whenever the application is in the foreground. Logging never blocks and never fails toward
// the caller; the player data must be loaded (every event source runs after it is).
//
//   if (auto* a = AnalyticsManager::Instance()) a->LogCommonEvent(CommonEvent::CREATE_SOLDIER);
#pragma once

#include <memory>
#include <string_view>

#include "base/Enum.h"
#include "core/SceneSingleton.h"
#include "player/PlayerEnums.h"
#include "services/analytics/AnalyticsSink.h"

BASE_ENUM(CommonEvent, int, CREATE_SOLDIER = 0, MERGE_SOLDIER = 1)
BASE_ENUM(FunnelStep, int, log_in = 1, intro_in = 2, intro_out = 3, tutorial_01_in = 4, tutorial_02_in = 5,
          tutorial_03_in = 6, return_to_base = 7)
BASE_ENUM(CurrencyType, int, JEWEL_USE = 0, JEWEL_GET = 1, COIN_USE = 2, COIN_GET = 3)

class AnalyticsManager : public SceneSingleton<AnalyticsManager> {
public:
    static constexpr std::string_view TypeName = "AnalyticsManager";

    /// "AD_WATCH" with "LOCATION" = the rewarded-ad purpose's enumerator name.
    template <class RewardVideo>
    void LogAdWatchEvent(RewardVideo type) {
        LogAdWatchEvent(std::string_view(base::EnumName(type)));
    }
    void LogAdWatchEvent(std::string_view location);
    /// "COMMON" with "EVENT" = the enumerator name.
    void LogCommonEvent(CommonEvent commonEvent);
    /// "INITIAL_LAUNCH_FUNNEL" with "STEP" = three digits and the name (005tutorial_02_in); no login days.
    void LogFunnelEvent(FunnelStep step);
    /// "TIME_REWARD" with "SEQ" in decimal.
    void LogTimeRewardEvent(int seq);
    /// "CURRENCY" with "TYPE", "LOCATION" and "VALUE" (decimal).
    void LogCurrencyEvent(CurrencyType type, CurrencyLocation location, int value);

    /// The service behind the manager (tests read its file).
    AnalyticsSink* Sink() { return sink_.get(); }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    void Activate();
    /// "USER_ID" and, when asked, "LOGIN_DAYS" from the player record.
    AnalyticsSink::Parameters Common(bool withLoginDays) const;
    void Log(std::string_view name, AnalyticsSink::Parameters parameters);

    std::unique_ptr<AnalyticsSink> sink_;
};
