/*
 * Brings the battle HUD up once the GameManager reports ready, starts the game, and from then on
 * drives soldier spawning. OnEnable starts the wait, and Init sets initialized_, which lets Update
 * work. Update advances the free-soldier timer and keeps spawnSoldierGrade at what the coins
 * cover; the create button buys that grade. A purchase changes the player data, saves it and calls
 * RefreshData, which passes the new state to the top bar, the pages and last the covers, dots and
 * button. The remaining methods make labels, project world points and open pages or popups.
 */
#include "screens/hud/GameUI.h"

#include <algorithm>

#include "base/Debug.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/ObjectPoolManager.h"
#include "battle/Soldier.h"
#include "core/NumberUtil.h"
#include "core/Preference.h"
#include "core/StringUtil.h"
#include "core/Transition.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/PlayerHooks.h"
#include "screens/battle/SkillPop.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/popups/EventLoginPop.h"
#include "screens/popups/RankingPop.h"
#include "screens/shop/ShopPage.h"
#include "screens/hud/BossUI.h"
#include "screens/hud/CoinGetUI.h"
#include "screens/hud/CutSceneUI.h"
#include "screens/hud/HeroUI.h"
#include "screens/hud/HudShared.h"
#include "screens/hud/SoldierUI.h"
#include "screens/hud/StateUI.h"
#include "ui/PageUI.h"

ENGINE_REGISTER_COMPONENT(GameUI);

// ---- start-up --------------------------------------------------------------------------------------------

void GameUI::Awake() {
    if (!GameManager::Loaded()) {
        // The game scene was opened without the persistent managers: start the game properly.
        guarded_ = true;
        Debug::LogWarning("GameUI: no GameManager, going back to Splash");
        Transition::LoadLevel("Splash", 0.1f, engine::Color::white());
        return;
    }
    SceneSingleton::Awake();
    // Without a pool manager at this moment, or with an empty template path, no coin label pool is
    // added, and nothing here tries again later.
    if (ObjectPoolManager* pools = ObjectPoolManager::Instance(); pools != nullptr && !coinGetUITemplate.path.empty()) {
        pools->AddCustomPool(UIPoolInfo{UIPoolObjectType::monster_coin_get, coinGetUITemplate, coinGetUIPoolSize, false});
    }
}

void GameUI::OnEnable() {
    // A guarded HUD is about to be replaced by Splash. Once Init has run, enabling the HUD again
    // must not start the game a second time.
    if (guarded_ || initialized_) return;
    StartRoutine(WaitAndStart());
}

void GameUI::OnDestroy() {
    // A guarded HUD skipped SceneSingleton::Awake, so it also skips the matching teardown of a
    // registration it never made.
    if (!guarded_) SceneSingleton::OnDestroy();
}

engine::Routine GameUI::WaitAndStart() {
    co_await engine::WaitUntil([] {
        const GameManager* gm = GameManager::Instance();
        return gm != nullptr && gm->IsReady();
    });
    // Init goes first so that the top bar and the pages are set up before the game starts running.
    // The manager is looked up afresh because the pointer used for the wait lives only inside the
    // lambda.
    Init();
    if (GameManager* gm = GameManager::Instance()) gm->StartGame();
}

// ---- data ------------------------------------------------------------------------------------------------

void GameUI::Init() {
    initialized_ = true;
    ApplyLanguageFont();
    if (StateUI* state = stateUI.get()) state->Init();
    for (PageUI* page : {barracksPage.get(), chroniclePage.get(), upgradePage.get(), recordPage.get(), shopPage.get()}) {
        if (page != nullptr) page->Init();
    }
    UpdateData();
}

void GameUI::RefreshData() {
    if (StateUI* state = stateUI.get()) state->RefreshData();
    for (PageUI* page : {barracksPage.get(), chroniclePage.get(), upgradePage.get(), recordPage.get(), shopPage.get()}) {
        if (page != nullptr) page->RefreshData();
    }
    UpdateData();
}

void GameUI::UpdateData() {
    const GameManager* gm = GameManager::Required("GameUI::UpdateData");
    DataManager* dm = DataManager::Required("GameUI::UpdateData");
    if (gm == nullptr || dm == nullptr) return;
    const UserData& user = dm->UserData();
    const bool recordLocked = gm->IsRecordLoecked();
    hud::SetActive(upgradeLocked.get(), gm->IsUpgradeLoecked());
    hud::SetActive(achievementLocked.get(), recordLocked);
    // The button still shows at eventLogin 7 and disappears from 8 on.
    hud::SetActive(loginEventBtn.get(), user.eventLogin < 8);
    hud::SetActive(shopRedDotObj.get(), false);
    const auto& records = dm->Records();
    // One record with Clear() true is enough to light the dot. The lock overrides it, so the dot
    // does not point at a page OnClickRecord would refuse to open.
    hud::SetActive(recordRedDotObj.get(),
                   !recordLocked && std::any_of(records.begin(), records.end(), [](const RecordData& r) { return r.Clear(); }));
    // These two dots stay lit while their saved flag reads false, which is also the default passed
    // here.
    hud::SetActive(rankingRedDotObj.get(), !Preference::LoadPreference(Pref::CONTENTS_RANKING, false));
    hud::SetActive(skillRedDotObj.get(), !Preference::LoadPreference(Pref::CONTENTS_SKILL, false));
    hud::SetActive(profileRedDotObj.get(), LevelRewardData::HasNewMark(dm->LevelRewards(), user.elv));
    UpdateSpawnSoldierInfo();
}

