/*
 * Shows one deck slot and routes its tap by mode: in select mode the tap goes to the page through
 * the selectSlot action, otherwise it toggles the hero's detail panel.
 */
#include "screens/lobby/BarracksSlotItem.h"

#include <utility>

#include "engine/templates/ComponentRegistry.h"
#include "player/HeroData.h"
#include "screens/lobby/LobbyHooks.h"

ENGINE_REGISTER_COMPONENT(BarracksSlotItem);

void BarracksSlotItem::SetData(PageUI* owner, BarracksCardActions answers, const HeroData* data) {
    page = owner;
    actions = std::move(answers);
    heroId = data != nullptr ? data->id : 0;
    SetShown(contentObj, data != nullptr);
    if (data == nullptr) {
        HideInfo();
        return;
    }
    const bool full = FillCard(*data);
    SetShown(upgradeBtnObj, full);
    SetShown(infoBtnObj, !full);
}

void BarracksSlotItem::SetSelectMode(bool on) {
    // SetData leaves this flag alone, so a refresh of the slot doesn't end select mode.
    isSelectMode = on;
    SetShown(arrowGuideObj, on);
    // An open panel is closed on entry, as taps in select mode no longer toggle it.
    if (on) HideInfo();
}

void BarracksSlotItem::OnClickCard() {
    if (!page) return;
    lobby::PlayClick();
    if (isSelectMode) {
        if (actions.selectSlot) actions.selectSlot(*this);
        return;
    }
    if (Data() != nullptr && infoObj) infoObj->SetActive(!infoObj->activeSelf());
}

void BarracksSlotItem::OnClickInfo() {
    if (!page) return;
    lobby::PlayClick();
    if (const HeroData* hero = Data()) lobby::ShowHeroPop(*hero);
}
