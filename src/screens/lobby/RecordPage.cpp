/*
 * Shows the player's records as claimable rows and pays out their steps. InitData sorts the
 * records and makes the rows; UpdateData sorts again and points each row at the record now in its
 * position, so a row is not tied to one record. A row's claim button and CollectAll both grant
 * through ReqeustGetReward, then show the popup and save. Sorting reorders the DataManager's own
 * vector, so a RecordData reference must not be kept across a refresh.
 */
#include "screens/lobby/RecordPage.h"

#include <algorithm>

#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/HeroDraw.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/LobbyListLayout.h"

ENGINE_REGISTER_COMPONENT(RecordPage);

namespace {

constexpr float REFRESH_SECONDS = 1.0f;

std::vector<RecordData>* PlayerRecords() {
    DataManager* dm = DataManager::Instance();
    return dm != nullptr ? &dm->Records() : nullptr;
}

}  // namespace

// Unfinished records at rates 0.2 and 0.9 beside a finished one come out as 0.9, 0.2, finished.
// std::sort is not stable, so equal rates may change places.
void RecordPage::SortRecords(std::vector<RecordData>& records) {
    std::sort(records.begin(), records.end(), [](const RecordData& a, const RecordData& b) {
        if (a.IsDone() != b.IsDone()) return !a.IsDone();
        return a.Rate() > b.Rate();
    });
}

void RecordPage::Awake() {
    if (body) body->SetActive(false);
}

void RecordPage::InitData() {
    std::vector<RecordData>* records = PlayerRecords();
    if (records == nullptr || !listTransform) return;
    SortRecords(*records);
    for (const RecordData& record : *records) {
        auto* row = engine::Resources::Instantiate<RecordPageItem>(itemTemplate.path, listTransform.get());
        if (row == nullptr) continue;
        row->transform()->SetLocalScale({1, 1, 1});
        row->transform()->SetLocalPosition({0, 0, 0});
        row->SetData(this, record);
        row->RefreshData();
        itemList.push_back(row);
    }
    if (auto* layout = listTransform->gameObject()->GetComponent<LobbyListLayout>()) layout->Arrange();
}

// Does nothing while the page is closed or has no rows, which lets Update call it blindly.
void RecordPage::UpdateData() {
    std::vector<RecordData>* records = PlayerRecords();
    if (records == nullptr || !IsOpen() || itemList.empty()) return;
    SortRecords(*records);
    // The rows were made for the list as it was at start; it keeps that size.
    const size_t count = std::min(itemList.size(), records->size());
    for (size_t i = 0; i < count; ++i) {
        if (!itemList[i]) continue;
        itemList[i]->SetData(this, (*records)[i]);
        itemList[i]->RefreshData();
    }
}

// Unscaled time keeps the pace when the game is paused or sped up. The timer restarts from zero,
// so any overshoot is dropped rather than carried over.
void RecordPage::Update() {
    time += engine::Time::unscaledDeltaTime();
    if (time >= REFRESH_SECONDS) {
        UpdateData();
        time = 0;
    }
}

// needSave is not cleared here, so after one RequestSave each later closing saves again.
void RecordPage::Hide() {
    PageUI::Hide();
    if (!needSave) return;
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(DataType::User | DataType::Upgrade, true);
}

// Callers must check Clear() first, as both do, because this grants the current step without
// testing the progress. It changes the player data in memory only; saving and the popup are left
// to the caller.
std::vector<RewardData> RecordPage::ReqeustGetReward(RecordData& data) {
    std::vector<RewardData> rewards;
    DataManager* dm = DataManager::Required("RecordPage::ReqeustGetReward");
    const RecordRewardMetaData* step = data.StepSpec();
    if (dm == nullptr || step == nullptr) return rewards;
    const RewardType type = step->reward_type;
    const int amount = step->reward_amount;
    if (type == RewardType::CARD_RANDOM) {
        // Each pick becomes its own entry of one card: picks 4, 4, 9 would give hero 4 two cards
        // and hero 9 one.
        for (int id : HeroDraw::PickRandomHeroes(amount)) rewards.emplace_back(RewardType::CARD, id, 1, false, true);
        for (const RewardData& reward : rewards) {
            if (HeroData* hero = dm->GetHero(reward.reward_key)) hero->card += static_cast<int32_t>(reward.count);
        }
    } else {
        rewards.emplace_back(type, 0, amount, false, false);
        if (type == RewardType::JEWEL) dm->AddJewel(amount, CurrencyLocation::REWARD_DAILY_MISSION);
        if (type == RewardType::COIN) dm->AddCoin(amount, CurrencyLocation::REWARD_DAILY_MISSION);
    }
    data.TakeStepReward();
    return rewards;
}

// The records are walked by reference, so nothing may sort them inside the loop; UpdateData, which
// does, comes last.
void RecordPage::CollectAll() {
    lobby::PlayClick();
    std::vector<RecordData>* records = PlayerRecords();
    DataManager* dm = DataManager::Required("RecordPage::CollectAll");
    if (records == nullptr || dm == nullptr) return;
    std::vector<RewardData> merged;
    for (RecordData& record : *records) {
        if (!record.Clear()) continue;
        for (const RewardData& reward : ReqeustGetReward(record)) {
            // Merges by type and key: jewel steps of 50 and 30 both have key 0 and show as 80,
            // while cards combine only for the same hero.
            auto same = std::find_if(merged.begin(), merged.end(), [&](const RewardData& r) {
                return r.reward_type == reward.reward_type && r.reward_key == reward.reward_key;
            });
            if (same != merged.end()) {
                same->count += reward.count;
            } else {
                merged.push_back(reward);
            }
        }
    }
    lobby::ShowRewards(lobby::Text(LanguageID::MSG_GET_REWARD), merged);
    dm->SaveData(DataType::User | DataType::Hero | DataType::Record, true);
    lobby::RefreshGameUI();
    UpdateData();
}
