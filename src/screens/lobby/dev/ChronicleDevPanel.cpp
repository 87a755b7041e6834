/*
 * Builds a panel of test buttons inside the chronicle page's body and carries out their actions on
 * the battle and the player's data. AttachInDevelopment creates the panel and hands it the page;
 * Start then makes the buttons from the template and arranges them. The actions are static and
 * look their manager up at each press, so the buttons hold no pointer to it.
 */
#include "screens/lobby/dev/ChronicleDevPanel.h"

#include "battle/InGameManager.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "player/DataManager.h"
#include "screens/lobby/ChroniclePage.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/LobbyListLayout.h"

ENGINE_REGISTER_COMPONENT(ChronicleDevPanel);

namespace {

constexpr int64_t DEV_COINS = 500000;
constexpr int64_t DEV_JEWELS = 5000;
constexpr int DEV_HERO_CARDS = 50;
constexpr int SOLDIER_LEVELS = 11;
/// First level of the k-th hundred of each episode row "1-" … "5-": k × 100 + offset.
constexpr int EPISODE_OFFSETS[] = {-99, 501, 1101, 1701, 2301};

}  // namespace

void ChronicleDevPanel::AttachInDevelopment(ChroniclePage& page) {
    if (!engine::Device::isEditor() || !page.body) return;
    // A panel already in the body ends the call, so calling again does not add a second one.
    if (page.body->GetComponentInChildren<ChronicleDevPanel>(true) != nullptr) return;
    if (auto* panel = engine::Resources::Instantiate<ChronicleDevPanel>(LAYOUT, page.body->transform())) {
        panel->page = &page;
    }
}

void ChronicleDevPanel::Start() {
    AddButton("<", StartPreviousLevel);
    AddButton(">", StartNextLevel);
    AddButton("CLEAR", ClearLevel);
    AddButton("All Hero", AllHero);
    AddButton("COIN", AddCoin);
    AddButton("JEWEL", AddJewel);
    for (int row = 0; row < 5; ++row) {
        for (int k = 1; k <= 6; ++k) {
            // Row 1 runs from 100 − 99 = 1 to 600 − 99 = 501, and row 2 goes on at 100 + 501 =
            // 601; the last button, "5-6", starts level 600 + 2301 = 2901.
            const int lv = k * 100 + EPISODE_OFFSETS[row];
            AddButton(std::to_string(row + 1) + "-" + std::to_string(k), [lv] { StartLevel(lv); });
        }
    }
    // The id is captured by value, since the loop variable is gone by the time a button is
    // pressed.
    for (int id = 1; id <= SOLDIER_LEVELS; ++id) AddButton(std::to_string(id), [id] { SpawnSoldier(id); });
    if (buttonsTransform) {
        // Arranging waits until the last button is added, so the layout places them all in one go.
        if (auto* layout = buttonsTransform->gameObject()->GetComponent<LobbyListLayout>()) layout->Arrange();
    }
    ShowState();
}

void ChronicleDevPanel::AddButton(const std::string& label, std::function<void()> action) {
    if (!buttonsTransform) return;
    engine::GameObject* go = engine::Resources::Instantiate(buttonTemplate.path, buttonsTransform.get());
    if (go == nullptr) return;
    // A template without a "Label" child still gives a working button, just without its text set.
    if (engine::Transform* text = go->transform()->Find("Label")) {
        lobby::SetText(text->gameObject()->GetComponent<engine::Text>(), label);
    }
    if (auto* button = go->GetComponent<engine::Button>()) button->onClick.AddListener(std::move(action));
}

void ChronicleDevPanel::OnClickToggle() {
    // The open state lives in the page, so without a page the toggle changes nothing and ShowState
    // keeps the buttons hidden.
    if (page) page->showEdit = !page->showEdit;
    ShowState();
}

void ChronicleDevPanel::ShowState() {
    const bool open = page && page->showEdit;
    lobby::SetText(toggleText.get(), open ? "HIDE" : "SHOW");
    if (buttonsObj) buttonsObj->SetActive(open);
}

void ChronicleDevPanel::StartLevel(int lv) {
    if (InGameManager* game = InGameManager::Instance()) game->StartNewLevel(lv);
}

void ChronicleDevPanel::StartPreviousLevel() {
    if (InGameManager* game = InGameManager::Instance()) game->StartPreviousLevel();
}

void ChronicleDevPanel::StartNextLevel() {
    if (InGameManager* game = InGameManager::Instance()) {
        // The manager's running routines are stopped first, so that none of them carries over into
        // the next level.
        game->StopAllRoutines();
        game->StartNextLevel();
    }
}

void ChronicleDevPanel::ClearLevel() {
    if (InGameManager* game = InGameManager::Instance()) game->GetLevelClearReward();
}

void ChronicleDevPanel::AllHero() {
    DataManager* dm = DataManager::Required("ChronicleDevPanel::AllHero");
    if (dm == nullptr) return;
    for (HeroData& hero : dm->Heroes()) {
        // The values are set, not added: a hero at level 30 with 80 cards ends at level 1 with 50.
        hero.lv = 1;
        hero.card = DEV_HERO_CARDS;
    }
    dm->SaveData(DataType::Hero, false);
    lobby::RefreshGameUI();
}

void ChronicleDevPanel::AddCoin() {
    if (DataManager* dm = DataManager::Instance()) dm->AddCoin(DEV_COINS, CurrencyLocation::NONE);
}

void ChronicleDevPanel::AddJewel() {
    if (DataManager* dm = DataManager::Instance()) dm->AddJewel(DEV_JEWELS, CurrencyLocation::NONE);
}

void ChronicleDevPanel::SpawnSoldier(int id) {
    // The board comes first; when no soldier could be put there, one of this id goes into the
    // player's data instead.
    if (lobby::CreateSoldierOnBoard(id)) return;
    if (DataManager* dm = DataManager::Instance()) dm->AddSoilder(id, 1);
}
