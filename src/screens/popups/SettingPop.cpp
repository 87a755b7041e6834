/*
 * Shows the player's settings and flips them. The stored preferences are the only state: a
 * switch's button saves the opposite value, passes the change on where something must react at
 * once, and then calls Refresh, which reads the labels back from storage. The popup keeps no copy
 * that could drift from what is saved.
 */
#include "screens/popups/SettingPop.h"

#include "battle/InGameManager.h"
#include "core/Preference.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "screens/popups/UiSound.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(SettingPop);

namespace {

std::string OnOff(bool on) { return on ? "ON" : "OFF"; }

/// Flips a stored switch and returns its new value.
bool Toggle(Pref key, bool defaultValue) {
    // The default must match the one Refresh uses for the same key. With nothing stored, BGM
    // counts as true, so the first press saves false and the label turns from ON to OFF; a default
    // of false here would save true and leave the label at ON.
    const bool value = !Preference::LoadPreference(key, defaultValue);
    Preference::SavePreference(key, value);
    return value;
}

}  // namespace

// Returns null when the popup could not be created, so callers check before using it.
SettingPop* SettingPop::ShowPop() {
    auto* pop = GetInstantiateComponent<SettingPop>("UI/Popups/SettingPop");
    if (pop != nullptr) pop->Show();
    return pop;
}

void SettingPop::Show() {
    UEPopup::Show(DEFAULT_TWEEN_DURATION, true);
    Refresh();
}

// Without its manager the spec version reads 0 and the language falls back to KR, so the labels
// are still filled.
void SettingPop::Refresh() {
    if (bgmText) SetLocalizedText(*bgmText, OnOff(Preference::LoadPreference(Pref::BGM, true)));
    if (sfxText) SetLocalizedText(*sfxText, OnOff(Preference::LoadPreference(Pref::SFX, true)));
    if (screenText) SetLocalizedText(*screenText, OnOff(Preference::LoadPreference(Pref::KEEP_SCREEN_ON, false)));
    if (notificationText) SetLocalizedText(*notificationText, OnOff(Preference::LoadPreference(Pref::NOTIFICATION, true)));
    if (versionText) {
        const SpecDataManager* spec = SpecDataManager::Instance();
        const int specVersion = spec != nullptr ? spec->SpecVersion() : 0;
        SetLocalizedText(*versionText,
                         "APP VER. " + engine::Device::version() + " / SPEC VER. " + std::to_string(specVersion));
    }
    if (languageText) {
        const LanguageManager* texts = LanguageManager::Instance();
        SetLocalizedText(*languageText, LanguageTexts::GetLanguageNameText(texts != nullptr ? texts->lan : Language::KR));
    }
    if (fpsText) SetLocalizedText(*fpsText, std::to_string(engine::Application::targetFrameRate()) + "fps");
}

// The switch is saved before UpdateOption, which gets no argument and so cannot be told the new
// value. Turning music off stops it; turning it on restarts it only through a running battle.
void SettingPop::OnClickBGM() {
    UiSound::Click();
    const bool on = Toggle(Pref::BGM, true);
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->UpdateOption();
        if (!on) sound->StopBGM();
    }
    if (on) {
        if (InGameManager* battle = InGameManager::Instance()) battle->PlayBGM();
    }
    Refresh();
}

void SettingPop::OnClickSFX() {
    UiSound::Click();
    Toggle(Pref::SFX, true);
    if (SoundManager* sound = SoundManager::Instance()) sound->UpdateOption();
    Refresh();
}

// The sleep timeout is set right away, so the choice takes effect while the popup is still open.
void SettingPop::OnClickScreen() {
    UiSound::Click();
    const bool on = Toggle(Pref::KEEP_SCREEN_ON, false);
    engine::Screen::SetSleepTimeout(on ? engine::Screen::NeverSleep : engine::Screen::SystemSetting);
    Refresh();
}

void SettingPop::OnClickNotification() {
    UiSound::Click();
    Toggle(Pref::NOTIFICATION, true);  // read when the game next goes to the background
    Refresh();
}

void SettingPop::OnClickCoupon() { UiSound::Click(); }
void SettingPop::OnClickLanguage() { UiSound::Click(); }
void SettingPop::OnClickNotice() { UiSound::Click(); }
void SettingPop::OnClickFps() { UiSound::Click(); }
