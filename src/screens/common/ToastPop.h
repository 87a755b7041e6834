// A short message that grows in, stays for a moment and folds away by itself. Toasts do not
// queue: every call shows its own. A tap closes it at once, but only once it is fully shown.
//
//   ToastPop::ShowPop("코인이 부족합니다.", ToastPop::Duration::SHORT);
#pragma once

#include <string>

#include "base/Enum.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class ToastPop : public UEPopup {
public:
    /// Stay time when fully shown: 0.5 s + 0.25 s x the value (0.5, 0.75 and 1.25 s).
    BASE_NESTED_ENUM(Duration, int32_t, SHORT = 0, NORMAL = 1, LONG = 3)

    static constexpr float GROW_DURATION = 0.2f;  // real seconds to grow in and to fold away

    engine::Weak<engine::Text> msgText;  // layout
    bool canClose = false;               // set once fully shown

    static ToastPop* ShowPop(std::string msg, Duration duration);
    static float StayTime(Duration duration) { return 0.5f + 0.25f * static_cast<float>(duration); }

    using UEPopup::Show;
    /// Sets the text (language font) and runs the toast's own timed routine.
    void Show(std::string msg, Duration duration);
    /// A tap on the toast.
    void OnClickSkip();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("msgText", msgText);
        v.Method("OnClickSkip", [this] { OnClickSkip(); });
    }

private:
    engine::Routine Play(Duration duration);
    engine::Routine ScaleBody(float fromY, float toY);
    engine::RoutineHandle routine_;
};
