// The game's own manager on the persistent root: applies the screen settings at creation, tells
// the game when the player data is ready, starts a game (or the first-game hero choice), counts
// the timed buffs down and runs the day change with its daily login reward. The hero and chest
// draws are HeroDraw's; they are reached here under the names the rest of the game uses.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/SceneSingleton.h"
#include "engine/routines/Routine.h"
#include "player/HeroDraw.h"

class GameManager : public SceneSingleton<GameManager> {
public:
    static constexpr std::string_view TypeName = "GameManager";
    static constexpr const char* MSG_DAILY_LOGIN = "일일 로그인 보상을 획득하였습니다.";
    static constexpr int EVENT_LOGIN_DAYS = 7;  // days of the event login with a reward each

    /// True from the first frame the player data is loaded; never goes back to false.
    bool IsReady() const { return isReady; }

    /// Called by the battle HUD once it is initialized: the level loop, or for a new player
    /// (level 0) first the hero choice, whose close action starts level 1 and saves the user.
    void StartGame();

    // ---- run every frame of the game scene (public for the HUD's refresh and for tests)
    /// Counts the three buffs down in real seconds; each expiry saves Time and refreshes the HUD.
    void UpdateTimeData();
    /// The day change: after the tutorial, the first frame of a new local day counts a login,
    /// renews the daily lists, grants the login reward and saves.
    void CheckDayChanged();

    /// The rewarded-ad gate every ad-reward screen calls: `callback(true)` grants the reward.
    /// Without the ads layer the reward is granted at once, as when no video is loaded.
    void ShowRewardAd(RewardVideoType type, std::function<void(bool)> callback);

    // ---- locks of the game screen
    /// True while the highest soldier level is below 10.
    bool IsUpgradeLoecked() const;
    /// True while the best level is below 10.
    bool IsRecordLoecked() const;
    /// True once the first game has been started.
    bool IsFinishTutorial() const;

    // ---- draws (see HeroDraw)
    int PickHero(bool isElite) const { return HeroDraw::PickHero(isElite); }
    int PickHeroInGrade(int pickGrade) const { return HeroDraw::PickHeroInGrade(pickGrade); }
    std::vector<int> PickRandomHeroes(int count) const { return HeroDraw::PickRandomHeroes(count); }
    std::vector<RewardData> OpenChest(int id) const { return HeroDraw::OpenChest(id); }
    static int GetHeroGrade(RewardType type) { return HeroDraw::GetHeroGrade(type); }
    static RewardType ChangeToCard(RewardType type) { return HeroDraw::ChangeToCard(type); }

protected:
    /// Registers, then sets the frame rate from FPS and the screen sleep from KEEP_SCREEN_ON.
    void Awake() override;
    /// Starts waiting for the player data.
    void Start() override;
    /// Buffs and day change, unless the server time is being refreshed or no battle exists.
    void Update() override;

private:
    engine::Routine WaitForPlayerData();

    bool isReady = false;  // set once the player data has loaded
};
