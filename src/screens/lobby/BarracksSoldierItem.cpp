/*
 * Fills a soldier row from its design data and handles buying the soldier or making it the spawn
 * level. SetData writes the fixed parts, while UpdateButtonState runs again every frame for
 * prices, balances and the spawn mark. The row keeps the soldier's id and looks the design data up
 * through Data(). Both purchases follow the same order: check the balance, put the soldier on the
 * board, then charge, save and refresh.
 */
#include "screens/lobby/BarracksSoldierItem.h"

#include "base/Format.h"
#include "core/StringUtil.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/lobby/LobbyHooks.h"

ENGINE_REGISTER_COMPONENT(BarracksSoldierItem);

namespace {

void SetShown(const engine::Weak<engine::GameObject>& obj, bool shown) {
    if (obj) obj->SetActive(shown);
}

}  // namespace

const SoldierMetaData* BarracksSoldierItem::Data() const {
    const SpecDataManager* spec = SpecDataManager::Instance();
    return spec != nullptr && soldierId != 0 ? spec->GetSoldierMetaData(soldierId) : nullptr;
}

void BarracksSoldierItem::SetData(const SoldierMetaData* data) {
    // The id is set before anything else, because IsElite() and Data(), used below and in
    // UpdateButtonState, read it.
    soldierId = data != nullptr ? data->id : 0;
    const DataManager* dm = DataManager::Required("BarracksSoldierItem::SetData");
    if (data == nullptr || dm == nullptr) return;
    lobby::SetHeroThumb(thumbImage.get(), data->id);
    if (thumbImage) thumbImage->SetNativeSize();
    lobby::SetText(starText.get(), std::to_string(data->grade));
    SetShown(additionalStar, IsElite());
    lobby::SetText(nameText.get(), data->name_kr);
    lobby::SetText(atkText.get(), lobby::N0(data->atk));
    lobby::SetText(speedText.get(), base::FloatToString(data->a_speed));
    // Locked while the user's soMaxLv is below this grade: a soMaxLv of 4 locks grade 5 and leaves
    // grade 4 open.
    SetShown(lockedObj, dm->UserData().soMaxLv < data->grade);
    lobby::SetText(jewelPriceText.get(), lobby::N0(data->jewel_price));
    lobby::SetText(jewelPriceDisText.get(), lobby::N0(data->jewel_price));
    UpdateButtonState();
}

void BarracksSoldierItem::UpdateButtonState() {
    const SoldierMetaData* data = Data();
    const DataManager* dm = DataManager::Required("BarracksSoldierItem::UpdateButtonState");
    if (data == nullptr || dm == nullptr) return;
    const int64_t price = dm->GetSpawnPrice(data->grade);
    lobby::SetText(coinPriceText.get(), StringUtil::GetCoinStr(price));
    lobby::SetText(coinPriceDisText.get(), StringUtil::GetCoinStr(price));
    // One button of the fitting pair shows, split at balance >= price, so a balance equal to the
    // price can buy. The pair for the other currency is hidden.
    if (!IsElite()) {
        SetShown(spawnCoinBtnObj, dm->Coin() >= price);
        SetShown(spawnCoinBtnDisObj, dm->Coin() < price);
        SetShown(spawnJewelBtnObj, false);
        SetShown(spawnJewelBtnDisObj, false);
    } else {
        SetShown(spawnCoinBtnObj, false);
        SetShown(spawnCoinBtnDisObj, false);
        SetShown(spawnJewelBtnObj, dm->Jewel() >= data->jewel_price);
        SetShown(spawnJewelBtnDisObj, dm->Jewel() < data->jewel_price);
    }
    lobby::SetText(eliteCountText.get(),
                   IsElite() ? "오늘 남은 횟수 : " + std::to_string(dm->UserData().eliteCount) : std::string());
    SetShown(spawningMarkObj, data->id == dm->UserData().spawnId);
}

