/*
 * Fills a hero card from player data and answers its taps. SetData stores the owner page and its
 * callbacks and decides which buttons show. The click handlers do nothing without a page; with
 * one, they look the hero up again through Data() and hand page-wide work back through the stored
 * actions.
 */
#include "screens/lobby/BarracksHeroItem.h"

#include <utility>

#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/HeroProgress.h"
#include "screens/lobby/LobbyHooks.h"

ENGINE_REGISTER_COMPONENT(BarracksHeroItem);

void BarracksHeroItem::SetData(PageUI* owner, BarracksCardActions answers, const HeroData* data) {
    page = owner;
    actions = std::move(answers);
    heroId = data != nullptr ? data->id : 0;
    if (data == nullptr) return;
    // Ownership and full pick the button: owned and full shows upgrade, owned and not full shows
    // info, not owned and full shows get, and not owned and not full shows none of these.
    const bool full = FillCard(*data);
    const bool owned = data->have;
    SetShown(upgradeBtnObj, full && owned);
    SetShown(infoBtnObj, !full && owned);
    SetShown(selectBtnObj, owned);
    SetShown(getBtnObj, !owned && full);
    const int starCount = data->Star();
    for (size_t i = 0; i < stars.size(); ++i) SetShown(stars[i], static_cast<int>(i) < starCount);
}

void BarracksHeroItem::OnClickCard() {
    if (!page) return;
    lobby::PlayClick();
    HeroData* hero = Data();
    const DataManager* dm = DataManager::Required("BarracksHeroItem::OnClickCard");
    if (hero == nullptr || dm == nullptr) return;
    // A hero that is neither owned nor has enough cards gets the click sound but no detail panel.
    if (!hero->have && hero->card < dm->GetNeedCardCount(*hero)) return;
    if (infoObj) infoObj->SetActive(!infoObj->activeSelf());
    // The page closes the panels of cards with another hero id, so the one just toggled here stays
    // as it is.
    if (actions.select) actions.select(*hero);
}

void BarracksHeroItem::OnClickInfo() {
    if (!page) return;
    lobby::PlayClick();
    if (const HeroData* hero = Data()) lobby::ShowHeroPop(*hero);
}

void BarracksHeroItem::OnClickSelect() {
    if (!page) return;
    lobby::PlayClick();
    if (const HeroData* hero = Data(); hero != nullptr && actions.requestSelectMode) actions.requestSelectMode(*hero);
}

void BarracksHeroItem::OnClickGet() {
    if (!page) return;
    lobby::PlayClick();
    HeroData* hero = Data();
    if (hero == nullptr) return;
    // Owned at level 1 for the cards, the HERO_NEW record, User and Hero saved and sent, and the
    // arrival popup: the collection's rule, shared with every other way of obtaining a hero.
    if (HeroProgress::ObtainFromCards(*hero).outcome != HeroProgress::Outcome::Done) return;
    if (actions.updateData) actions.updateData();
}
