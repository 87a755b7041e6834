/*
 * Lists the player's upgrades, one row each, in the order their specs give. InitData sorts and
 * creates the rows once; UpdateData refreshes them in place without sorting again, since the order
 * does not depend on progress. Hide saves when needSave is set.
 */
#include "screens/lobby/UpgradePage.h"

#include <algorithm>

#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/lobby/LobbyListLayout.h"

ENGINE_REGISTER_COMPONENT(UpgradePage);

void UpgradePage::Awake() {
    if (body) body->SetActive(false);
}

void UpgradePage::InitData() {
    DataManager* dm = DataManager::Required("UpgradePage::InitData");
    if (dm == nullptr || !listTransform) return;
    std::vector<UpgradeData>& upgrades = dm->Upgrades();
    // Sorts the DataManager's own vector. An upgrade without a spec counts as order 0, so it comes
    // before those with a positive order.
    std::sort(upgrades.begin(), upgrades.end(), [](const UpgradeData& a, const UpgradeData& b) {
        const int orderA = a.Spec() != nullptr ? a.Spec()->order : 0;
        const int orderB = b.Spec() != nullptr ? b.Spec()->order : 0;
        return orderA < orderB;
    });
    for (const UpgradeData& upgrade : upgrades) {
        auto* item = engine::Resources::Instantiate<UpgradePageItem>(itemTemplate.path, listTransform.get());
        if (item == nullptr) continue;
        item->transform()->SetLocalScale({1, 1, 1});
        item->transform()->SetLocalPosition({0, 0, 0});
        item->SetData(this, upgrade);
        itemList.push_back(item);
    }
    if (auto* layout = listTransform->gameObject()->GetComponent<LobbyListLayout>()) layout->Arrange();
}

void UpgradePage::UpdateData() {
    // The rows are held weakly, so one that has been destroyed is passed over.
    for (const auto& item : itemList) {
        if (item) item->RefreshData();
    }
}

void UpgradePage::Hide() {
    PageUI::Hide();
    // needSave stays set: every later closing sends again, which costs a request and loses nothing.
    if (!needSave) return;
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(DataType::User | DataType::Upgrade, true);
}
