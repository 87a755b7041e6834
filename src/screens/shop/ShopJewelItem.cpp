/*
 * Shows one jewel product and grants it on the button press, with no jewel prompt in between.
 * Start fills the labels once; OnClickBuy records the product, adds the jewels, saves, refreshes
 * the game UI and opens the rewards popup.
 */
#include "screens/shop/ShopJewelItem.h"

#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/UiSound.h"
#include "screens/shop/ShopPage.h"
#include "screens/shop/StorePrices.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(ShopJewelItem);

const ShopMetaData* ShopJewelItem::Row() const {
    const SpecDataManager* spec = SpecDataManager::Instance();
    return spec != nullptr && spec->IsDataLoaded() ? spec->GetShopMetaData(static_cast<int>(productId)) : nullptr;
}

void ShopJewelItem::Start() {
    // The price comes from StorePrices by product id, so it is shown even when the design row is
    // missing.
    if (priceText) SetLocalizedText(*priceText, StorePrices::Text(productId));
    const ShopMetaData* row = Row();
    if (row == nullptr) return;
    if (amountText) SetLocalizedText(*amountText, std::to_string(row->reward_amount));
    if (bonusBadge) bonusBadge->SetActive(row->bonus > 0);
    if (bonusText && row->bonus > 0) SetLocalizedText(*bonusText, std::to_string(row->bonus));
}

void ShopJewelItem::OnClickBuy() {
    UiSound::Click();
    const ShopMetaData* row = Row();
    DataManager* dm = DataManager::Required("ShopJewelItem::OnClickBuy");
    // Both are checked before anything changes, so a missing row or manager leaves no half-made
    // purchase.
    if (row == nullptr || dm == nullptr) return;
    dm->AddPurchaseRecord(productId);
    dm->AddJewel(row->reward_amount, CurrencyLocation::SHOP);
    dm->AddJewel(row->bonus, CurrencyLocation::SHOP);
    // Two kinds of data were changed above, the user's jewels and the purchase record, so both
    // flags are needed.
    dm->SaveData(DataType::User | DataType::PurchaseRecord, true);
    PlayerHooks::Get().RefreshGameUI();
    std::vector<RewardData> rewards = {RewardData(RewardType::JEWEL, 0, row->reward_amount, false, false)};
    // A product without a bonus gets a single entry, not a second one reading zero.
    if (row->bonus > 0) rewards.emplace_back(RewardType::JEWEL, 0, row->bonus, false, false);
    RewardsPop::ShowPop(ShopPage::MSG_BUY_DONE, std::move(rewards));
}
