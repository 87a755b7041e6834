// An engine per test with what the lobby pages reach: design data (the shipped document), texts,
// a new player's data, records, pictures by id, a preference store in memory, and hooks that
// note what the pages asked of the HUD, the popups and the server instead of showing them.
#pragma once

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/ShippedDocument.h"
#include "app/GameWiring.h"
#include "battle/BattleComponents.h"
#include "battle/BattleHooks.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/objects/RectTransform.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/Input.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "net/ImageManager.h"
#include "net/NetComponents.h"
#include "player/DataManager.h"
#include "player/PlayerClock.h"
#include "player/PlayerComponents.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"
#include "screens/common/CommonPopups.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/lobby/LobbyComponents.h"
#include "screens/lobby/LobbyHooks.h"
#include "ui/UiComponents.h"

class LobbyFixture : public engine::testing::EngineFixture {
protected:
    struct Shown {
        std::string title;
        std::vector<RewardData> rewards;
    };

    LobbyFixture() {
        engine::RegisterEngineUiComponents();
        engine::RegisterEngineRenderComponents();
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterNetComponents();
        RegisterUiComponents();
        RegisterCommonPopupComponents();
        RegisterBattleComponents();
        RegisterLobbyPageComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
        PlayerHooks::Reset();
        BattleHooks::Reset();
        LobbyHooks::Reset();
        WireBattleHooks();
        PlayerClock::SetSource({});
        device().editor = false;

        root = Create("Root");
        Create("RoutineHost", root)->AddComponent<RoutineHost>();
        spec = Create("SpecDataManager", root)->AddComponent<SpecDataManager>();
        Create("LanguageManager", root)->AddComponent<LanguageManager>();
        dm = Create("DataManager", root)->AddComponent<DataManager>();
        Create("RecordManager", root)->AddComponent<RecordManager>();
        Create("ImageManager", root)->AddComponent<ImageManager>();
        spec->SetServerSpecData(ShippedDocument());
        dm->CreateAllData(1);
        dm->UserData().elv = 1;
        dm->SetDataLoaded();

        PlayerHooks& hooks = PlayerHooks::Get();
        hooks.showRewards = [this](const std::string& title, const std::vector<RewardData>& rewards, PlayerHooks::Action) {
            shownRewards.push_back({title, rewards});
        };
        hooks.showNewHero = [this](int heroId, bool isNew) { newHeroes.emplace_back(heroId, isNew); };
        hooks.showShop = [this](int tab) { shopTabs.push_back(tab); };
        hooks.refreshGameUI = [this] { ++hudRefreshes; };
        BattleHooks::Get().showHeroPop = [this](int heroId) { heroPops.push_back(heroId); };
    }
    ~LobbyFixture() override {
        LobbyHooks::Reset();
        BattleHooks::Reset();
        PlayerHooks::Reset();
        PlayerClock::SetSource({});
        Preference::CloseStore();
    }

    static const ServerSpecData& ShippedDocument() { return testdata::ShippedDocument(); }

    /// The page's layout, initialised as the HUD does at start and opened.
    template <class Page>
    Page* OpenPage(const char* path) {
        auto* page = engine::Resources::Instantiate<Page>(path);
        EXPECT_NE(page, nullptr) << path;
        if (page == nullptr) return nullptr;
        page->Init();
        page->ShowPage();
        Step(2);
        return page;
    }

    /// A tap (down, then up a frame later) at the centre of the object as it is on screen.
    void Tap(engine::GameObject* target) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name() << " is not shown";
        const auto corners = target->rectTransform()->GetWorldCorners();
        const engine::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        Step();
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
        Step();
    }
    void Tap(const engine::Weak<engine::GameObject>& target) { Tap(target.get()); }
    /// Scrolls the list holding `item` (a row of a scroll view's content) until the row is in view.
    void ScrollTo(engine::GameObject* item) {
        ASSERT_NE(item, nullptr);
        auto* scroll = item->GetComponentInParent<engine::ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        engine::Transform* row = item->transform();
        while (row->parent() != nullptr && row->parent() != scroll->content->transform()) row = row->parent();
        const float content = scroll->content->rect().height;
        const float view = scroll->ViewBounds().height;
        if (content <= view) return;
        auto* rect = row->gameObject()->rectTransform();
        const float offset = std::clamp(-rect->anchoredPosition().y - (view - rect->rect().height) / 2, 0.0f, content - view);
        scroll->SetVerticalNormalizedPosition(1 - offset / (content - view));
        Step();
    }
    template <class C>
    void Tap(const engine::Weak<C>& target) {
        ASSERT_TRUE(target);
        Tap(target->gameObject());
    }
    /// Child at `path` under `object`.
    static engine::GameObject* Child(engine::GameObject* object, const char* path) {
        engine::Transform* found = object != nullptr ? object->transform()->Find(path) : nullptr;
        return found != nullptr ? found->gameObject() : nullptr;
    }
    template <class C>
    static engine::GameObject* Child(C* component, const char* path) {
        return Child(component->gameObject(), path);
    }

    /// The message popup on screen, or null.
    static MessagePop* Message() { return engine::FindObjectOfType<MessagePop>(); }
    static ToastPop* Toast() { return engine::FindObjectOfType<ToastPop>(); }
    /// Taps the message's right ("yes") or left button and lets it close.
    void Answer(bool yes) {
        MessagePop* pop = Message();
        ASSERT_NE(pop, nullptr);
        Step(14);
        Tap(yes ? pop->rightBtn : pop->leftBtn);
        Step(14);
    }
    std::string Text(LanguageID id) const { return LanguageManager::Instance()->GetText(id); }

    /// The kind's JSON as it was last stored on the device.
    static std::string Stored(Pref key) { return Preference::LoadPreference(key, std::string()); }

    engine::GameObject* root = nullptr;
    SpecDataManager* spec = nullptr;
    DataManager* dm = nullptr;
    std::vector<Shown> shownRewards;
    std::vector<std::pair<int, bool>> newHeroes;
    std::vector<int> shopTabs;
    std::vector<int> heroPops;
    int hudRefreshes = 0;
};
