// The battle screen's overlay and the entry point of the whole battle: once the application is
// ready it initialises the top bar and the lobby pages and starts the game. It owns the spawning
// controls (create button, free-soldier timer, spawn grade), makes the floating labels, projects
// world points onto the HUD canvas and carries the menu buttons with their lock covers and red dots.
//
//   GameUI::Instance()->RefreshData();      // after any change of player data the HUD shows
//   engine::Vector2 p = GameUI::Instance()->WorldToCanvasPosition(soldier->transform()->position());
//
// Remarks: a GameUI created without a GameManager (the game scene opened on its own) sends the
// player back to Splash and stays unregistered. The battle reaches the HUD through BattleHooks,
// which the client wires to GameUI at start (src/app/GameWiring.cpp).
#pragma once

#include <string>
#include <string_view>

#include "core/SceneSingleton.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/routines/Routine.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/PlayerHooks.h"
#include "screens/hud/BossUI.h"
#include "screens/hud/CutSceneUI.h"
#include "screens/hud/StateUI.h"
#include "ui/PageUI.h"

class HeroUI;
class SoldierUI;

class GameUI : public SceneSingleton<GameUI> {
public:
    static constexpr std::string_view TypeName = "GameUI";
    static constexpr const char* MSG_NOT_ENOUGH_COIN = "코인이 부족합니다.";
    static constexpr const char* MSG_NOT_ENOUGH_SPACE = "공간이 부족합니다.";
    static constexpr const char* MSG_UPGRADE_LOCKED = "10단계 병사를 훈련시키면 열립니다.";
    static constexpr const char* MSG_RECORD_LOCKED = "10레벨 이상 톨파하면 열립니다.";
    static constexpr int SHOP_TAB_COIN = PlayerHooks::SHOP_TAB_COIN;
    static constexpr int SHOP_TAB_JEWEL = PlayerHooks::SHOP_TAB_JEWEL;

    // ---- layout
    engine::Weak<engine::Camera> uiCamera;              // may be absent: the canvas is an overlay
    engine::Weak<::BossUI> bossUI;
    engine::Weak<engine::RectTransform> canvasRect;     // the HUD canvas; its size drives every projection
    engine::Weak<engine::RectTransform> characterUIParent;  // parent of every floating label
    engine::TemplateRef soldierUITemplate;              // "UI/HUD/SoldierUI"
    engine::TemplateRef heroUITemplate;                 // "UI/HUD/HeroUI"
    engine::Weak<StateUI> stateUI;
    engine::Weak<PageUI> barracksPage;                  // lobby pages; absent ones are skipped
    engine::Weak<PageUI> chroniclePage;
    engine::Weak<PageUI> upgradePage;
    engine::Weak<PageUI> recordPage;
    engine::Weak<PageUI> shopPage;
    engine::Weak<engine::GameObject> upgradeLocked;     // lock cover of the upgrade button
    engine::Weak<engine::GameObject> achievementLocked; // lock cover of the records button
    engine::Weak<engine::Image> freeSoldierGage;
    engine::Weak<engine::GameObject> loginEventBtn;
    engine::Weak<engine::Image> spawnSoldierImage;
    engine::Weak<engine::Text> spawnSoldierGradeText;
    engine::Weak<engine::Text> spawnSoldierPriceText;
    engine::Weak<::CutSceneUI> cutSceneUI;
    engine::TemplateRef coinGetUITemplate;              // the kill-coin label the battle's pool hands out
    int coinGetUIPoolSize = 10;                         // labels made in advance
    engine::Weak<engine::GameObject> shopRedDotObj;
    engine::Weak<engine::GameObject> recordRedDotObj;
    engine::Weak<engine::GameObject> rankingRedDotObj;
    engine::Weak<engine::GameObject> skillRedDotObj;
    engine::Weak<engine::GameObject> profileRedDotObj;

    // ---- state
    float accTime = 0.0f;       // seconds on the free-soldier timer
    int spawnSoldierGrade = 1;  // the grade the create button buys

    // ---- views
    engine::Camera* UICamera() const { return uiCamera.get(); }
    engine::RectTransform* CanvasRect() const { return canvasRect.get(); }
    engine::RectTransform* CharacterUIParent() const { return characterUIParent.get(); }
    ::BossUI* BossUI() const { return bossUI.get(); }
    ::CutSceneUI* CutSceneUI() const { return cutSceneUI.get(); }
    /// True once Init has run (the game has been started).
    bool IsInitialized() const { return initialized_; }

