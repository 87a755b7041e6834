/*
 * Fills the episode banner with the picture, name and difficulty it is given, then activates it
 * and starts its scale tween.
 */
#include "screens/hud/CutSceneUI.h"

#include "core/ColorUtil.h"
#include "design/MetaData.h"
#include "design/StringUtil.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(CutSceneUI);

void CutSceneUI::ShowCutScene(const EpisodeMetaData& data, int difficulty) {
    hud::SetText(nameText.get(), data.name_kr);
    // Episode ids count up from FIRST_EPISODE_ID, so id 80003 gives index 2, the third picture in
    // cutImages; the range check below guards ids outside the list.
    const int index = data.id - FIRST_EPISODE_ID;
    if (engine::Image* image = cutImage.get()) {
        // An episode the layout has no picture for keeps the last one rather than failing.
        if (index >= 0 && index < static_cast<int>(cutImages.size())) image->SetSprite(cutImages[static_cast<size_t>(index)]);
    }
    if (engine::Text* text = diffText.get()) {
        hud::SetText(text, StringUtil::GetDiffString(difficulty));
        text->SetColor(ColorUtil::GetDiffColor(difficulty));
    }
    gameObject()->SetActive(true);
    if (STweenScale* tween = tweenScale.get()) tween->Begin();
}
