#include "screens/hud/SoldierUI.h"

#include "battle/Soldier.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/hud/GameUI.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(SoldierUI);

void SoldierUI::SetTarget(Soldier& soldier) {
    target = &soldier;
    hud::SetText(gradeText.get(), std::to_string(soldier.Grade()));
    hud::SetActive(additionalStar.get(), soldier.Id() == ELITE_ID);
    Follow();
    gameObject()->SetActive(true);
}

void SoldierUI::LateUpdate() {
    if (!target) {
        // The battle destroys the label with its body; a label that outlived it must not linger.
        engine::Destroy(gameObject());
        return;
    }
    Follow();
}

void SoldierUI::Follow() {
    const Soldier* soldier = target.get();
    const GameUI* ui = GameUI::Instance();  // none while the HUD goes away: the label stays where it is
    engine::RectTransform* rect = rectTransform ? rectTransform.get() : gameObject()->rectTransform();
    if (soldier == nullptr || ui == nullptr || rect == nullptr) return;
    rect->SetAnchoredPosition(ui->WorldToCanvasPosition(soldier->transform()->position()) + screenOffset);
}
