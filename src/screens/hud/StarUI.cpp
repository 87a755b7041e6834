/*
 * Switches a star row's backgrounds and lit images by index; a count beyond a list's length simply
 * turns on the whole list.
 */
#include "screens/hud/StarUI.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/hud/HudShared.h"

ENGINE_REGISTER_COMPONENT(StarUI);

void StarUI::SetStar(int max, int cur) {
    for (size_t i = 0; i < starBgs.size(); ++i) hud::SetActive(starBgs[i].get(), static_cast<int>(i) < max);
    for (size_t i = 0; i < stars.size(); ++i) {
        if (engine::Image* star = stars[i].get()) star->SetEnabled(static_cast<int>(i) < cur);
    }
}