void GameUI::ApplyLanguageFont() {
    // KR is the fallback when there is no LanguageManager. This pass runs once, from Init, so it
    // does not reach labels instantiated later; those get their font when hud::SetText writes
    // them.
    FontID font = FontID::KR;
    if (const LanguageManager* language = LanguageManager::Instance()) font = language->GetFont();
    for (engine::Text* text : gameObject()->GetComponentsInChildren<engine::Text>(true)) {
        text->SetFont(static_cast<int>(font));
    }
}

// ---- spawning --------------------------------------------------------------------------------------------

void GameUI::Update() {
    if (!initialized_) return;
    InGameManager* game = InGameManager::Instance();  // none until the battle is there: nothing to time
    DataManager* dm = DataManager::Required("GameUI::Update");
    if (game == nullptr || dm == nullptr || !game->IsGameStarted()) return;

    const float freeTime = dm->GetFreeSoldierTime();
    accTime += engine::Time::smoothDeltaTime();
    // With a freeTime of 10, an accTime of 4 fills 0.4 of the gauge. The clamp matters while the
    // board is full, because accTime then keeps growing past freeTime.
    if (engine::Image* gage = freeSoldierGage.get()) gage->SetFillAmount(std::min(1.0f, accTime / freeTime));
    if (accTime >= freeTime) {
        // A successful roll makes the free soldier id 2 instead of 1. When creation fails accTime
        // is not reset, so the next frame tries again with a new roll.
        const int id = NumberUtil::CheckProbability(dm->GetSoldierCreatePlusRate()) ? 2 : 1;
        // With a full board the gauge stays full and the soldier comes with the first free tile.
        if (game->CreateSoldier(nullptr, id, true) != nullptr) accTime = 0.0f;
    }

    // Checking the coins each frame lets the button follow income and spending without being told
    // of them. The price, picture and grade are redrawn only when the affordable grade changes.
    const int grade = GetPossibleGrade();
    if (grade != spawnSoldierGrade) {
        spawnSoldierGrade = grade;
        UpdateSpawnSoldierInfo();
    }
}

int GameUI::GetPossibleGrade() const {
    const DataManager* dm = DataManager::Required("GameUI::GetPossibleGrade");
    if (dm == nullptr) return 1;
    // Searches downward so the dearest reachable grade wins. With spawnId 3, 250 coins and prices
    // of 400 for grade 3 and 200 for grade 2, grade 3 fails and 2 is returned. Grade 1 comes back
    // without a price check, so the buyer must still compare the coins.
    for (int grade = dm->UserData().spawnId; grade >= 2; --grade) {
        if (dm->Coin() >= dm->GetSpawnPrice(grade)) return grade;
    }
    return 1;
}

void GameUI::OnClickCreateSoldier() {
    hud::PlayClick();
    DataManager* dm = DataManager::Required("GameUI::OnClickCreateSoldier");
    InGameManager* game = InGameManager::Instance();  // none while no battle runs: no board to fill
    if (dm == nullptr || game == nullptr) return;
    // Buys the grade Update last put on the button. The price is tested again because grade 1 is
    // offered even when the coins do not cover it.
    const int grade = spawnSoldierGrade;
    const int64_t price = dm->GetSpawnPrice(grade);
    if (dm->Coin() < price) {
        ToastPop::ShowPop(MSG_NOT_ENOUGH_COIN, ToastPop::Duration::NORMAL);
        return;
    }
    // A successful roll creates the next id up at the price of the shown grade: at grade 3 the
    // player pays for 3 and receives 4.
    const int id = grade + (NumberUtil::CheckProbability(dm->GetSoldierCreatePlusRate()) ? 1 : 0);
    if (game->CreateSoldier(nullptr, id, true) == nullptr) {
        ToastPop::ShowPop(MSG_NOT_ENOUGH_SPACE, ToastPop::Duration::NORMAL);
        return;  // nothing was created, so nothing is charged
    }
    UserData& user = dm->UserData();
    // Adds the sum of 1 to grade: 1 for grade 1, 3 for grade 2, 6 for grade 3. It counts the grade
    // paid for, even when the roll gave a higher soldier, while accSpawn counts purchases.
    user.spawn += grade * (grade + 1) / 2;
    user.accSpawn += 1;
    // The counters and the charge come before SaveData so that one save covers the whole purchase,
    // and RefreshData comes last to show the result.
    dm->UseCoin(price, CurrencyLocation::SPAWN_SOLDIER);
    dm->SaveData(DataType::User | DataType::SoldierInfo, true);
    RefreshData();
}

