/*
 * Draws one upgrade row and sells its next level. SetData stores the page and the upgrade's id,
 * and RefreshData looks the player's record up by that id to fill the texts and price buttons. A
 * coin click pays at once, while a jewel click with a cost asks first and pays from the popup's
 * answer; both end in AfterPurchase, which saves on the device, flags the page for its later send
 * and redraws. Just the id is kept, so each step fetches the record afresh instead of holding a
 * pointer between calls.
 */
#include "screens/lobby/UpgradePageItem.h"

#include <cctype>

#include "base/Format.h"
#include "core/NumberUtil.h"
#include "design/LanguageManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/MessagePop.h"
#include "screens/lobby/LobbyHooks.h"
#include "screens/lobby/UpgradePage.h"

ENGINE_REGISTER_COMPONENT(UpgradePageItem);

namespace {

void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

std::string Upper(std::string text) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // the bytes of non-ASCII names are where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A rate is a fraction here: 0.125 is scaled to 12.5 before it is rounded and gets its percent
// sign.
std::string Percent(float rate) { return base::FloatToString(NumberUtil::RoundFloat(rate * 100.0f, 2)) + "%"; }

}  // namespace

int64_t UpgradePageItem::Cost(const UpgradeData& upgrade) {
    const UpgradeMetaData* spec = upgrade.Spec();
    if (spec == nullptr) return 0;
    // Level 1 pays the bare price: with price 100 and inc_price 50, level 1 costs 100 and level 4
    // costs 100 + 50 × 3 = 250. The casts come first, so the multiplication runs in 64 bits.
    return static_cast<int64_t>(spec->price) + static_cast<int64_t>(spec->inc_price) * (upgrade.lv - 1);
}

UpgradeData* UpgradePageItem::Data() const {
    DataManager* dm = DataManager::Instance();
    return dm != nullptr && upgradeId != 0 ? dm->GetUpgrade(upgradeId) : nullptr;
}

void UpgradePageItem::SetData(UpgradePage* parent, const UpgradeData& upgrade) {
    page = parent;
    upgradeId = upgrade.id;
    RefreshData();
}

float UpgradePageItem::ShownEffect(const UpgradeData& upgrade) const {
    const DataManager* dm = DataManager::Instance();
    if (dm != nullptr) {
        // The rate upgrades come in a coin and a jewel kind: the page shows what both give together.
        switch (static_cast<UpgradeID>(upgrade.id)) {
            case UpgradeID::SOLDIER_MERGE_PLUS_1_COIN:
            case UpgradeID::SOLDIER_MERGE_PLUS_1_JEWEL: return dm->GetSoldierMergePlusRate();
            case UpgradeID::SOLDIER_CREATE_PLUS_1_COIN:
            case UpgradeID::SOLDIER_CREATE_PLUS_1_JEWEL: return dm->GetSoldierCreatePlusRate();
            case UpgradeID::ELITE_SOLDIER_RATE_COIN:
            case UpgradeID::ELITE_SOLDIER_RATE_JEWEL: return dm->GetEliteSoldierChangeRate();
            default: break;
        }
    }
    // Other upgrades, and the paired ones when there is no DataManager, show the record's own
    // value.
    return upgrade.Value();
}

