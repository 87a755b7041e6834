/*
 * Applies the hero screens' operations to HeroData records and charges DataManager for them. The
 * paid upgrades share one path: check the rules, read the price, offer the shop if the currency is
 * short, then change the hero, pay, save and refresh. The checks come before the first change, so
 * a refused call leaves hero and currency as they were. Popups go through PlayerHooks, and the
 * small helpers at the top build the message and the Result together.
 */
#include "player/HeroProgress.h"

#include <cmath>

#include "base/Format.h"
#include "design/LanguageManager.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"
#include "player/RecordManager.h"

namespace {

std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetText(id) : std::string();
}

HeroProgress::Result Tell(HeroProgress::Outcome outcome, PlayerMessage message) {
    // The popup gets the message before it is moved into the Result; swapping the two would show
    // an emptied one.
    PlayerHooks::Get().ShowMessage(message);
    return {outcome, std::move(message)};
}

HeroProgress::Result Refuse(const char* text) {
    PlayerMessage message;
    message.text = text;
    return Tell(HeroProgress::Outcome::Refused, std::move(message));
}

/// "Not enough": No does nothing, Yes runs `beforeShop` and opens the shop on `tab`.
HeroProgress::Result OfferShop(LanguageID text, int tab, HeroProgress::Action beforeShop) {
    PlayerMessage message;
    message.text = Text(text);
    message.leftText = Text(LanguageID::COMMON_NO);
    message.onLeft = [] {};
    message.rightText = Text(LanguageID::COMMON_YES);
    // Runs when Yes is pressed, after this function has returned, so tab and beforeShop are
    // captured by value. The caller's action comes first, letting it close its popup before the
    // shop opens.
    message.onRight = [tab, beforeShop = std::move(beforeShop)] {
        if (beforeShop) beforeShop();
        if (const auto& showShop = PlayerHooks::Get().showShop) showShop(tab);
    };
    return Tell(HeroProgress::Outcome::NotEnough, std::move(message));
}

// Saves both kinds together, since an operation can touch both: the first choice sets the hero's
// slot and the user's profileId.
void SaveHeroChange() {
    if (DataManager* dm = DataManager::Instance()) dm->SaveData(DataType::User | DataType::Hero, true);
    PlayerHooks::Get().RefreshGameUI();
}

}  // namespace

bool HeroProgress::GrantHero(HeroData& hero) {
    // The level is reset only for a hero not yet owned; a duplicate keeps its level and gains
    // cards.
    if (hero.have) {
        hero.card += DataManager::DUPLICATE_HERO_CARDS;
        return false;
    }
    hero.have = true;
    hero.lv = 1;
    return true;
}

bool HeroProgress::ObtainDrawnHero(int heroId) {
    DataManager* dm = DataManager::Instance();
    HeroData* hero = dm != nullptr ? dm->GetHero(heroId) : nullptr;
    if (hero == nullptr) return false;
    const bool isNew = GrantHero(*hero);
    PlayerHooks::Get().ShowNewHero(heroId, isNew);
    return isNew;
}

void HeroProgress::ChooseFirstHero(int heroId) {
    DataManager* dm = DataManager::Instance();
    HeroData* hero = dm != nullptr ? dm->GetHero(heroId) : nullptr;
    if (hero == nullptr) return;
    if (hero->have) {
        hero->card += DataManager::DUPLICATE_HERO_CARDS;
        PlayerHooks::Get().ShowNewHero(heroId, false);
        return;
    }
    hero->have = true;
    hero->lv = 1;
    hero->slot = 0;
    // dm cannot be null here, because hero was found through it.
    dm->UserData().profileId = heroId;
    SaveHeroChange();
    PlayerHooks::Get().ShowNewHero(heroId, true);
}

HeroProgress::Result HeroProgress::ObtainFromCards(HeroData& hero) {
    // Covers both an owned hero and too few cards; the Result carries an empty message and no
    // popup appears.
    if (hero.have || hero.card < DataManager::NEED_CARDS_TO_OBTAIN) return {Outcome::Refused, {}};
    hero.have = true;
    hero.lv = 1;
    hero.card -= DataManager::NEED_CARDS_TO_OBTAIN;
    RecordManager::ReportRecord(RecordType::HERO_NEW, 1);
    SaveHeroChange();
    PlayerHooks::Get().ShowNewHero(hero.id, true);
    return {};
}

