/*
 * Copies the boss's state into the widget every frame while a target is held. The target is a weak
 * handle, so a destroyed boss simply ends the refreshing.
 */
#include "screens/hud/BossUI.h"

#include "battle/Monster.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(BossUI);

std::string BossUI::BossName(const Monster& monster) {
    const DataManager* dm = DataManager::Instance();
    const SpecDataManager* spec = SpecDataManager::Instance();
    int step = 0;
    if (dm != nullptr && spec != nullptr) {
        const UserData& user = dm->UserData();
        if (const EpisodeMetaData* episode = spec->GetEpisodeMetaData(user.episode)) {
            // Integer division counts full tens of levels: with s_lv 101, elv 110 gives 10 / 10 =
            // 1, elv 109 gives 0.
            step = (user.elv - episode->s_lv + 1) / 10;
        }
    }
    return "레벨" + std::to_string(step) + " " + monster.Data().GetName();
}

void BossUI::SetTarget(Monster& monster) {
    target = &monster;
    // Filled before the widget is activated, so the previous boss's name and bar do not appear.
    Refresh();
    gameObject()->SetActive(true);
}

void BossUI::Hide() {
    target.reset();
    hud::SetActive(body.get(), false);
    gameObject()->SetActive(false);
}

void BossUI::Update() {
    if (target) Refresh();
}

void BossUI::Refresh() {
    Monster* boss = target.get();
    if (boss == nullptr) return;
    // Beyond the targetable depth the boss cannot be hit yet, so its bar would only mislead.
    hud::SetActive(body.get(), boss->IsTargetable());
    if (engine::Image* fill = gage.get()) {
        // The casts avoid integer division: 30 of 120 fills 0.25. A maximum of 0 gives an empty
        // bar.
        fill->SetFillAmount(boss->maxHp > 0 ? static_cast<float>(boss->curHp) / static_cast<float>(boss->maxHp) : 0.0f);
    }
    hud::SetText(nameText.get(), BossName(*boss));
}
