// The chronicle: the player's profile (picture, nickname and its change, heroes owned, battle
// power, best level), the VIP pass offer until it is bought, the settings button and the
// level-reward rows. A player who has never chosen a nickname is asked for one, for free, each
// time the page opens until one is chosen.
#pragma once

#include <vector>

#include "engine/objects/GameObject.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/lobby/LevelRewardItem.h"
#include "ui/PageUI.h"

class ChroniclePage : public PageUI {
public:
    // ---- layout
    engine::Weak<engine::Image> profileImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> heroCountText;
    engine::Weak<engine::Text> bpText;
    engine::Weak<engine::Text> bestLvText;
    engine::Weak<engine::Transform> rewardListTransform;
    engine::TemplateRef rewardListItemTemplate;  // a LevelRewardItem
    engine::Weak<engine::GameObject> vipObj;     // the VIP pass offer
    engine::Weak<engine::Text> vipPriceText;

    // ---- state
    bool showEdit = false;  // the development panel's buttons are open
    std::vector<engine::Weak<LevelRewardItem>> rewardItems;

    void InitData() override { UpdateData(); }
    void Show() override;
    void UpdateData() override;

    void OnClickSetting();
    void OnClickName();
    void OnClickBuyVip();

    template <class V>
    void Reflect(V& v) {
        PageUI::Reflect(v);
        v.Field("profileImage", profileImage);
        v.Field("nameText", nameText);
        v.Field("heroCountText", heroCountText);
        v.Field("bpText", bpText);
        v.Field("bestLvText", bestLvText);
        v.Field("rewardListTransform", rewardListTransform);
        v.Field("rewardListItemTemplate", rewardListItemTemplate);
        v.Field("vipObj", vipObj);
        v.Field("vipPriceText", vipPriceText);
        v.Field("showEdit", showEdit);
        v.Method("OnClickSetting", [this] { OnClickSetting(); });
        v.Method("OnClickName", [this] { OnClickName(); });
        v.Method("OnClickBuyVip", [this] { OnClickBuyVip(); });
    }

protected:
    void Awake() override;
};