HeroProgress::Result HeroProgress::LevelUp(HeroData& hero, Action hideHeroPop) {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr || hero.Spec() == nullptr) return {Outcome::NoDesignRow, {}};
    if (hero.lv == dm->GetHeroMaxLevel(hero)) return Refuse(MSG_MAX_LEVEL);
    // Read before the level rises, so the amount paid is the amount checked against the balance.
    const int64_t price = dm->GetHeroLevelUpPrice(hero);
    if (dm->Coin() < price) return OfferShop(LanguageID::MSG_NOT_ENOUGH_COIN, PlayerHooks::SHOP_TAB_COIN, std::move(hideHeroPop));
    hero.lv += 1;
    dm->UseCoin(price, CurrencyLocation::HERO_LV_UP);
    RecordManager::ReportRecord(RecordType::HERO_UP, 1);
    SaveHeroChange();
    return {};
}

HeroProgress::Result HeroProgress::SkillUp(HeroData& hero) {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr || hero.Spec() == nullptr || hero.SkillSpec() == nullptr) return {Outcome::NoDesignRow, {}};
    // Integer division: skill level 1 can rise from hero level 10, skill level 2 from level 20. At
    // level 19 with skill level 2, 19 / 10 = 1 is below 2 and is refused.
    if (hero.lv / 10 < hero.skillLv) return Refuse(MSG_SKILL_NEEDS_LEVEL);
    const int64_t price = dm->GetHeroSkillUpPrice(hero);
    if (dm->Coin() < price) return OfferShop(LanguageID::MSG_NOT_ENOUGH_COIN, PlayerHooks::SHOP_TAB_COIN, {});
    hero.skillLv += 1;
    dm->UseCoin(price, CurrencyLocation::HERO_SKILL_UP);
    SaveHeroChange();
    return {};
}

HeroProgress::Result HeroProgress::TierUp(HeroData& hero, Action hideHeroPop) {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr || hero.Spec() == nullptr) return {Outcome::NoDesignRow, {}};
    // The need is kept from before the tier changes, so the cards removed below match the number
    // tested here.
    const int need = dm->GetNeedCardCount(hero);
    if (hero.card < need) return Refuse(MSG_NOT_ENOUGH_CARDS);
    // Cards are checked first, so a hero short of both cards and level gets the card message.
    if (hero.lv < dm->GetHeroMaxLevel(hero)) return Refuse(MSG_TIER_NEEDS_MAX_LEVEL);
    const int64_t price = dm->GetHeroTierUpPrice(hero);
    if (dm->Jewel() < price) return OfferShop(LanguageID::MSG_NOT_ENOUGH_JEWEL, PlayerHooks::SHOP_TAB_JEWEL, std::move(hideHeroPop));
    hero.pow += 1;
    hero.card -= need;
    dm->UseJewel(price, CurrencyLocation::HERO_TIER_UP);
    SaveHeroChange();
    return {};
}

bool HeroProgress::CanSetProfile(const HeroData& hero) {
    const DataManager* dm = DataManager::Instance();
    return dm != nullptr && dm->UserData().profileId != hero.id;
}

void HeroProgress::SetProfile(const HeroData& hero) {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr) return;
    dm->UserData().profileId = hero.id;
    dm->SaveData(DataType::User, true);
    PlayerHooks::Get().RefreshGameUI();
}

std::string HeroProgress::GetSkillDescription(const HeroData& hero) {
    const HeroSkillMetaData* skill = hero.SkillSpec();
    if (skill == nullptr) return std::string();
    // Grows linearly with the skill level: value 2 and value_lv 0.5 at skill level 3 give 3.5.
    const float value = skill->value + skill->value_lv * static_cast<float>(hero.skillLv);
    switch (skill->type) {
        case SkillType::BUFF:
        case SkillType::DEBUFF: return skill->desc_kr;
        case SkillType::SOLDIER_UP:
        case SkillType::SOLDIER_NEW:
            // Shows whole soldiers, rounding down: 3.5 becomes 3.
            return base::Format(skill->desc_kr, skill->target_count, static_cast<int64_t>(std::floor(value)));
        // The value is a fraction shown as a percentage: 0.25 is passed as 25.
        default: return base::Format(skill->desc_kr, value * 100.0f);
    }
}
