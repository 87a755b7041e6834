// A button that repeats its click while held, faster and faster: at the first frame of the press,
// then 11, 9, 7, 5 and 3 frames apart, then every second frame. It counts frames, not seconds.
#pragma once

#include "engine/ui/Button.h"

class UEContinuativeButton : public engine::Button {
public:
    static constexpr float MAX_CLICK_RATE = 12.0f;  // frames
    static constexpr float MIN_CLICK_RATE = 1.0f;

    bool onPressed = false;
    float clickRate = MAX_CLICK_RATE;     // frames between repeats now
    float curClickRate = MAX_CLICK_RATE;  // frames counted since the last repeat

    void OnPointerDown(engine::PointerEvent& e) override;
    void OnPointerUp(engine::PointerEvent& e) override;
    void OnPointerExit(engine::PointerEvent& e) override;
    /// The standard click is off: clicks come only from the repeat.
    void OnPointerClick(engine::PointerEvent& e) override { (void)e; }

protected:
    void OnDisable() override;
    void Update() override;
};