void BarracksSoldierItem::OnClickSpawnCoin() {
    lobby::PlayClick();
    const SoldierMetaData* data = Data();
    DataManager* dm = DataManager::Required("BarracksSoldierItem::OnClickSpawnCoin");
    if (data == nullptr || dm == nullptr) return;
    const int64_t price = dm->GetSpawnPrice(data->grade);
    if (dm->Coin() < price) {
        lobby::OfferShop(LanguageID::MSG_NOT_ENOUGH_COIN, PlayerHooks::SHOP_TAB_COIN);
        return;
    }
    // Placing comes before charging: a failed placement ends here with no coins taken and no
    // counters moved.
    if (!lobby::CreateSoldierOnBoard(data->id)) {
        ToastPop::ShowPop(MSG_NO_SPACE, ToastPop::Duration::NORMAL);
        return;
    }
    UserData& user = dm->UserData();
    // Adds the sum of 1 up to grade: grade 4 adds 4 * 5 / 2 = 10, while accSpawn counts the same
    // purchase as 1.
    user.spawn += data->grade * (data->grade + 1) / 2;
    user.accSpawn += 1;
    dm->UseCoin(price, CurrencyLocation::SPAWN_SOLDIER);
    // The save comes after both the counters and the coins have changed, so one call covers the
    // whole purchase.
    dm->SaveData(DataType::User | DataType::SoldierInfo, true);
    lobby::RefreshGameUI();
}

void BarracksSoldierItem::OnClickSpawnJewel() {
    lobby::PlayClick();
    const SoldierMetaData* data = Data();
    DataManager* dm = DataManager::Required("BarracksSoldierItem::OnClickSpawnJewel");
    if (data == nullptr || dm == nullptr) return;
    UserData& user = dm->UserData();
    // The elite allowance is tested before the balance, so a player with neither sees the spent
    // message and not the shop offer.
    if (IsElite() && user.eliteCount <= 0) {
        MessagePop::ShowPop(MSG_ELITE_SPENT, std::nullopt, nullptr, std::nullopt, nullptr);
        return;
    }
    if (dm->Jewel() < data->jewel_price) {
        lobby::OfferShop(LanguageID::MSG_NOT_ENOUGH_JEWEL, PlayerHooks::SHOP_TAB_JEWEL);
        return;
    }
    // As with coins, a failed placement returns before the jewels or the allowance are touched.
    if (!lobby::CreateSoldierOnBoard(data->id)) {
        ToastPop::ShowPop(MSG_NO_SPACE, ToastPop::Duration::NORMAL);
        return;
    }
    user.accSpawn += 1;
    // The allowance is taken before the save, so that the stored and sent user record holds it:
    // taken after, a run that ends before the next save would give the purchase back.
    if (IsElite()) user.eliteCount -= 1;
    dm->UseJewel(data->jewel_price, CurrencyLocation::SPAWN_SOLDIER);
    dm->SaveData(DataType::User | DataType::SoldierInfo, true);
    lobby::RefreshGameUI();
}

void BarracksSoldierItem::OnClickImage() {
    lobby::PlayClick();
    const SoldierMetaData* data = Data();
    const DataManager* dm = DataManager::Required("BarracksSoldierItem::OnClickImage");
    // The elite soldier can't become the spawn level, and the current one needs no question.
    if (data == nullptr || dm == nullptr || IsElite() || data->id == dm->UserData().spawnId) return;
    // The answer may come after this call has returned, so the callback carries a copy of the id
    // and fetches DataManager again instead of holding pointers from here.
    const int id = data->id;
    MessagePop::ShowPop("병사 소환레벨을 " + std::to_string(id) + "로 변경하시겠습니까?", lobby::Text(LanguageID::COMMON_NO),
                        [] {}, lobby::Text(LanguageID::COMMON_YES), [id] {
                            if (DataManager* manager = DataManager::Instance()) manager->UserData().spawnId = id;
                            lobby::RefreshGameUI();
                        });
}
