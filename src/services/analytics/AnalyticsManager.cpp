/*
 * Builds named events from the player record and passes them to a sink. The event methods start
 * from Common, append their own parameters and end in Log, which drops the event while there is no
 * sink. Awake creates the sink and activates it, and a return from pause activates it again.
 */
#include "services/analytics/AnalyticsManager.h"

#include <cstdio>

#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"

ENGINE_REGISTER_COMPONENT(AnalyticsManager);

void AnalyticsManager::Awake() {
    SceneSingleton::Awake();
    sink_ = std::make_unique<AnalyticsSink>(engine::Device::persistentDataPath());
    Activate();
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!paused) Activate();
}

void AnalyticsManager::Activate() {
    if (sink_->IsInitialized()) {
        sink_->ActivateApp();
        return;
    }
    // The sink runs this callback before Initialize returns, so both branches have activated the
    // application when Activate ends.
    sink_->Initialize([this] { sink_->ActivateApp(); });
}

AnalyticsSink::Parameters AnalyticsManager::Common(bool withLoginDays) const {
    AnalyticsSink::Parameters p;
    const DataManager* data = DataManager::Instance();
    // Without a DataManager the event still goes out, with user 0 and, when asked for, 0 login
    // days.
    const int32_t uid = data != nullptr ? data->UserData().uid : 0;
    p.emplace_back("USER_ID", int64_t{uid});
    if (withLoginDays) p.emplace_back("LOGIN_DAYS", data != nullptr ? data->UserData().accLogin : int64_t{0});
    return p;
}

void AnalyticsManager::Log(std::string_view name, AnalyticsSink::Parameters parameters) {
    if (sink_) sink_->LogEvent(name, parameters);
}

void AnalyticsManager::LogAdWatchEvent(std::string_view location) {
    auto p = Common(true);
    p.emplace_back("LOCATION", std::string(location));
    Log("AD_WATCH", std::move(p));
}

void AnalyticsManager::LogCommonEvent(CommonEvent commonEvent) {
    auto p = Common(true);
    p.emplace_back("EVENT", base::EnumName(commonEvent));
    Log("COMMON", std::move(p));
}

void AnalyticsManager::LogFunnelEvent(FunnelStep step) {
    auto p = Common(false);
    char number[8];
    // Zero padding makes the texts sort in step order: step 3 gives "003intro_out".
    std::snprintf(number, sizeof number, "%03d", static_cast<int>(step));
    p.emplace_back("STEP", std::string(number) + base::EnumName(step));
    Log("INITIAL_LAUNCH_FUNNEL", std::move(p));
}

void AnalyticsManager::LogTimeRewardEvent(int seq) {
    auto p = Common(true);
    // Passed as text, so the sink writes 12 as the JSON string "12", while USER_ID is written as a
    // number.
    p.emplace_back("SEQ", std::to_string(seq));
    Log("TIME_REWARD", std::move(p));
}

void AnalyticsManager::LogCurrencyEvent(CurrencyType type, CurrencyLocation location, int value) {
    auto p = Common(true);
    p.emplace_back("TYPE", base::EnumName(type));
    p.emplace_back("LOCATION", base::EnumName(location));
    p.emplace_back("VALUE", std::to_string(value));
    Log("CURRENCY", std::move(p));
}
