/*
 * Offers a fixed set of heroes and accepts one. Show pairs items with heroIds by index and gives
 * each item a callback that leads to OnSelect, which grants the hero and then hides the popup.
 */
#include "screens/battle/HeroSelectPop.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/HeroProgress.h"
#include "screens/battle/PopSound.h"

ENGINE_REGISTER_COMPONENT(HeroSelectPop);

HeroSelectPop* HeroSelectPop::ShowPop() {
    auto* pop = GetInstantiateComponent<HeroSelectPop>("UI/Popups/HeroSelectPop");
    if (pop != nullptr) pop->Show();
    return pop;
}

void HeroSelectPop::Show() {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    engine::Weak<HeroSelectPop> self = this;
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i]) continue;
        // With 3 ids and 4 items, the fourth item is hidden.
        if (i >= heroIds.size()) {
            items[i]->gameObject()->SetActive(false);
            continue;
        }
        items[i]->SetHero(heroIds[i], [self](int heroId) {
            if (self) self->OnSelect(heroId);
        });
    }
}

void HeroSelectPop::OnSelect(int heroId) {
    // A second tap while the popup closes must not grant a second hero.
    if (chosen_ || !showing) return;
    // Set before the grant and not cleared afterwards, so one popup instance grants once.
    chosen_ = true;
    PopSound::Play(CommonFX::sfx_ui_hero_select);
    HeroProgress::ChooseFirstHero(heroId);
    Hide(DEFAULT_TWEEN_DURATION, true);
}
