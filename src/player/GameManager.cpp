/*
 * Connects the frame loop to the player's saved data. Start launches a routine that polls until
 * the data is loaded, and Update then drives the buff timers and the day check while a battle
 * exists. The records live in DataManager, and screens are reached through the callbacks in
 * PlayerHooks, which may be unset and are tested before use. Because UpdateTimeData and
 * CheckDayChanged run each frame, both change their stored state so that an expiry or a new day is
 * handled once.
 */
#include "player/GameManager.h"

#include <algorithm>

#include "core/Preference.h"
#include "engine/platform/Application.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerHooks.h"
#include "player/SpecLink.h"

ENGINE_REGISTER_COMPONENT(GameManager);

void GameManager::Awake() {
    SceneSingleton::Awake();
    engine::Application::SetTargetFrameRate(Preference::LoadPreference(Pref::FPS, 60));
    engine::Screen::SetSleepTimeout(Preference::LoadPreference(Pref::KEEP_SCREEN_ON, false)
                                        ? engine::Screen::NeverSleep
                                        : engine::Screen::SystemSetting);
}

void GameManager::Start() { StartRoutine(WaitForPlayerData()); }

engine::Routine GameManager::WaitForPlayerData() {
    // The instance is looked up again on each poll, so the routine may start before DataManager
    // exists.
    co_await engine::WaitUntil([] {
        const DataManager* dm = DataManager::Instance();
        return dm != nullptr && dm->IsDataLoaded();
    });
    isReady = true;
}

void GameManager::StartGame() {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr) return;
    const PlayerHooks& hooks = PlayerHooks::Get();
    if (dm->UserData().elv != 0) {
        if (hooks.startGame) hooks.startGame();
        return;
    }
    if (!hooks.showHeroSelect) return;  // the first game begins with the choice; nothing to start without it
    // Runs later, when the choice closes, so it looks DataManager up again instead of capturing
    // dm. Level and tutorial flag are set before startGame, which therefore already sees level 1;
    // from then on StartGame takes the short path above.
    hooks.showHeroSelect([] {
        DataManager* data = DataManager::Instance();
        if (data == nullptr) return;
        data->UserData().elv = 1;
        data->UserData().tuto = 1;
        if (const auto& startGame = PlayerHooks::Get().startGame) startGame();
        data->SaveData(DataType::User, true);
    });
}

void GameManager::ShowRewardAd(RewardVideoType type, std::function<void(bool)> callback) {
    if (const auto& gate = PlayerHooks::Get().showRewardAd) {
        gate(type, std::move(callback));
        return;
    }
    // Reached only without a gate; an empty callback is allowed here.
    if (callback) callback(true);
}

void GameManager::Update() {
    const PlayerHooks& hooks = PlayerHooks::Get();
    // Buff time stands still in the frames skipped here, and no day change is judged while the
    // clock is being refreshed.
    if (hooks.IsTimeRefreshing() || !hooks.InGameExists()) return;
    UpdateTimeData();
    CheckDayChanged();
}

void GameManager::UpdateTimeData() {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr) return;
    struct Buff {
        float TimeData::*seconds;
        bool resetsSkillMark;  // the buff button's "new" mark comes back when this buff ends
    };
    static constexpr Buff buffs[] = {
        {&TimeData::doubleAtk, true}, {&TimeData::doubleCoin, true}, {&TimeData::halfSoldier, false}};
    for (const Buff& buff : buffs) {
        float& seconds = dm->TimeData().*buff.seconds;
        // A buff at 0 is inactive, so the expiry steps below run once per buff and not on each
        // later frame.
        if (seconds <= 0) continue;
        seconds -= engine::Time::unscaledDeltaTime();
        if (seconds > 0) continue;
        // Clamps the overshoot: 0.01 s left minus a 0.016 s frame gives -0.006, stored as 0.
        seconds = 0;
        if (buff.resetsSkillMark) Preference::SavePreference(Pref::CONTENTS_SKILL, false);
        dm->SaveData(DataType::Time, true);
        PlayerHooks::Get().RefreshGameUI();
    }
}

void GameManager::CheckDayChanged() {
    if (!IsFinishTutorial()) return;
    // Needs no null check: IsFinishTutorial returns false without a DataManager.
    DataManager* dm = DataManager::Instance();
    UserData& user = dm->UserData();
    const int64_t today = PlayerClock::NowDays();
    // Also stops when the clock has moved back. After several days away, only one login is
    // counted.
    if (user.lstLogin >= today) return;

    // Must change before the frame ends, or the next frame would grant the reward again.
    user.lstLogin = today;
    user.accLogin += 1;
    const SpecDataTables& tables = player::Tables();
    user.chestCount = static_cast<int32_t>(tables.GetConfigValue(ConfigType::NORMAL_CHEST_COUNT));
    user.eliteCount = static_cast<int32_t>(tables.GetConfigValue(ConfigType::ELITE_BUY_COUNT));
    dm->RefreshDailyShop();
    dm->RefreshDailyMission();
    dm->RefreshTimeReward();
    user.eventLogin += 1;
    // Reopens the event reward on event logins 1 to 7; from the eighth on the flag keeps its last
    // value.
    if (user.eventLogin <= EVENT_LOGIN_DAYS) user.evloginRewared = false;

    // Grows with the total logins up to a cap: login 3 gives 15,000 coins and 30 jewels; jewels
    // stop at 200 from login 20, coins at 1,000,000 from login 200.
    const float days = static_cast<float>(user.accLogin);
    const int64_t coins = static_cast<int64_t>(std::min(1'000'000.0f, days * 5000.0f));
    const int64_t jewels = static_cast<int64_t>(std::min(200.0f, days * 10.0f));
    dm->AddCoin(coins, CurrencyLocation::REWARD_LOGIN);
    dm->AddJewel(jewels, CurrencyLocation::REWARD_LOGIN);

    const PlayerHooks& hooks = PlayerHooks::Get();
    if (hooks.showRewards) {
        const std::vector<RewardData> rewards = {RewardData(RewardType::JEWEL, 0, jewels, false, false),
                                                 RewardData(RewardType::COIN, 0, coins, false, false)};
        hooks.showRewards(MSG_DAILY_LOGIN, rewards, [] {
            const DataManager* data = DataManager::Instance();
            if (data == nullptr || data->UserData().evloginRewared) return;
            if (const auto& showEventLogin = PlayerHooks::Get().showEventLogin) showEventLogin();
        });
    }
    dm->SaveData(DataType::User | DataType::TimeReward | DataType::DailyMission | DataType::DailyShop, true);
    hooks.RefreshGameUI();
}

// Without player data the lock stays closed; level 9 is locked, 10 is open.
bool GameManager::IsUpgradeLoecked() const {
    const DataManager* dm = DataManager::Instance();
    return dm == nullptr || dm->UserData().soMaxLv < 10;
}

bool GameManager::IsRecordLoecked() const {
    const DataManager* dm = DataManager::Instance();
    return dm == nullptr || dm->UserData().bestlv < 10;
}

bool GameManager::IsFinishTutorial() const {
    const DataManager* dm = DataManager::Instance();
    return dm != nullptr && dm->UserData().tuto > 0;
}
