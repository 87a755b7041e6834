// One hero of the collection: its model, numbers and stars, and three tabs to raise its level
// (coins), skill level (coins, limited by the level) and tier (jewels and cards, at the level cap);
// also makes it the profile picture. The rules and the refusal messages are HeroProgress's; the
// popup shows the result, plays the upgrade sound and its effect.
//
//   HeroPop::ShowPop(*DataManager::Instance()->GetHero(heroId));
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/HeroData.h"
#include "screens/battle/HeroModelView.h"
#include "ui/UEPopup.h"

class HeroPop : public UEPopup {
public:
    enum Tab { TAB_LEVEL = 0, TAB_SKILL = 1, TAB_TIER = 2 };

    // ---- layout: hero
    engine::Weak<HeroModelView> modelView;
    engine::Weak<engine::Text> nationText;
    engine::Weak<engine::Image> nationImage;
    engine::Weak<engine::Text> nameText;
    engine::Weak<engine::Text> levelText;   // "레벨" + level
    engine::Weak<engine::Text> bpText;
    std::vector<engine::Weak<engine::Image>> stars;  // grade + 3 shown, grade + pow lit
    engine::Color starOnColor{1.0f, 0.82f, 0.2f, 1.0f};
    engine::Color starOffColor{0.35f, 0.33f, 0.3f, 1.0f};
    engine::Weak<engine::Text> atkText;
    engine::Weak<engine::Text> defText;
    engine::Weak<engine::Text> hpText;
    engine::Weak<engine::GameObject> nextObj;  // hidden at the level cap
    engine::Weak<engine::Text> nextLevelText;
    engine::Weak<engine::Text> nextAtkText;
    engine::Weak<engine::Text> nextDefText;
    engine::Weak<engine::Text> nextHpText;
    engine::Weak<engine::GameObject> profileBtn;
    engine::Weak<engine::GameObject> upgradeEffect;  // replayed after each raise

    // ---- layout: tabs (level, skill, tier)
    std::vector<engine::Weak<engine::GameObject>> tabObjs;       // each tab's contents
    std::vector<engine::Weak<engine::GameObject>> tabSelectObjs;  // each tab button's selected look
    engine::Weak<engine::Text> levelUpPriceText;
    engine::Weak<engine::GameObject> levelUpBtnOn;   // looks of the level-up button
    engine::Weak<engine::GameObject> levelUpBtnOff;
    engine::Weak<engine::Text> skillNameText;
    engine::Weak<engine::Text> skillDescText;
    engine::Weak<engine::Image> skillImage;
    engine::Weak<engine::Text> skillUpPriceText;
    engine::Weak<engine::GameObject> skillUpBtnOn;
    engine::Weak<engine::GameObject> skillUpBtnOff;
    engine::Weak<engine::Text> cardCountText;  // card + "/" + need
    engine::Weak<engine::Text> tierUpPriceText;
    engine::Weak<engine::GameObject> tierUpBtnOn;
    engine::Weak<engine::GameObject> tierUpBtnOff;

    int heroId = 0;     // the hero shown (its record is looked up on every use)
    int tab = TAB_LEVEL;

    /// Creates "UI/Popups/HeroPop" and opens it on the level tab.
    static HeroPop* ShowPop(const HeroData& data);

    using UEPopup::Show;
    void Show(const HeroData& data);
    void SetTab(int index);
    /// Fills every text and look from the hero's record and the balances.
    void Refresh();

    void OnClickLevelUp();
    void OnClickSkillUp();
    void OnClickTierUp();
    void OnClickProfile();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("modelView", modelView);
        v.Field("nationText", nationText);
        v.Field("nationImage", nationImage);
        v.Field("nameText", nameText);
        v.Field("levelText", levelText);
        v.Field("bpText", bpText);
        v.Field("stars", stars);
        v.Field("starOnColor", starOnColor);
        v.Field("starOffColor", starOffColor);
        v.Field("atkText", atkText);
        v.Field("defText", defText);
        v.Field("hpText", hpText);
        v.Field("nextObj", nextObj);
        v.Field("nextLevelText", nextLevelText);
        v.Field("nextAtkText", nextAtkText);
        v.Field("nextDefText", nextDefText);
        v.Field("nextHpText", nextHpText);
        v.Field("profileBtn", profileBtn);
        v.Field("upgradeEffect", upgradeEffect);
        v.Field("tabObjs", tabObjs);
        v.Field("tabSelectObjs", tabSelectObjs);
        v.Field("levelUpPriceText", levelUpPriceText);
        v.Field("levelUpBtnOn", levelUpBtnOn);
        v.Field("levelUpBtnOff", levelUpBtnOff);
        v.Field("skillNameText", skillNameText);
        v.Field("skillDescText", skillDescText);
        v.Field("skillImage", skillImage);
        v.Field("skillUpPriceText", skillUpPriceText);
        v.Field("skillUpBtnOn", skillUpBtnOn);
        v.Field("skillUpBtnOff", skillUpBtnOff);
        v.Field("cardCountText", cardCountText);
        v.Field("tierUpPriceText", tierUpPriceText);
        v.Field("tierUpBtnOn", tierUpBtnOn);
        v.Field("tierUpBtnOff", tierUpBtnOff);
        v.Method("OnClickLevelTab", [this] { OnClickTab(TAB_LEVEL); });
        v.Method("OnClickSkillTab", [this] { OnClickTab(TAB_SKILL); });
        v.Method("OnClickTierTab", [this] { OnClickTab(TAB_TIER); });
        v.Method("OnClickLevelUp", [this] { OnClickLevelUp(); });
        v.Method("OnClickSkillUp", [this] { OnClickSkillUp(); });
        v.Method("OnClickTierUp", [this] { OnClickTierUp(); });
        v.Method("OnClickProfile", [this] { OnClickProfile(); });
    }

private:
    HeroData* Hero() const;
    void OnClickTab(int index);
    void Raised(bool withSound);
};
