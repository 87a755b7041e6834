// Announces a soldier level reached for the first time and grants its reward as it opens: the
// soldier's coins, one soldier of that level for the board, and a save of the user record.
// Closing it grants nothing more.
//
//   NewSoldierPop::ShowPop(soMaxLv);
#pragma once

#include "design/MetaData.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class NewSoldierPop : public UEPopup {
public:
    static constexpr int ELITE_SOLDIER_ID = 11;  // shown with an extra star

    // ---- layout
    engine::Weak<engine::Image> soldierImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::GameObject> additionalStar;
    engine::Weak<engine::Text> rewardText;
    engine::Weak<engine::Image> rewardSoldierImage;
    engine::Weak<engine::Text> rewardNameText;
    engine::Weak<engine::GameObject> rewardAdditionalStar;

    SoldierMetaData data;  // the soldier announced (a copy of its design row)

    /// Creates "UI/Popups/NewSoldierPop" and opens it for soldier `id`.
    static NewSoldierPop* ShowPop(int id);

    using UEPopup::Show;
    void Show(int id);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("soldierImage", soldierImage);
        v.Field("nameText", nameText);
        v.Field("additionalStar", additionalStar);
        v.Field("rewardText", rewardText);
        v.Field("rewardSoldierImage", rewardSoldierImage);
        v.Field("rewardNameText", rewardNameText);
        v.Field("rewardAdditionalStar", rewardAdditionalStar);
    }
};
