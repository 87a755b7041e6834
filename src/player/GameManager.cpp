#include "core/GameManager.h"

#include "core/Preference.h"
#include "engine/platform/Application.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(GameManager);

void GameManager::Awake() {
    SceneSingleton::Awake();
    engine::Application::SetTargetFrameRate(Preference::LoadPreference(Pref::FPS, 60));
    engine::Screen::SetSleepTimeout(Preference::LoadPreference(Pref::KEEP_SCREEN_ON, false)
                                        ? engine::Screen::NeverSleep
                                        : engine::Screen::SystemSetting);
}
