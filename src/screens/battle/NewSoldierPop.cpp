/*
 * Announces a soldier and pays its reward in the same call. Show looks up the design row, fills
 * the announcement and reward halves from it, then adds the coins and the soldier and saves. Since
 * the grant is part of Show, each call with a known id pays again.
 */
#include "screens/battle/NewSoldierPop.h"

#include <string>

#include "base/Debug.h"
#include "base/Format.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "screens/battle/PopSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(NewSoldierPop);

namespace {
void ShowSoldierPicture(engine::Image* image, int id) {
    if (image == nullptr) return;
    const ImageManager* images = ImageManager::Instance();
    // Without the picture manager the art sheet's own name for the soldier is used.
    image->SetSprite(images != nullptr ? images->GetSoldierSprite(id).value_or(std::string())
                                       : "Soldier/" + ImageManager::SoldierName(id));
    // Has to follow SetSprite, as the native size is that of the sprite now set.
    image->SetNativeSize();
}
}  // namespace

NewSoldierPop* NewSoldierPop::ShowPop(int id) {
    auto* pop = GetInstantiateComponent<NewSoldierPop>("UI/Popups/NewSoldierPop");
    if (pop != nullptr) pop->Show(id);
    return pop;
}

void NewSoldierPop::Show(int id) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    const SpecDataManager* spec = SpecDataManager::Instance();
    const SoldierMetaData* soldier = spec != nullptr ? spec->GetSoldierMetaData(id) : nullptr;
    if (soldier == nullptr) {
        Debug::LogError("NewSoldierPop: the design data has no soldier " + std::to_string(id) + "; nothing granted");
        // Leaves before the sound and the grant, though the popup is already open.
        return;
    }
    data = *soldier;
    // Both halves use this one flag, so their extra stars agree.
    const bool elite = id == ELITE_SOLDIER_ID;
    if (nameText) SetLocalizedText(*nameText, data.name_kr);
    ShowSoldierPicture(soldierImage.get(), id);
    if (additionalStar) additionalStar->SetActive(elite);
    if (rewardText) SetLocalizedText(*rewardText, base::FormatN0(data.reward));
    if (rewardNameText) SetLocalizedText(*rewardNameText, data.name_kr);
    ShowSoldierPicture(rewardSoldierImage.get(), id);
    if (rewardAdditionalStar) rewardAdditionalStar->SetActive(elite);

    PopSound::Play(CommonFX::sfx_ui_reward_get);
    if (DataManager* dm = DataManager::Instance()) {
        dm->AddCoin(data.reward, CurrencyLocation::REWARD_NEW_SOLDIER);
        dm->AddSoilder(id, 1);
        // Saved last, so that the record includes both the coins and the soldier added above.
        dm->SaveData(DataType::User, true);
    }
}
