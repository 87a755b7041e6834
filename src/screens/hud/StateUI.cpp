/*
 * Fills the top bar and keeps the two balances current. UpdateData writes everything, while Update
 * watches coins and jewels alone, so a changed name, picture or battle power appears at the next
 * UpdateData. Both store the shown amounts in curCoin and curJewel, which is how a change is
 * detected.
 */
#include "screens/hud/StateUI.h"

#include "base/Format.h"
#include "core/StringUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(StateUI);

namespace {

std::string JewelText(int64_t jewel) { return base::Format("{0:n0}", jewel); }

}  // namespace

void StateUI::UpdateData() {
    const DataManager* dm = DataManager::Required("StateUI::UpdateData");
    if (dm == nullptr) return;
    const UserData& user = dm->UserData();
    if (engine::Image* image = profileImage.get()) {
        if (const ImageManager* images = ImageManager::Instance()) {
            if (auto sprite = images->GetHeroThumbSprite(user.profileId)) {
                image->SetSprite(*sprite);
                // Takes the size from the new sprite, so it must follow SetSprite.
                image->SetNativeSize();
            }
        }
    }
    hud::SetText(nameText.get(), user.nickName);
    hud::SetText(bpText.get(), std::to_string(user.bp));
    // Remembering the amounts here keeps the next Update from pulsing for a balance already on
    // display.
    curCoin = dm->Coin();
    curJewel = dm->Jewel();
    hud::SetText(coinText.get(), StringUtil::GetCoinStr(curCoin));
    hud::SetText(jewelText.get(), JewelText(curJewel));
}

void StateUI::Update() {
    const DataManager* dm = DataManager::Required("StateUI::Update");
    if (dm == nullptr || !dm->IsDataLoaded()) return;
    // Comparing first means the text is rebuilt and the pulse started once per change, not every
    // frame. Gains and losses both pulse.
    if (dm->Coin() != curCoin) {
        curCoin = dm->Coin();
        hud::SetText(coinText.get(), StringUtil::GetCoinStr(curCoin));
        if (STweenScale* pulse = coinTweenScale.get()) pulse->Begin();
    }
    if (dm->Jewel() != curJewel) {
        curJewel = dm->Jewel();
        hud::SetText(jewelText.get(), JewelText(curJewel));
        if (STweenScale* pulse = jewelTweenScale.get()) pulse->Begin();
    }
}

void StateUI::OnClickCoinPlus() {
    hud::PlayClick();
    if (GameUI* ui = GameUI::Instance()) ui->ShowShop(GameUI::SHOP_TAB_COIN);
}

void StateUI::OnClickJewelPlus() {
    hud::PlayClick();
    if (GameUI* ui = GameUI::Instance()) ui->ShowShop(GameUI::SHOP_TAB_JEWEL);
}
