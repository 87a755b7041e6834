#include "app/GameWiring.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleHooks.h"
#include "battle/InGameManager.h"
#include "battle/ObjectPoolManager.h"
#include "net/NetHooks.h"
#include "net/NetworkManager.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/battle/DefeatPop.h"
#include "screens/battle/HeroPop.h"
#include "screens/battle/HeroSelectPop.h"
#include "screens/battle/LevelClearPop.h"
#include "screens/battle/MergeInfoPop.h"
#include "screens/battle/NewHeroPop.h"
#include "screens/battle/NewSoldierPop.h"
#include "screens/battle/VictoryPop.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"
#include "screens/common/RewardAdGate.h"
#include "screens/hud/BossUI.h"
#include "screens/hud/CoinGetUI.h"
#include "screens/hud/CutSceneUI.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HeroUI.h"
#include "screens/hud/SoldierUI.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/popups/EventLoginPop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/shop/StorePrices.h"

namespace {

/// A popup that cannot open must not leave its caller waiting for its close.
template <class Pop>
void CloseThen(Pop* pop, std::function<void()> onCompleteHide) {
    if (pop != nullptr) {
        pop->SetOnCompleteHide(std::move(onCompleteHide));
    } else if (onCompleteHide) {
        onCompleteHide();
    }
}

/// A new HUD label (made by `make`) following `body`; null without a HUD.
template <class Label, class Body>
engine::GameObject* AttachLabel(Label* (GameUI::*make)(), Body& body) {
    GameUI* ui = GameUI::Instance();
    Label* label = ui != nullptr ? (ui->*make)() : nullptr;
    if (label == nullptr) return nullptr;
    label->SetTarget(body);
    return label->gameObject();
}

/// A message button with no text is hidden.
std::optional<std::string> Button(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

void WireGameHooks() {
    WireServerClientHooks();
    WireBattleHooks();
    WireHudHooks();
    WireCommonPopupHooks();
    WireBattlePopupHooks();
    WireLobbyPopupHooks();
}

void WireServerClientHooks() {
    PlayerHooks& player = PlayerHooks::Get();
    player.isTimeRefreshing = [] {
        const NetworkManager* n = NetworkManager::Instance();
        return n != nullptr && n->IsTimeRefreshing();
    };
    player.serverReady = [] {
        const NetworkManager* n = NetworkManager::Instance();
        return n != nullptr && n->IsReady();
    };
    // The kinds arrive written as they were stored; the client only wraps them.
    player.saveDataAll = [](std::vector<SavedKind> kinds, std::function<void(int, int)> onResult) {
        NetworkManager* n = NetworkManager::Instance();
        if (n == nullptr) return;  // ServerReady() was false: the data manager does not call
        std::vector<SaveDataItem> list;
        list.reserve(kinds.size());
        for (SavedKind& kind : kinds) list.push_back(n->WrapSaveKind(kind.category, std::move(kind.json)));
        n->SaveDataAll(std::move(list), [onResult = std::move(onResult)](NetworkState state, int code) {
            if (onResult) onResult(static_cast<int>(state), code);
        });
    };
}

void WireBattleHooks() {
    PlayerHooks& player = PlayerHooks::Get();
    player.inGameExists = [] { return InGameManager::Instance() != nullptr; };
    player.startGame = [] {
        if (InGameManager* manager = InGameManager::Instance()) manager->StartGame();
    };
}

void WireHudHooks() {
    BattleHooks& battle = BattleHooks::Get();
    battle.showCutScene = [](const EpisodeMetaData& episode, int difficulty) {
        GameUI* ui = GameUI::Instance();
        if (CutSceneUI* cut = ui != nullptr ? ui->CutSceneUI() : nullptr)
            cut->ShowCutScene(episode, difficulty);
    };
    battle.attachSoldierUI = [](Soldier& soldier) { return AttachLabel(&GameUI::GetSoldierUI, soldier); };
    battle.attachHeroUI = [](Hero& hero) { return AttachLabel(&GameUI::GetHeroUI, hero); };
    battle.attachBossUI = [](Monster& boss) {
        GameUI* ui = GameUI::Instance();
        if (BossUI* bar = ui != nullptr ? ui->BossUI() : nullptr) bar->SetTarget(boss);
    };
    battle.hideBossUI = [] {
        GameUI* ui = GameUI::Instance();
        if (BossUI* bar = ui != nullptr ? ui->BossUI() : nullptr) bar->Hide();
    };
    battle.initCoinGetUI = [](engine::GameObject& label, engine::Vector3 position, int64_t coin) {
        if (CoinGetUI* coinLabel = label.GetComponent<CoinGetUI>();
            coinLabel != nullptr && GameUI::Instance() != nullptr) {
            coinLabel->Init(position, coin);
        } else if (ObjectPoolManager* pools = ObjectPoolManager::Instance()) {
            pools->ReturnObjectToPool(&label);  // not a HUD label: nothing to show, so nothing is kept
        }
    };
    PlayerHooks& player = PlayerHooks::Get();
    player.refreshGameUI = [] {
        if (GameUI* ui = GameUI::Instance(); ui != nullptr && ui->IsInitialized()) ui->RefreshData();
    };
    // The shop is a page of the HUD: the lobby pages, the shop itself, the skill popup and the
    // hero rules open it here. Tabs: 2 coins, 3 jewels.
    player.showShop = [](int tab) {
        if (GameUI* ui = GameUI::Instance()) ui->ShowShop(tab);
    };
}

void WireCommonPopupHooks() {
    NetHooks& net = NetHooks::Get();
    net.showLoading = [] { LoadingPop::ShowPopup(); };
    net.hideLoading = [] { LoadingPop::HidePopup(); };
    PlayerHooks& player = PlayerHooks::Get();
    player.showMessage = [](const PlayerMessage& m) {
        MessagePop::ShowPop(m.text, Button(m.leftText), m.onLeft, Button(m.rightText), m.onRight);
    };
    // Every rewarded video goes through the gate, which tells the player about a missing network
    // or video with the common popups.
    player.showRewardAd = [](RewardVideoType type, std::function<void(bool)> callback) {
        RewardAdGate::ShowRewardAd(type, std::move(callback));
    };
}

void WireBattlePopupHooks() {
    BattleHooks& battle = BattleHooks::Get();
    battle.showVictoryPop = [](RewardType type, int64_t amount, BattleHooks::Action onCompleteHide) {
        CloseThen(VictoryPop::ShowPop(type, amount), std::move(onCompleteHide));
    };
    battle.showDefeatPop = [](bool showAdContinue, bool showJewelContinue) {
        DefeatPop::ShowPop(showAdContinue, showJewelContinue);
    };
    battle.showLevelClearPop = [](int64_t amount) { LevelClearPop::ShowPop(amount); };
    battle.showMergeInfoPop = [](BattleHooks::Action onCompleteHide) {
        CloseThen(MergeInfoPop::ShowPop(), std::move(onCompleteHide));
    };
    battle.showNewSoldierPop = [](int soMaxLv) { NewSoldierPop::ShowPop(soMaxLv); };
    battle.showHeroPop = [](int heroId) {
        DataManager* dm = DataManager::Instance();
        if (const HeroData* hero = dm != nullptr ? dm->GetHero(heroId) : nullptr) HeroPop::ShowPop(*hero);
    };
    PlayerHooks& player = PlayerHooks::Get();
    player.showHeroSelect = [](PlayerHooks::Action onClosed) {
        CloseThen(HeroSelectPop::ShowPop(), std::move(onClosed));
    };
    player.showNewHero = [](int heroId, bool isNew) { NewHeroPop::ShowPop(heroId, isNew); };
}

void WireLobbyPopupHooks() {
    PlayerHooks& player = PlayerHooks::Get();
    // The chain after the rewards (the attendance popup) runs when they are closed, or at once
    // when they cannot open.
    player.showRewards = [](const std::string& title, const std::vector<RewardData>& rewards,
                            PlayerHooks::Action onClosed) {
        CloseThen(RewardsPop::ShowPop(title, rewards), std::move(onClosed));
    };
    player.showEventLogin = [] { EventLoginPop::ShowPop(); };
    // The pages show the store's price texts the shop shows.
    LobbyHooks::Get().productPriceText = [](PurchaseProductID id) { return StorePrices::Text(id); };
}
