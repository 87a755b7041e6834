/*
 * Draws a soldier offer when the popup opens and pays it out once, for a watched video or for
 * jewels. Show fixes spawnId, and both buttons hand that id to Grant, which adds the soldiers,
 * saves and refreshes the HUD. The two buttons share granted_, so taking the offer one way closes
 * the other.
 */
#include "screens/hud/KitePop.h"

#include <algorithm>

#include "core/NumberUtil.h"
#include "engine/platform/Random.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "screens/common/MessagePop.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(KitePop);

KitePop* KitePop::ShowPop() {
    KitePop* pop = GetInstantiateComponent<KitePop>("UI/Popups/KitePop");
    if (pop != nullptr) pop->Show();
    return pop;
}

// Integer division gives one id per full hundred: 99 gives 0, raised to 1; 250 gives 2; 730 gives
// 7, cut to 5.
int KitePop::MaxSpawnId(int accSpawn) { return std::max(1, std::min(5, accSpawn / 100)); }

void KitePop::Show() {
    UEPopup::Show(0.2f, true);
    const DataManager* dm = DataManager::Instance();
    const int accSpawn = dm != nullptr ? dm->UserData().accSpawn : 0;
    // The upper bound is exclusive, hence the + 1. With accSpawn 350 the draw is 1 to 3, and the
    // merge bonus below can lift it to 4.
    spawnId = engine::Random::Range(1, MaxSpawnId(accSpawn) + 1);
    if (dm != nullptr && NumberUtil::CheckProbability(dm->GetSoldierMergePlusRate())) spawnId += 1;
    hud::SetText(idText.get(), std::to_string(spawnId));
    if (engine::Image* image = soldierImage.get()) {
        if (const ImageManager* images = ImageManager::Instance()) {
            if (auto sprite = images->GetHeroThumbSprite(spawnId)) image->SetSprite(*sprite);
        }
    }
}

void KitePop::OnClickVideo() {
    hud::PlayClick();
    GameManager* gm = GameManager::Required("KitePop::OnClickVideo");
    if (gm == nullptr || granted_ || !Showing()) return;
    // The popup may be gone when the video ends, so the callback holds a weak reference and its
    // own copy of the id; Grant is static for the same reason.
    gm->ShowRewardAd(RewardVideoType::KITE, [self = engine::Weak<KitePop>(this), id = spawnId](bool success) {
        if (!success) return;  // the offer stays open
        // A watched video pays even if the popup was closed meanwhile; a second one of the same
        // offer (a double tap) pays nothing more.
        KitePop* pop = self.get();
        if (pop != nullptr) {
            if (pop->granted_) return;
            pop->granted_ = true;
        }
        Grant(id, DataType::SoldierInfo);
        if (pop != nullptr) pop->Hide(0.2f, true);
    });
}

void KitePop::OnClickJewel() {
    hud::PlayClick();
    DataManager* dm = DataManager::Required("KitePop::OnClickJewel");
    if (dm == nullptr || granted_ || !Showing()) return;
    if (dm->Jewel() < JEWEL_PRICE) {
        MessagePop::ShowPop(hud::Text(LanguageID::MSG_NOT_ENOUGH_JEWEL), hud::Text(LanguageID::COMMON_NO), nullptr,
                            hud::Text(LanguageID::COMMON_YES), [] {
                                if (GameUI* ui = GameUI::Instance()) ui->ShowShop(GameUI::SHOP_TAB_JEWEL);
                            });
        return;
    }
    // Set before paying, so that another tap while the popup closes stops at the check above.
    granted_ = true;
    dm->UseJewel(JEWEL_PRICE, CurrencyLocation::KITE);
    // The jewel balance changed too, so User is saved along with SoldierInfo; the video path
    // spends nothing.
    Grant(spawnId, DataType::User | DataType::SoldierInfo);
    Hide(0.2f, true);
}

void KitePop::Grant(int id, DataType kinds) {
    DataManager* dm = DataManager::Required("KitePop::Grant");
    if (dm == nullptr) return;
    dm->AddSoilder(id, SOLDIER_COUNT);
    dm->SaveData(kinds, true);
    if (GameUI* ui = GameUI::Instance()) ui->RefreshData();
}
