/*
 * Polls the remaining buff times every frame and shows or hides each indicator to match. Nothing
 * is stored here: DataManager's time data is the sole source.
 */
#include "screens/hud/SkillUI.h"

#include <cstdint>

#include "design/StringUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "screens/battle/SkillPop.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(SkillUI);

namespace {

// The text is written just while the buff runs. The cast drops fractions, so 59.9 is passed on as
// 59, and the last part-second as 0 with the indicator still visible.
void ShowBuff(engine::GameObject* indicator, engine::Text* text, float seconds) {
    const bool running = seconds > 0.0f;
    hud::SetActive(indicator, running);
    if (running) hud::SetText(text, StringUtil::GetLeftTimeString(static_cast<int64_t>(seconds), false));
}

}  // namespace

// Update returns early until the player data is loaded, so without this the indicators would keep
// their layout state until then.
void SkillUI::Awake() {
    hud::SetActive(atkUpObj.get(), false);
    hud::SetActive(coinUpObj.get(), false);
    hud::SetActive(spawnDownObj.get(), false);
}

void SkillUI::Update() {
    const DataManager* dm = DataManager::Required("SkillUI::Update");
    if (dm == nullptr || !dm->IsDataLoaded()) return;
    const TimeData& time = dm->TimeData();
    ShowBuff(atkUpObj.get(), atkUpText.get(), time.doubleAtk);
    ShowBuff(coinUpObj.get(), coinUpText.get(), time.doubleCoin);
    ShowBuff(spawnDownObj.get(), spawnDownText.get(), time.halfSoldier);
}

void SkillUI::OnClickSkill() {
    hud::PlayClick();
    SkillPop::ShowPop();
}
