// The seams through which the player data reaches the layers above it (battle, screens, the
// game-server client) without depending on them. The client fills them all once at start, in
// one list (src/app/GameWiring.cpp); a hook that is empty means "that part of the game is not
// there", and the player data then does what the game does without it (no battle: no buff
// countdown or day change; no popup: nothing is shown, the rewards are granted anyway; no
// server client: saves stay local).
//
//   // in the wiring, at start
//   PlayerHooks::Get().startGame = [] { if (auto* m = InGameManager::Instance()) m->StartGame(); };
//
// Hooks must look their target up when called (T::Instance()), never capture a raw pointer:
// they outlive scenes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "player/DataKinds.h"
#include "player/PlayerEnums.h"
#include "player/RewardData.h"

/// A message for the message popup: a text and up to two buttons; a button with no text is hidden.
/// As on the popup, the first (left) button is "no" and the second "yes"; a single button is the first.
struct PlayerMessage {
    std::string text;
    std::string leftText;
    std::function<void()> onLeft;
    std::string rightText;
    std::function<void()> onRight;
};

struct PlayerHooks {
    using Action = std::function<void()>;
    /// The shop tabs `showShop` opens (the shop page's ShopTab::Coin and ShopTab::Jewel).
    static constexpr int SHOP_TAB_COIN = 2;
    static constexpr int SHOP_TAB_JEWEL = 3;

    // ---- battle (InGameManager) and its HUD (GameUI)
    std::function<bool()> inGameExists;  // an InGameManager exists (the game scene is loaded)
    Action startGame;                    // InGameManager.StartGame()
    Action refreshGameUI;                // GameUI.RefreshData() when the HUD exists
    std::function<void(int tab)> showShop;  // GameUI.ShowShop(tab), the HUD's shop page

    // ---- game-server client (NetworkManager)
    std::function<bool()> isTimeRefreshing;  // the server time is being refreshed
    std::function<bool()> serverReady;       // a login token exists and the device is online
    /// Sends the kinds, already written (table order), in one request; the callback gets (state, code).
    std::function<void(std::vector<SavedKind> kinds, std::function<void(int state, int code)> onResult)> saveDataAll;

    // ---- popups
    std::function<void(const PlayerMessage&)> showMessage;  // MessagePop.ShowPop
    /// HeroSelectPop.ShowPop(); `onClosed` is its close action.
    std::function<void(Action onClosed)> showHeroSelect;
    /// RewardsPop.ShowPop(title, rewards); `onClosed` runs when the player has closed it.
    std::function<void(const std::string& title, const std::vector<RewardData>& rewards, Action onClosed)>
        showRewards;
    Action showEventLogin;                                // EventLoginPop.ShowPop()
    std::function<void(int heroId, bool isNew)> showNewHero;  // NewHeroPop.ShowPop(heroId, isNew)

    // ---- services
    /// The rewarded-ad gate (services/ads): `callback(true)` grants the reward.
    std::function<void(RewardVideoType type, std::function<void(bool)> callback)> showRewardAd;

    /// The process-wide hooks.
    static PlayerHooks& Get();
    /// Empties every hook (tests, and a restart that wires them again).
    static void Reset() { Get() = PlayerHooks{}; }

    // ---- calls that do nothing when the hook is empty
    bool InGameExists() const { return inGameExists && inGameExists(); }
    bool IsTimeRefreshing() const { return isTimeRefreshing && isTimeRefreshing(); }
    bool ServerReady() const { return serverReady && serverReady() && saveDataAll; }
    void RefreshGameUI() const {
        if (refreshGameUI) refreshGameUI();
    }
    void ShowMessage(const PlayerMessage& message) const {
        if (showMessage) showMessage(message);
    }
    void ShowNewHero(int heroId, bool isNew) const {
        if (showNewHero) showNewHero(heroId, isNew);
    }
};