    // ---- data
    /// StateUI.Init, every page's Init, then UpdateData.
    void Init();
    /// StateUI.RefreshData, every page's RefreshData, then UpdateData.
    void RefreshData();
    /// Lock covers, red dots and the spawn button.
    void UpdateData();

    // ---- spawning
    /// The create button: buys one soldier of the spawn grade onto the first free tile.
    void OnClickCreateSoldier();
    /// The highest grade from UserData.spawnId down to 2 the coins cover; otherwise 1.
    int GetPossibleGrade() const;
    /// Price, picture and grade of the spawn grade on the create button.
    void UpdateSpawnSoldierInfo();

    // ---- labels and projection
    /// A soldier label from its template under characterUIParent, scale 1. Transient.
    SoldierUI* GetSoldierUI();
    HeroUI* GetHeroUI();
    /// The anchored position (canvas units, from the canvas centre) of a world point seen by the
    /// battle camera; the origin when there is no battle camera or canvas.
    engine::Vector2 WorldToCanvasPosition(engine::Vector3 world) const;

    // ---- menu buttons
    void OnClickBarracks();
    void OnClickChronicle();
    void OnClickUpgrade();
    void OnClickRecord();
    void OnClickShop();
    void OnClickRanking();
    void OnClickSkill();
    void OnClickLoginEvent();
    void OnClickQuest();
    /// Opens the shop page at a tab (2 coins, 3 jewels).
    void ShowShop(int tab);

    template <class V>
    void Reflect(V& v) {
        v.Field("uiCamera", uiCamera);
        v.Field("bossUI", bossUI);
        v.Field("canvasRect", canvasRect);
        v.Field("characterUIParent", characterUIParent);
        v.Field("soldierUITemplate", soldierUITemplate);
        v.Field("heroUITemplate", heroUITemplate);
        v.Field("stateUI", stateUI);
        v.Field("barracksPage", barracksPage);
        v.Field("chroniclePage", chroniclePage);
        v.Field("upgradePage", upgradePage);
        v.Field("recordPage", recordPage);
        v.Field("shopPage", shopPage);
        v.Field("upgradeLocked", upgradeLocked);
        v.Field("achievementLocked", achievementLocked);
        v.Field("freeSoldierGage", freeSoldierGage);
        v.Field("loginEventBtn", loginEventBtn);
        v.Field("spawnSoldierImage", spawnSoldierImage);
        v.Field("spawnSoldierGradeText", spawnSoldierGradeText);
        v.Field("spawnSoldierPriceText", spawnSoldierPriceText);
        v.Field("cutSceneUI", cutSceneUI);
        v.Field("coinGetUITemplate", coinGetUITemplate);
        v.Field("coinGetUIPoolSize", coinGetUIPoolSize, {.min = 0});
        v.Field("shopRedDotObj", shopRedDotObj);
        v.Field("recordRedDotObj", recordRedDotObj);
        v.Field("rankingRedDotObj", rankingRedDotObj);
        v.Field("skillRedDotObj", skillRedDotObj);
        v.Field("profileRedDotObj", profileRedDotObj);
        v.Method("OnClickCreateSoldier", [this] { OnClickCreateSoldier(); });
        v.Method("OnClickBarracks", [this] { OnClickBarracks(); });
        v.Method("OnClickChronicle", [this] { OnClickChronicle(); });
        v.Method("OnClickUpgrade", [this] { OnClickUpgrade(); });
        v.Method("OnClickRecord", [this] { OnClickRecord(); });
        v.Method("OnClickShop", [this] { OnClickShop(); });
        v.Method("OnClickRanking", [this] { OnClickRanking(); });
        v.Method("OnClickSkill", [this] { OnClickSkill(); });
        v.Method("OnClickLoginEvent", [this] { OnClickLoginEvent(); });
        v.Method("OnClickQuest", [this] { OnClickQuest(); });
    }

protected:
    /// The start-up guard, then registration.
    void Awake() override;
    /// Waits for the ready application, then Init and StartGame.
    void OnEnable() override;
    void OnDestroy() override;
    /// The free-soldier timer and the spawn grade.
    void Update() override;

private:
    engine::Routine WaitAndStart();
    /// Every layout text under the HUD gets the current language's font.
    void ApplyLanguageFont();
    void ShowPage(PageUI* page);

    bool guarded_ = false;      // created without a GameManager: sent back to Splash
    bool initialized_ = false;  // Init ran
    bool started_ = false;      // WaitAndStart has been started once
};
