/*
 * Start launches one routine that waits `delay` seconds, then gives Transition the name of the
 * Main enumerator as the level.
 */
#include "core/SplashScreen.h"

#include "core/Scene.h"
#include "core/Transition.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SplashScreen);

void SplashScreen::Start() { StartRoutine(ShowThenLeave()); }

engine::Routine SplashScreen::ShowThenLeave() {
    co_await engine::WaitForSeconds(delay);
    Transition::LoadLevel(base::EnumName(Scene::Main), fadeDuration, engine::Color::white());
}
