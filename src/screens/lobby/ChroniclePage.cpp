/*
 * Fills the profile page and handles renaming, the settings popup and the VIP pass. UpdateData
 * writes the profile texts and rebuilds the reward rows from the player's data; the rename and
 * purchase paths change that data, save it and then refresh. Rename answers arrive through
 * callbacks that fetch DataManager again and end in SaveUserAndRefresh.
 */
#include "screens/lobby/ChroniclePage.h"

#include <algorithm>

#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/LobbyListLayout.h"
#include "screens/lobby/dev/ChronicleDevPanel.h"
#include "screens/popups/NameChangePop.h"
#include "screens/popups/SettingPop.h"

ENGINE_REGISTER_COMPONENT(ChroniclePage);

namespace {

// Callers change the user record first, since this stores it as it stands.
void SaveUserAndRefresh() {
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(DataType::User, true);
    lobby::RefreshGameUI();
}

}  // namespace

void ChroniclePage::Awake() {
    if (body) body->SetActive(false);
}

void ChroniclePage::Show() {
    PageUI::Show();
    ChronicleDevPanel::AttachInDevelopment(*this);
    const DataManager* dm = DataManager::Required("ChroniclePage::Show");
    if (dm == nullptr || dm->UserData().nickChanaged) return;
    NameChangePop::ShowPop(
        [](const std::string& name) {
            DataManager* manager = DataManager::Required("ChroniclePage::Show");
            if (manager == nullptr) return;
            manager->UserData().nickName = name;
            // Setting nickChanaged stops the question at later openings. No jewels are taken on
            // this path, unlike in OnClickName.
            manager->UserData().nickChanaged = true;
            SaveUserAndRefresh();
        },
        true);
}

void ChroniclePage::UpdateData() {
    DataManager* dm = DataManager::Required("ChroniclePage::UpdateData");
    if (dm == nullptr) return;
    const UserData& user = dm->UserData();
    lobby::SetHeroThumb(profileImage.get(), user.profileId);
    if (profileImage) profileImage->SetNativeSize();
    lobby::SetText(nameText.get(), user.nickName);
    // Heroes() also holds heroes the player doesn't own, so the have flag is counted and not the
    // size of the list.
    const auto owned = std::count_if(dm->Heroes().begin(), dm->Heroes().end(), [](const HeroData& h) { return h.have; });
    lobby::SetText(heroCountText.get(), std::to_string(owned));
    lobby::SetText(bpText.get(), std::to_string(user.bp));
    lobby::SetText(bestLvText.get(), std::to_string(user.bestlv));

    const bool hasPass = dm->HasPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    if (vipObj) vipObj->SetActive(!hasPass);
    // The price hook is optional; without one the price text is left as it is.
    if (const auto& priceText = LobbyHooks::Get().productPriceText) {
        lobby::SetText(vipPriceText.get(), priceText(PurchaseProductID::zrn_vip_pass_01));
    }

    if (engine::Transform* list = rewardListTransform.get()) {
        for (engine::Transform* child : list->GetChildren()) {
            // Detached first, so that the old rows are no longer children of the list when the new
            // ones are added and arranged.
            child->SetParent(nullptr, false);
            engine::Destroy(child->gameObject());
        }
        rewardItems.clear();
        for (const LevelRewardData& entry : dm->LevelRewards()) {
            auto* row = engine::Resources::Instantiate<LevelRewardItem>(rewardListItemTemplate.path, list);
            if (row == nullptr) continue;
            row->transform()->SetLocalScale({1, 1, 1});
            row->transform()->SetLocalPosition({0, 0, 0});
            row->SetData(this, entry);
            rewardItems.push_back(row);
        }
        if (auto* layout = list->gameObject()->GetComponent<LobbyListLayout>()) layout->Arrange();
    }
}

void ChroniclePage::OnClickSetting() {
    lobby::PlayClick();
    SettingPop::ShowPop();
}

void ChroniclePage::OnClickName() {
    lobby::PlayClick();
    // Whether the player can pay is the name popup's check.
    NameChangePop::ShowPop(
        [](const std::string& name) {
            DataManager* manager = DataManager::Required("ChroniclePage::OnClickName");
            if (manager == nullptr) return;
            manager->UserData().nickName = name;
            // The charge comes before SaveUserAndRefresh, so the save follows both the new name
            // and the payment.
            manager->UseJewel(NameChangePop::PRICE, CurrencyLocation::NAME_CHANGE);
            SaveUserAndRefresh();
        },
        false);
}

void ChroniclePage::OnClickBuyVip() {
    lobby::PlayClick();
    DataManager* dm = DataManager::Required("ChroniclePage::OnClickBuyVip");
    if (dm == nullptr) return;
    // Cash products are granted at once: there is no store to wait for.
    dm->AddPurchaseRecord(PurchaseProductID::zrn_vip_pass_01);
    dm->SaveData(DataType::PurchaseRecord, true);
    // Hides the offer now that the purchase record exists, and rebuilds the reward rows.
    UpdateData();
}
