// The seams through which the battle reaches what sits above it: the result, merge and hero
// popups and the HUD widgets (screens and GameUI are layers above the battle). The client fills
// them once at start, in one list (src/app/GameWiring.cpp); the battle calls them through the
// functions below, one per call site of the game's rules. The replay's recorder and player set
// the level watcher themselves, for as long as they run.
//
//   BattleHooks::Get().showDefeatPop = [](bool ad, bool jewel) { DefeatPop::ShowPop(ad, jewel); };
//
// An empty hook means that part of the game is not there. The battle then goes on as the game
// does without it: no label, no popup — and where a popup's close would move the battle
// on (victory, merge information, the elite question), the battle moves on at once, so a build
// without the popups never stalls. Hooks outlive scenes: look targets up when called.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "design/DesignEnums.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}
struct EpisodeMetaData;
class Soldier;
class Hero;
class Monster;

struct BattleHooks {
    using Action = std::function<void()>;

    // ---- battle popups (screens)
    /// VictoryPop.ShowPop(type, amount); `onCompleteHide` runs when it has finished hiding.
    std::function<void(RewardType type, int64_t amount, Action onCompleteHide)> showVictoryPop;
    /// DefeatPop.ShowPop(showAdContinue, showJewelContinue).
    std::function<void(bool showAdContinue, bool showJewelContinue)> showDefeatPop;
    /// LevelClearPop.ShowPop(amount).
    std::function<void(int64_t amount)> showLevelClearPop;
    /// MergeInfoPop.ShowPop(); `onCompleteHide` runs when it has finished hiding.
    std::function<void(Action onCompleteHide)> showMergeInfoPop;
    /// NewSoldierPop.ShowPop(soMaxLv).
    std::function<void(int soMaxLv)> showNewSoldierPop;
    /// HeroPop.ShowPop(the player's HeroData of heroId).
    std::function<void(int heroId)> showHeroPop;

    // ---- HUD (GameUI)
    /// CutSceneUI.ShowCutScene(episode, difficulty).
    std::function<void(const EpisodeMetaData& episode, int difficulty)> showCutScene;
    /// GameUI.GetSoldierUI() targeted at the soldier; returns the label object (destroyed with the body).
    std::function<engine::GameObject*(Soldier& soldier)> attachSoldierUI;
    /// GameUI.GetHeroUI() targeted at the hero; returns the label object (destroyed with the body).
    std::function<engine::GameObject*(Hero& hero)> attachHeroUI;
    /// GameUI.BossUI.SetTarget(boss).
    std::function<void(Monster& boss)> attachBossUI;
    /// GameUI.BossUI.Hide().
    Action hideBossUI;
    /// CoinGetUI.Init(position, coin) on a label taken from the monster_coin_get pool.
    std::function<void(engine::GameObject& label, engine::Vector3 position, int64_t coin)> initCoinGetUI;

    // ---- watchers
    /// A level ended: cleared (its last monster counted) or lost (the fence fell), before the
    /// rewards or the defeat popup (replays take the game's digest here).
    std::function<void(bool cleared)> levelEnded;

    /// The process-wide hooks.
    static BattleHooks& Get();
    /// Empties every hook (tests, and a restart that wires them again).
    static void Reset() { Get() = BattleHooks{}; }

    // ---- the battle's calls (each does what the game does without the part when its hook is empty)
    void LevelEnded(bool cleared) const;
    void ShowVictoryPop(RewardType type, int64_t amount, Action onCompleteHide) const;
    void ShowDefeatPop(bool showAdContinue, bool showJewelContinue) const;
    void ShowLevelClearPop(int64_t amount) const;
    void ShowMergeInfoPop(Action onCompleteHide) const;
    void ShowNewSoldierPop(int soMaxLv) const;
    void ShowHeroPop(int heroId) const;
    void ShowCutScene(const EpisodeMetaData& episode, int difficulty) const;
    engine::GameObject* AttachSoldierUI(Soldier& soldier) const;
    engine::GameObject* AttachHeroUI(Hero& hero) const;
    void AttachBossUI(Monster& boss) const;
    void HideBossUI() const;
    /// False when no HUD takes the label (the caller hands it back to its pool).
    bool InitCoinGetUI(engine::GameObject& label, engine::Vector3 position, int64_t coin) const;
};