void GameUI::UpdateSpawnSoldierInfo() {
    const DataManager* dm = DataManager::Required("GameUI::UpdateSpawnSoldierInfo");
    if (dm == nullptr) return;
    hud::SetText(spawnSoldierPriceText.get(), StringUtil::GetCoinStr(dm->GetSpawnPrice(spawnSoldierGrade)));
    const SpecDataManager* spec = SpecDataManager::Instance();
    // The spawn grade doubles as the soldier id for this lookup. If no row is found the price is
    // already updated, but the picture and grade text keep their previous content.
    const SoldierMetaData* meta = spec != nullptr ? spec->GetSoldierMetaData(spawnSoldierGrade) : nullptr;
    if (meta == nullptr) return;
    if (engine::Image* image = spawnSoldierImage.get()) {
        if (const ImageManager* images = ImageManager::Instance()) {
            if (auto sprite = images->GetHeroThumbSprite(meta->id)) image->SetSprite(*sprite);
        }
    }
    hud::SetText(spawnSoldierGradeText.get(), std::to_string(meta->grade));
}

// ---- labels and projection ---------------------------------------------------------------------------------

SoldierUI* GameUI::GetSoldierUI() {
    engine::RectTransform* parent = characterUIParent.get();
    SoldierUI* label = engine::Resources::Instantiate<SoldierUI>(soldierUITemplate.path, parent);
    if (label != nullptr) label->transform()->SetLocalScale({1, 1, 1});
    return label;
}

// The label comes back without a target, and HeroUI::LateUpdate destroys a label that has none, so
// the caller must call SetTarget before that runs.
HeroUI* GameUI::GetHeroUI() {
    engine::RectTransform* parent = characterUIParent.get();
    HeroUI* label = engine::Resources::Instantiate<HeroUI>(heroUITemplate.path, parent);
    if (label != nullptr) label->transform()->SetLocalScale({1, 1, 1});
    return label;
}

engine::Vector2 GameUI::WorldToCanvasPosition(engine::Vector3 world) const {
    const InGameManager* game = InGameManager::Instance();
    engine::Camera* camera = game != nullptr ? game->InGameCamera() : nullptr;
    const engine::RectTransform* canvas = canvasRect.get();
    if (camera == nullptr || canvas == nullptr) return {0, 0};
    const engine::Vector3 viewport = camera->WorldToViewportPoint(world);
    const engine::Vector2 size = canvas->rect().size();
    // Scales the viewport fraction to canvas units, then moves the origin from the corner to the
    // centre. On a 1080 by 1920 canvas, viewport (0.75, 0.5) becomes (810 - 540, 960 - 960) =
    // (270, 0).
    return {viewport.x * size.x - size.x * 0.5f, viewport.y * size.y - size.y * 0.5f};
}

// ---- menu buttons ----------------------------------------------------------------------------------------

void GameUI::ShowPage(PageUI* page) {
    if (page != nullptr) page->ShowPage();
}

void GameUI::OnClickBarracks() {
    hud::PlayCommon(CommonFX::sfx_ui_tap);
    ShowPage(barracksPage.get());
}

void GameUI::OnClickChronicle() {
    hud::PlayCommon(CommonFX::sfx_ui_tap);
    ShowPage(chroniclePage.get());
}

void GameUI::OnClickUpgrade() {
    hud::PlayCommon(CommonFX::sfx_ui_tap);
    const GameManager* gm = GameManager::Instance();
    // The lock is asked for at the tap itself, since the cover only shows the state of the last
    // UpdateData.
    if (gm != nullptr && gm->IsUpgradeLoecked()) {
        MessagePop::ShowPop(MSG_UPGRADE_LOCKED, hud::Text(LanguageID::COMMON_CONFIRM), nullptr);
        return;
    }
    ShowPage(upgradePage.get());
}

void GameUI::OnClickRecord() {
    hud::PlayCommon(CommonFX::sfx_ui_tap);
    const GameManager* gm = GameManager::Instance();
    if (gm != nullptr && gm->IsRecordLoecked()) {
        MessagePop::ShowPop(MSG_RECORD_LOCKED, hud::Text(LanguageID::COMMON_CONFIRM), nullptr);
        return;
    }
    ShowPage(recordPage.get());
}

void GameUI::OnClickShop() {
    hud::PlayCommon(CommonFX::sfx_ui_tap);
    ShowPage(shopPage.get());
}

void GameUI::ShowShop(int tab) {
    PageUI* page = shopPage.get();
    // Only a ShopPage can open at a tab. A page of another type opens without one, and a null page
    // fails the cast and is then ignored by ShowPage.
    if (auto* shop = dynamic_cast<ShopPage*>(page)) {
        shop->ShowPage(tab);
    } else {
        ShowPage(page);
    }
}

void GameUI::OnClickRanking() {
    hud::PlayClick();
    RankingPop::ShowPop();
}

void GameUI::OnClickSkill() {
    hud::PlayClick();
    SkillPop::ShowPop();
}

void GameUI::OnClickLoginEvent() {
    hud::PlayClick();
    EventLoginPop::ShowPop();
}

void GameUI::OnClickQuest() { hud::PlayClick(); }
