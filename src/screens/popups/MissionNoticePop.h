// A banner that slides in, stays a second and slides out by itself.
//
//   MissionNoticePop::ShowPop("...");
#pragma once

#include <string>

#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class MissionNoticePop : public UEPopup {
public:
    static constexpr float SLIDE_SECONDS = 0.5f;  // real seconds in and out
    static constexpr float STAY_SECONDS = 1.0f;   // real seconds fully shown

    // ---- layout
    engine::Weak<engine::Text> msgText;
    engine::Weak<engine::RectTransform> messageRect;  // the element that slides
    engine::Vector2 hidePosition{0, 120};            // anchored position out of sight
    engine::Vector2 showPosition{0, -90};            // anchored position when shown

    bool canClose = false;  // set once fully shown

    static MissionNoticePop* ShowPop(std::string msg);

    using UEPopup::Show;
    void Show(std::string msg);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("msgText", msgText);
        v.Field("messageRect", messageRect);
        v.Field("hidePosition", hidePosition);
        v.Field("showPosition", showPosition);
    }

private:
    engine::Routine Play();
    engine::Routine Slide(engine::Vector2 from, engine::Vector2 to);
};
