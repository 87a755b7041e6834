/*
 * Sends the kite out after random delays and opens KitePop when it is tapped.
 */
#include "screens/hud/KIteUI.h"

#include "engine/platform/Random.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "screens/hud/HudShared.h"
#include "screens/hud/KitePop.h"

ENGINE_REGISTER_COMPONENT(KIteUI);

void KIteUI::Start() { leftTime = engine::Random::Range(FIRST_MIN, FIRST_MAX); }

void KIteUI::Update() {
    // Real time: the kite keeps its schedule while the game is paused.
    leftTime -= engine::Time::unscaledDeltaTime();
    if (leftTime > 0.0f) return;
    SetTrigger("Move");
    hud::SetActive(body.get(), true);
    // The next delay starts as the kite appears, so one that is not tapped still comes round
    // again.
    leftTime = engine::Random::Range(NEXT_MIN, NEXT_MAX);
}

void KIteUI::OnClickKite() {
    hud::PlayClick();
    SetTrigger("Hide");
    // A tap draws a new delay, so the wait counts from the tap and not from the kite's appearance.
    leftTime = engine::Random::Range(NEXT_MIN, NEXT_MAX);
    hud::SetActive(body.get(), false);
    KitePop::ShowPop();
}

void KIteUI::SetTrigger(const char* trigger) {
    if (engine::Animator* anim = animator.get()) anim->SetTrigger(trigger);
}