void UpgradePageItem::RefreshData() {
    const UpgradeData* upgrade = Data();
    const UpgradeMetaData* spec = upgrade != nullptr ? upgrade->Spec() : nullptr;
    // Without a record or its design row, the texts and buttons stay as they were.
    if (spec == nullptr) return;
    lobby::SetText(nameText.get(), Upper(spec->name_kr));
    const LanguageManager* language = LanguageManager::Instance();
    const std::string levelWord = language != nullptr ? language->GetLevelText() : LanguageTexts().GetLevelText();
    lobby::SetText(levelText.get(), levelWord + " " + std::to_string(upgrade->lv));

    // With max_lv 10, level 9 still shows the price group of its price type, while level 10 hides
    // both groups and shows the maximum mark.
    const bool below = upgrade->lv < spec->max_lv;
    SetShown(maxLvObj, !below);
    SetShown(coinPriceObj, below && spec->price_type == PriceType::COIN);
    SetShown(jewelPriceObj, below && spec->price_type == PriceType::JEWEL);
    const int64_t cost = Cost(*upgrade);
    const std::string price = cost == 0 ? std::string(FREE_TEXT) : lobby::N0(cost);
    lobby::SetText(coinPriceText.get(), price);
    lobby::SetText(jewelPriceText.get(), price);

    std::string gain;
    if (spec->value_type == ValueType::PERCENT) {
        lobby::SetText(valueText.get(), Percent(ShownEffect(*upgrade)));
        // The gain is this upgrade's own step, even where the effect shown is the combined rate of
        // the coin and jewel kinds.
        gain = "+" + Percent(spec->inc_value);
    } else {
        lobby::SetText(valueText.get(), base::FloatToString(upgrade->Value()));
        gain = "+" + base::FloatToString(spec->inc_value);
    }
    lobby::SetText(addValueCoinText.get(), gain);
    lobby::SetText(addValueJewelText.get(), gain);
}

void UpgradePageItem::OnClickUpCoin() {
    lobby::PlayClick();
    UpgradeData* upgrade = Data();
    DataManager* dm = DataManager::Required("UpgradePageItem::OnClickUpCoin");
    if (upgrade == nullptr || dm == nullptr || upgrade->Spec() == nullptr) return;
    const int64_t cost = Cost(*upgrade);
    // A balance equal to the cost is enough: 100 coins buy a level that costs 100.
    if (cost > dm->Coin()) {
        lobby::OfferShop(LanguageID::MSG_NOT_ENOUGH_COIN, PlayerHooks::SHOP_TAB_COIN);
        return;
    }
    dm->UseCoin(cost, CurrencyLocation::UPGRADE);
    upgrade->lv += 1;
    AfterPurchase();
}

void UpgradePageItem::OnClickUpJewel() {
    lobby::PlayClick();
    const UpgradeData* upgrade = Data();
    const DataManager* dm = DataManager::Required("UpgradePageItem::OnClickUpJewel");
    if (upgrade == nullptr || dm == nullptr || upgrade->Spec() == nullptr) return;
    const int64_t cost = Cost(*upgrade);
    if (cost > dm->Jewel()) {
        lobby::OfferShop(LanguageID::MSG_NOT_ENOUGH_JEWEL, PlayerHooks::SHOP_TAB_JEWEL);
        return;
    }
    if (cost == 0) {
        ApplyJewel();
        return;
    }
    // The popup's answer can come after the row is gone, so the callback holds it weakly and then
    // does nothing.
    engine::Weak<UpgradePageItem> self(this);
    MessagePop::ShowPop(lobby::Text(LanguageID::MSG_ASK_USE_JEWEL), lobby::Text(LanguageID::COMMON_NO), [] {},
                        lobby::Text(LanguageID::COMMON_YES), [self] {
                            if (self) self->ApplyJewel();
                        });
}

void UpgradePageItem::ApplyJewel() {
    UpgradeData* upgrade = Data();
    DataManager* dm = DataManager::Required("UpgradePageItem::ApplyJewel");
    if (upgrade == nullptr || dm == nullptr) return;
    // The cost is worked out from the record as it stands now, before the level goes up, and not
    // carried over from the click.
    const int64_t cost = Cost(*upgrade);
    if (cost > 0) dm->UseJewel(cost, CurrencyLocation::UPGRADE);
    upgrade->lv += 1;
    AfterPurchase();
}

void UpgradePageItem::AfterPurchase() {
    // A purchase changes both the player's balance and the upgrade's level, so one call saves both
    // kinds.
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(DataType::User | DataType::Upgrade, false);
    if (page) page->RequestSave();
    lobby::RefreshGameUI();
    // The HUD refreshes open pages; the row shows its new level even without one.
    RefreshData();
    if (upFx) upFx->Play();
}
