// The player's switches (music, effects, screen kept on, reminders) and the version facts.
//
//   SettingPop::ShowPop();
#pragma once

#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

// A popup whose labels mirror stored preferences and whose buttons change them. ShowPop creates
// and opens it; the parameterless Show would hide the base overloads, which is why they are
// brought back with a using declaration.
class SettingPop : public UEPopup {
public:
    // ---- layout
    engine::Weak<engine::Text> bgmText;
    engine::Weak<engine::Text> sfxText;
    engine::Weak<engine::Text> screenText;
    engine::Weak<engine::Text> notificationText;
    engine::Weak<engine::Text> versionText;
    engine::Weak<engine::Text> languageText;
    engine::Weak<engine::Text> fpsText;

    // The result may be null, when no instance could be made.
    static SettingPop* ShowPop();

    using UEPopup::Show;
    /// Base Show(0.2, true), then the labels.
    void Show();

    // ---- buttons: the click sound first, the labels again last
    void OnClickBGM();
    void OnClickSFX();
    void OnClickScreen();
    void OnClickNotification();
    void OnClickCoupon();
    void OnClickLanguage();
    void OnClickNotice();
    void OnClickFps();

    // Fields and click handlers are published under string names, after those of the base class.
    // Renaming a member here means keeping the string, or changing whatever refers to it by that
    // name.
    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("bgmText", bgmText);
        v.Field("sfxText", sfxText);
        v.Field("screenText", screenText);
        v.Field("notificationText", notificationText);
        v.Field("versionText", versionText);
        v.Field("languageText", languageText);
        v.Field("fpsText", fpsText);
        v.Method("OnClickBGM", [this] { OnClickBGM(); });
        v.Method("OnClickSFX", [this] { OnClickSFX(); });
        v.Method("OnClickScreen", [this] { OnClickScreen(); });
        v.Method("OnClickNotification", [this] { OnClickNotification(); });
        v.Method("OnClickCoupon", [this] { OnClickCoupon(); });
        v.Method("OnClickLanguage", [this] { OnClickLanguage(); });
        v.Method("OnClickNotice", [this] { OnClickNotice(); });
        v.Method("OnClickFps", [this] { OnClickFps(); });
    }

private:
    // Call it after any preference change; the labels do not follow storage by themselves.
    void Refresh();
};
