/*
 * Fills the cards of the rewards popup and plays their reveal. Each SetData turns ids and amounts
 * into texts and sprites through the shared managers; Show later activates the body and its burst,
 * so the data goes in first. Layout references are tested before use, so a card that lacks a label
 * or picture still fills the rest.
 */
#include "screens/popups/RewardsPopItem.h"

#include "base/Format.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "player/DataManager.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(RewardsPopItem);
ENGINE_REGISTER_COMPONENT(RewardsPopHeroItem);
ENGINE_REGISTER_COMPONENT(RewardsPopHeroCardItem);
ENGINE_REGISTER_COMPONENT(RewardsPopSoldierItem);

namespace {

constexpr int ELITE_SOLDIER_ID = 11;

// A lookup that yields no sprite leaves the image's present picture in place instead of clearing
// it.
void SetSprite(const engine::Weak<engine::Image>& image, const std::optional<std::string>& sprite) {
    if (image && sprite) image->SetSprite(*sprite);
}

// Grade 3 with five slots lights slots 0, 1 and 2 and turns 3 and 4 off. An empty slot is skipped
// but keeps its position in the count.
void ShowStars(const std::vector<engine::Weak<engine::GameObject>>& stars, int grade) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < grade);
    }
}

std::string Text(LanguageID id) {
    const LanguageManager* texts = LanguageManager::Instance();
    return texts != nullptr ? texts->GetText(id) : std::string();
}

}  // namespace

void RewardsPopItem::SetData(int64_t amount, const std::string& title) {
    if (body) body->SetActive(false);
    if (amountText) SetLocalizedText(*amountText, "x" + base::FormatN0(amount));
    if (titleText) SetLocalizedText(*titleText, title);
}

void RewardsPopItem::Show() {
    if (body) body->SetActive(true);
    if (fx) {
        fx->gameObject()->SetActive(true);
        fx->Play();
    }
}

// This hides the non-virtual base SetData, so a call must go through the hero type. Id, count and
// flag are stored before any lookup, so the accessors answer even when the hero is not found.
void RewardsPopHeroItem::SetData(int id, int64_t count, bool newHero) {
    heroId = id;
    amount = count;
    isNew = newHero;
    DataManager* dm = DataManager::Instance();
    const HeroData* hero = dm != nullptr ? dm->GetHero(id) : nullptr;
    if (hero != nullptr) {
        if (const ImageManager* images = ImageManager::Instance()) {
            SetSprite(thumbImage, images->GetHeroSprite(id));
            if (hero->Spec() != nullptr) SetSprite(kingdomMarkImage, images->GetKingdomMark(hero->Spec()->nation));
        }
        if (titleText) SetLocalizedText(*titleText, hero->GetName());
        ShowStars(stars, hero->Grade());
    }
    if (newText) SetLocalizedText(*newText, Text(isNew ? LanguageID::MSG_NEW_HERO : LanguageID::MSG_REPLACE_5_CARD));
}

// The amount is written before the lookup, so it appears even without the hero; picture, name and
// stars then keep what they had.
void RewardsPopHeroCardItem::SetData(int heroId, int64_t amount) {
    if (amountText) SetLocalizedText(*amountText, "x" + std::to_string(amount));
    DataManager* dm = DataManager::Instance();
    const HeroData* hero = dm != nullptr ? dm->GetHero(heroId) : nullptr;
    if (hero == nullptr) return;
    if (const ImageManager* images = ImageManager::Instance()) {
        if (hero->Spec() != nullptr) SetSprite(kingdomMarkImage, images->GetKingdomMark(hero->Spec()->nation));
        SetSprite(thumbImage, images->GetHeroThumbSprite(heroId));
        SetSprite(cardImage, images->GetHeroCardBg(hero->Grade()));
    }
    if (nameText) SetLocalizedText(*nameText, hero->GetName());
    ShowStars(stars, hero->Grade());
}

// A missing design row empties the title, while the picture depends on the id alone.
void RewardsPopSoldierItem::SetData(int soldierId, int64_t) {
    const SpecDataManager* spec = SpecDataManager::Instance();
    const SoldierMetaData* soldier = spec != nullptr ? spec->GetSoldierMetaData(soldierId) : nullptr;
    if (titleText) SetLocalizedText(*titleText, soldier != nullptr ? soldier->name_kr : std::string());
    if (const ImageManager* images = ImageManager::Instance()) SetSprite(soldierImage, images->GetSoldierSprite(soldierId));
    if (additionalStar) additionalStar->SetActive(soldierId == ELITE_SOLDIER_ID);
}
