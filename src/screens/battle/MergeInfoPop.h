// The explanation shown, with the game's time stopped, before two level-10 soldiers become a hero.
// Closing it lets the merge go on (the battle's onCompleteHide); "do not show again" stores
// NOMORE_MERGE_INFO. Its animation runs on real time, so it plays while the game is stopped.
//
//   MergeInfoPop::ShowPop()->SetOnCompleteHide([] { /* time scale back to 1, merge */ });
#pragma once

#include "ui/UEPopup.h"

class MergeInfoPop : public UEPopup {
public:
    /// Creates "UI/Popups/MergeInfoPop" and opens it.
    static MergeInfoPop* ShowPop();

    using UEPopup::Show;
    void Show() { UEPopup::Show(DEFAULT_TWEEN_DURATION, true); }
    /// "Do not show again": stores the preference and closes.
    void OnClickNomore();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Method("OnClickNomore", [this] { OnClickNomore(); });
    }
};
