/*
 * Presents a hero that was just obtained. Show opens the popup, plays the sound and then fills the
 * widgets from the design row; isNew only picks the badge, and nothing is granted here.
 */
#include "screens/battle/NewHeroPop.h"

#include <string>

#include "base/Debug.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/battle/PopSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(NewHeroPop);

namespace {
constexpr int FIRST_EFFECT_GRADE = 3;  // gradeEffects[0] is grade 3's
}

NewHeroPop* NewHeroPop::ShowPop(int heroId, bool isNew) {
    auto* pop = GetInstantiateComponent<NewHeroPop>("UI/Popups/NewHeroPop");
    if (pop != nullptr) pop->Show(heroId, isNew);
    return pop;
}

void NewHeroPop::Show(int id, bool newHero) {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    heroId = id;
    isNew = newHero;
    PopSound::Play(CommonFX::sfx_ui_hero_get);
    const SpecDataManager* spec = SpecDataManager::Instance();
    const HeroMetaData* hero = spec != nullptr ? spec->GetHeroMeta(id) : nullptr;
    if (hero == nullptr) {
        Debug::LogError("NewHeroPop: the design data has no hero " + std::to_string(id));
        // The popup is already open at this point, so it stays up with its widgets unfilled.
        return;
    }
    HeroModelView::ShowNation(nationText.get(), nationImage.get(), hero->nation);
    if (modelView) modelView->SetHero(id);
    if (nameText) SetLocalizedText(*nameText, hero->name_kr);
    for (size_t i = 0; i < stars.size(); ++i) {
        // The grade is a count here: grade 4 shows stars 0 to 3.
        if (stars[i]) stars[i]->SetActive(static_cast<int>(i) < hero->grade);
    }
    if (newBadge) newBadge->SetActive(isNew);
    if (ownedBadge) ownedBadge->SetActive(!isNew);
    for (size_t i = 0; i < gradeEffects.size(); ++i) {
        // Exactly one index can match: grade 4 turns on index 1 and the rest off. A grade below 3
        // turns them all off.
        if (gradeEffects[i]) gradeEffects[i]->SetActive(static_cast<int>(i) + FIRST_EFFECT_GRADE == hero->grade);
    }
}
