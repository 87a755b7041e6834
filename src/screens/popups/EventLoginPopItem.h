// One day of the seven-day attendance event: its label, and a done or today mark.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Text.h"

class EventLoginPopItem : public engine::Behaviour {
public:
    // ---- layout
    int day = 1;                                 // 1 … 7
    engine::Weak<engine::GameObject> doneMark;
    engine::Weak<engine::GameObject> selectedMark;
    engine::Weak<engine::Text> dayText;

    /// The marks for the event's current day and whether today's reward is taken.
    void SetData(int eventLogin, bool rewarded);

    template <class V>
    void Reflect(V& v) {
        v.Field("day", day, {.min = 1, .max = 7});
        v.Field("doneMark", doneMark);
        v.Field("selectedMark", selectedMark);
        v.Field("dayText", dayText);
    }
};
