/*
 * Shows one hero and passes raises on to HeroProgress. Show stores the hero's id and selects a
 * tab; SetTab ends in Refresh, which rereads the record and the balances and rewrites the widgets.
 * A click looks the record up again, hands it to HeroProgress and, on Done, goes through Raised to
 * refresh and replay the effect. No hero pointer is kept between calls, only heroId.
 */
#include "screens/battle/HeroPop.h"

#include <algorithm>
#include <string>

#include "base/Format.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "player/HeroProgress.h"
#include "screens/battle/PopSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(HeroPop);

namespace {

void Put(const engine::Weak<engine::Text>& text, std::string value) {
    if (text) SetLocalizedText(*text, std::move(value));
}

// Exactly one of the two looks is active after the call, provided both are wired.
void Look(const engine::Weak<engine::GameObject>& on, const engine::Weak<engine::GameObject>& off, bool enabled) {
    if (on) on->SetActive(enabled);
    if (off) off->SetActive(!enabled);
}

std::string Level(int lv) { return "레벨" + std::to_string(lv); }

}  // namespace

HeroPop* HeroPop::ShowPop(const HeroData& data) {
    auto* pop = GetInstantiateComponent<HeroPop>("UI/Popups/HeroPop");
    if (pop != nullptr) pop->Show(data);
    return pop;
}

void HeroPop::Show(const HeroData& data) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    // Must precede SetTab, whose Refresh finds the hero through heroId.
    heroId = data.id;
    if (modelView) modelView->SetHero(heroId);
    SetTab(TAB_LEVEL);
}

// Null when there is no data manager or the lookup finds nothing; the callers then leave the popup
// as it is.
HeroData* HeroPop::Hero() const {
    DataManager* dm = DataManager::Instance();
    return dm != nullptr ? dm->GetHero(heroId) : nullptr;
}

void HeroPop::SetTab(int index) {
    // Keeps the index on an existing tab: -1 becomes 0 and 5 becomes 2.
    tab = std::clamp(index, 0, 2);
    for (size_t i = 0; i < tabObjs.size(); ++i) {
        if (tabObjs[i]) tabObjs[i]->SetActive(static_cast<int>(i) == tab);
    }
    for (size_t i = 0; i < tabSelectObjs.size(); ++i) {
        if (tabSelectObjs[i]) tabSelectObjs[i]->SetActive(static_cast<int>(i) == tab);
    }
    // Needed on a mere tab change too, because the number of lit stars depends on the tab.
    Refresh();
}

void HeroPop::OnClickTab(int index) {
    PopSound::Click();
    SetTab(index);
}

