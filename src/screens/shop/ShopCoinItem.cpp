/*
 * Shows one coin product and sells it for jewels. OnClickBuy passes the price to
 * ShopPage::AskJewels, and the player's yes leads to Buy, which grants, charges, saves and shows
 * the rewards. The design row is looked up anew at each step, so no pointer to it is held while
 * the prompt is open.
 */
#include "screens/shop/ShopCoinItem.h"

#include "base/Format.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/UiSound.h"
#include "screens/shop/ShopPage.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(ShopCoinItem);

// Null until the design data is loaded, or without a design manager.
const ShopMetaData* ShopCoinItem::Row() const {
    const SpecDataManager* spec = SpecDataManager::Instance();
    return spec != nullptr && spec->IsDataLoaded() ? spec->GetShopMetaData(static_cast<int>(id)) : nullptr;
}

void ShopCoinItem::Start() {
    const ShopMetaData* row = Row();
    if (row == nullptr) return;
    if (amountText) SetLocalizedText(*amountText, base::FormatN0(row->reward_amount));
    if (priceText) SetLocalizedText(*priceText, base::FormatN0(row->price));
    if (bonusBadge) bonusBadge->SetActive(row->bonus > 0);
    if (bonusText && row->bonus > 0) SetLocalizedText(*bonusText, base::FormatN0(row->bonus));
}

void ShopCoinItem::OnClickBuy() {
    UiSound::Click();
    const ShopMetaData* row = Row();
    if (row == nullptr) return;
    // The prompt can outlast this row's object; the weak reference turns a late yes into a no-op.
    engine::Weak<ShopCoinItem> self = this;
    ShopPage::AskJewels(row->price, [self] {
        if (self) self->Buy();
    });
}

// Expects AskJewels to have checked the balance. A row of 1000 coins with a bonus of 100 is added
// in two steps and listed as two rewards.
void ShopCoinItem::Buy() {
    const ShopMetaData* row = Row();
    DataManager* dm = DataManager::Required("ShopCoinItem::Buy");
    if (row == nullptr || dm == nullptr) return;
    dm->AddCoin(row->reward_amount, CurrencyLocation::SHOP);
    if (row->bonus > 0) dm->AddCoin(row->bonus, CurrencyLocation::SHOP);
    dm->UseJewel(row->price, CurrencyLocation::SHOP);
    dm->SaveData(DataType::User, true);
    PlayerHooks::Get().RefreshGameUI();
    std::vector<RewardData> rewards = {RewardData(RewardType::COIN, 0, row->reward_amount, false, false)};
    if (row->bonus > 0) rewards.emplace_back(RewardType::COIN, 0, row->bonus, false, false);
    RewardsPop::ShowPop(ShopPage::MSG_BUY_DONE, std::move(rewards));
}
