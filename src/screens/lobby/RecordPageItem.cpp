/*
 * Displays one record and claims its current step. SetData only notes which record the row stands
 * for, and RefreshData then looks it up and fills the widgets, so they are called in that order.
 * The row keeps an id and no pointer because the page's sorting moves records within their vector.
 * A claim is granted by the page, while the popup and saving happen here.
 */
#include "screens/lobby/RecordPageItem.h"

#include "design/LanguageTexts.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/RecordPage.h"

ENGINE_REGISTER_COMPONENT(RecordPageItem);

namespace {

void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

// Searches afresh on each call; use the result at once, since the next sort can put another record
// at that address.
RecordData* RecordPageItem::Data() const {
    DataManager* dm = DataManager::Required("RecordPageItem::Data");
    if (dm == nullptr || recordId == 0) return nullptr;
    for (RecordData& record : dm->Records()) {
        if (record.id == recordId) return &record;
    }
    return nullptr;
}

void RecordPageItem::SetData(RecordPage* owner, const RecordData& data) {
    page = owner;
    recordId = data.id;
}

void RecordPageItem::RefreshData() {
    const RecordData* data = Data();
    if (data == nullptr) return;
    lobby::SetText(nameText.get(), data->Spec() != nullptr ? data->Spec()->name_kr : std::string());
    const std::string claim = lobby::Text(LanguageID::COMMON_CLAIM);
    lobby::SetText(getBtnText.get(), claim);
    lobby::SetText(getDisBtnText.get(), claim);
    const RecordRewardMetaData* step = data->StepSpec();
    // A record without a current step shows a target of 0, no reward icon and an amount of 0.
    const int value = step != nullptr ? step->value : 0;
    lobby::SetText(valueText.get(), lobby::N0(data->cur) + "/" + lobby::N0(value));
    if (gageImage) gageImage->SetFillAmount(std::clamp(data->Rate(), 0.0f, 1.0f));
    // The live button and its greyed twin are separate objects, and this one flag keeps them from
    // showing together.
    const bool claimable = data->Clear();
    SetShown(getBtnObj, claimable);
    SetShown(getDisBtnObj, !claimable);
    const RewardType type = step != nullptr ? step->reward_type : RewardType::NONE;
    SetShown(jewelRewardObj, type == RewardType::JEWEL);
    SetShown(coinRewardObj, type == RewardType::COIN);
    SetShown(cardRewardObj, type == RewardType::CARD_RANDOM);
    const std::string amount = lobby::N0(step != nullptr ? step->reward_amount : 0);
    lobby::SetText(jewelRewardText.get(), amount);
    lobby::SetText(coinRewardText.get(), amount);
    lobby::SetText(cardRewardText.get(), amount);
}

// Clear() is tested again on the live record, since the button may have been drawn before the last
// change. The row is not redrawn here; the page's timed refresh does that.
void RecordPageItem::OnClickGet() {
    lobby::PlayClick();
    RecordData* data = Data();
    DataManager* dm = DataManager::Required("RecordPageItem::OnClickGet");
    if (data == nullptr || dm == nullptr || !page || !data->Clear()) return;
    const std::vector<RewardData> rewards = page->ReqeustGetReward(*data);
    lobby::ShowRewards(lobby::Text(LanguageID::MSG_GET_REWARD), rewards);
    dm->SaveData(DataType::User | DataType::Hero | DataType::Record, true);
    lobby::RefreshGameUI();
}