void HeroPop::Refresh() {
    const HeroData* hero = Hero();
    const DataManager* dm = DataManager::Required("HeroPop::Refresh");
    if (hero == nullptr || dm == nullptr) return;
    const HeroMetaData* spec = hero->Spec();
    const int maxLevel = dm->GetHeroMaxLevel(*hero);

    if (spec != nullptr) HeroModelView::ShowNation(nationText.get(), nationImage.get(), spec->nation);
    Put(nameText, hero->GetName());
    Put(levelText, Level(hero->lv));
    Put(bpText, base::FormatN0(hero->Bp()));
    // The tier tab previews the star that the next tier would light.
    const int lit = std::min(hero->Star() + (tab == TAB_TIER ? 1 : 0), hero->StarMax());
    // For example, with 4 of 6 stars the tier tab lights 5 and the other tabs 4; at 6 of 6 the min
    // keeps it at 6.
    HeroModelView::ShowStars(stars, hero->StarMax(), lit, starOnColor, starOffColor);
    Put(atkText, base::FormatN0(hero->Atk()));
    Put(defText, base::FormatN0(hero->Def()));
    Put(hpText, base::FormatN0(hero->Hp()));
    // At the cap the next-level texts are not rewritten; hiding nextObj keeps their old values out
    // of sight.
    const bool atCap = hero->lv >= maxLevel;
    if (nextObj) nextObj->SetActive(!atCap);
    if (!atCap) {
        Put(nextLevelText, Level(hero->lv + 1));
        Put(nextAtkText, base::FormatN0(hero->NextAtk()));
        Put(nextDefText, base::FormatN0(hero->NextDef()));
        Put(nextHpText, base::FormatN0(hero->NextHp()));
    }
    // Asked again on each refresh, so the button follows a profile change made in OnClickProfile.
    if (profileBtn) profileBtn->SetActive(HeroProgress::CanSetProfile(*hero));

    const int64_t levelPrice = dm->GetHeroLevelUpPrice(*hero);
    Put(levelUpPriceText, base::FormatN0(levelPrice));
    // Only the coins choose this look, and an exact balance is enough: 500 coins cover a price of
    // 500. Whether the raise is allowed is decided by HeroProgress on the tap.
    Look(levelUpBtnOn, levelUpBtnOff, dm->Coin() >= levelPrice);

    // Without a skill row the name and description keep their previous text, while the price and
    // button below are still updated.
    if (const HeroSkillMetaData* skill = hero->SkillSpec()) {
        Put(skillNameText, "<color=#FFE900>Lv." + std::to_string(hero->skillLv) + "</color>" + skill->name_kr);
        Put(skillDescText, HeroProgress::GetSkillDescription(*hero));
    }
    if (skillImage) {
        const ImageManager* images = ImageManager::Instance();
        skillImage->SetSprite(images != nullptr ? images->GetHeroSkillSprite(heroId).value_or("")
                                                : "Thumb/ST_" + std::to_string(heroId));
    }
    const int64_t skillPrice = dm->GetHeroSkillUpPrice(*hero);
    Put(skillUpPriceText, base::FormatN0(skillPrice));
    Look(skillUpBtnOn, skillUpBtnOff, dm->Coin() >= skillPrice);

    const int need = dm->GetNeedCardCount(*hero);
    const int64_t tierPrice = dm->GetHeroTierUpPrice(*hero);
    Put(cardCountText, std::to_string(hero->card) + "/" + std::to_string(need));
    Put(tierUpPriceText, base::FormatN0(tierPrice));
    // Both conditions must hold: with 10 cards needed, 12 cards but too few jewels still show the
    // off look.
    Look(tierUpBtnOn, tierUpBtnOff, dm->Jewel() >= tierPrice && hero->card >= need);
}

// Shared ending of the three raises. The refresh comes first, so the new numbers are already in
// place when the effect starts.
void HeroPop::Raised(bool withSound) {
    Refresh();
    if (withSound) PopSound::Play(CommonFX::sfx_ui_hero_upgrade);
    if (upgradeEffect) {
        // Re-activating replays the effect from its start.
        upgradeEffect->SetActive(false);
        upgradeEffect->SetActive(true);
    }
}

void HeroPop::OnClickLevelUp() {
    PopSound::Click();
    HeroData* hero = Hero();
    if (hero == nullptr) return;
    // The callback handed to LevelUp holds a weak reference, so it does nothing if the popup is
    // gone by the time it runs.
    engine::Weak<HeroPop> self = this;
    const auto result = HeroProgress::LevelUp(*hero, [self] {
        if (self) self->Hide(DEFAULT_TWEEN_DURATION, true);
    });
    // Any other outcome leaves the numbers, sound and effect untouched.
    if (result.outcome == HeroProgress::Outcome::Done) Raised(true);
}

void HeroPop::OnClickSkillUp() {
    PopSound::Click();
    HeroData* hero = Hero();
    if (hero == nullptr) return;
    // Unlike the level and tier raises, this one passes no callback that closes the popup.
    if (HeroProgress::SkillUp(*hero).outcome == HeroProgress::Outcome::Done) Raised(true);
}

void HeroPop::OnClickTierUp() {
    PopSound::Click();
    HeroData* hero = Hero();
    if (hero == nullptr) return;
    engine::Weak<HeroPop> self = this;
    const auto result = HeroProgress::TierUp(*hero, [self] {
        if (self) self->Hide(DEFAULT_TWEEN_DURATION, true);
    });
    // A new tier brings its effect but not the upgrade sound of the level and skill raises.
    if (result.outcome == HeroProgress::Outcome::Done) Raised(false);
}

void HeroPop::OnClickProfile() {
    PopSound::Click();
    const HeroData* hero = Hero();
    if (hero == nullptr) return;
    HeroProgress::SetProfile(*hero);
    // Lets the profile button be shown or hidden according to the new profile.
    Refresh();
}
