/*
 * Fills one card of the hero choice from the design data and reports taps. SetHero keeps the id
 * and the callback, then draws the grade, pictures, nation and name; OnClickSelect passes the
 * stored id back, leaving the choice itself to the owner of the callback.
 */
#include "screens/battle/HeroSelectPopItem.h"

#include <string>

#include "base/Debug.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "screens/battle/HeroModelView.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(HeroSelectPopItem);

void HeroSelectPopItem::SetHero(int id, std::function<void(int)> onSelect) {
    heroId = id;
    onSelect_ = std::move(onSelect);
    const SpecDataManager* spec = SpecDataManager::Instance();
    const HeroMetaData* hero = spec != nullptr ? spec->GetHeroMeta(id) : nullptr;
    // An unknown id hides the whole item, so it can't be tapped and chosen.
    if (hero == nullptr) {
        Debug::LogError("HeroSelectPopItem: the design data has no hero " + std::to_string(id));
        gameObject()->SetActive(false);
        return;
    }
    for (size_t i = 0; i < stars.size(); ++i) {
        // Grade 3 shows stars 0, 1 and 2.
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < hero->grade);
    }
    const ImageManager* images = ImageManager::Instance();
    if (cardBgImage) {
        cardBgImage->SetSprite(images != nullptr ? images->GetHeroCardBg(hero->grade).value_or("")
                                                 : "CardBg/" + std::to_string(hero->grade));
    }
    if (heroImage) heroImage->SetSprite(HeroModelView::HeroPicture(id));
    HeroModelView::ShowNation(nationText.get(), nationImage.get(), hero->nation);
    if (nameText) SetLocalizedText(*nameText, hero->name_kr);
}

void HeroSelectPopItem::OnClickSelect() {
    // An empty std::function would throw when called, so a tap before SetHero is ignored.
    if (onSelect_) onSelect_(heroId);
}
