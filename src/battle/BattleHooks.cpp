/*
 * Forwards the battle's calls to callbacks kept in one process-wide object, testing each callback
 * first because calling an empty std::function throws. With an empty hook, plain notifications do
 * nothing, the attach calls give null, and the two popups with a completion callback run it
 * themselves.
 */
#include "battle/BattleHooks.h"

#include <utility>

BattleHooks& BattleHooks::Get() {
    // Built on the first call. Reset assigns over this same object, so a reference from Get()
    // stays valid but sees the hooks emptied.
    static BattleHooks hooks;
    return hooks;
}

void BattleHooks::LevelEnded(bool cleared) const {
    if (levelEnded) levelEnded(cleared);
}

void BattleHooks::ShowVictoryPop(RewardType type, int64_t amount, Action onCompleteHide) const {
    if (showVictoryPop) {
        // The callback is handed over here and not run, so the hook must call it once the popup
        // has hidden.
        showVictoryPop(type, amount, std::move(onCompleteHide));
    } else if (onCompleteHide) {
        onCompleteHide();  // no popup to grant the reward or to wait for: the battle goes on
    }
}

void BattleHooks::ShowDefeatPop(bool showAdContinue, bool showJewelContinue) const {
    if (showDefeatPop) showDefeatPop(showAdContinue, showJewelContinue);
}

void BattleHooks::ShowLevelClearPop(int64_t amount) const {
    if (showLevelClearPop) showLevelClearPop(amount);
}

void BattleHooks::ShowMergeInfoPop(Action onCompleteHide) const {
    if (showMergeInfoPop) {
        showMergeInfoPop(std::move(onCompleteHide));
    } else if (onCompleteHide) {
        // Runs before ShowMergeInfoPop returns, so the caller must be ready for its continuation
        // by then.
        onCompleteHide();
    }
}

void BattleHooks::ShowNewSoldierPop(int soMaxLv) const {
    if (showNewSoldierPop) showNewSoldierPop(soMaxLv);
}

void BattleHooks::ShowHeroPop(int heroId) const {
    if (showHeroPop) showHeroPop(heroId);
}

void BattleHooks::ShowCutScene(const EpisodeMetaData& episode, int difficulty) const {
    if (showCutScene) showCutScene(episode, difficulty);
}

engine::GameObject* BattleHooks::AttachSoldierUI(Soldier& soldier) const {
    return attachSoldierUI ? attachSoldierUI(soldier) : nullptr;
}

engine::GameObject* BattleHooks::AttachHeroUI(Hero& hero) const { return attachHeroUI ? attachHeroUI(hero) : nullptr; }

void BattleHooks::AttachBossUI(Monster& boss) const {
    if (attachBossUI) attachBossUI(boss);
}

void BattleHooks::HideBossUI() const {
    if (hideBossUI) hideBossUI();
}

bool BattleHooks::InitCoinGetUI(engine::GameObject& label, engine::Vector3 position, int64_t coin) const {
    // The result tells only whether a hook was there to call; the hook itself reports nothing
    // back.
    if (!initCoinGetUI) return false;
    initCoinGetUI(label, position, coin);
    return true;
}
