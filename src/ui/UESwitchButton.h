// An on/off toggle that shows one of two objects; a tap flips it and raises onSwitch.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

using UESwitchEvent = engine::UIEvent<bool>;

class UESwitchButton : public engine::Behaviour, public engine::PointerClickHandler {
public:
    engine::Weak<engine::GameObject> enabledObj;   // shown while on
    engine::Weak<engine::GameObject> disabledObj;  // shown while off
    UESwitchEvent onSwitch;                        // the new state, after a tap
    bool isOn = false;

    /// Sets the state and the look without raising onSwitch.
    void SetOnOff(bool onOff);
    bool IsOn() const { return isOn; }
    void OnPointerClick(engine::PointerEvent& e) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("enabledObj", enabledObj);
        v.Field("disabledObj", disabledObj);
        v.Field("onSwitch", onSwitch);
        v.Field("isOn", isOn);
    }

protected:
    void Start() override { UpdateLook(); }

private:
    void UpdateLook();
};
