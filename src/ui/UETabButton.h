// One tab of a tab bar. A tap raises onTab with its index and changes nothing itself: the
// listener decides which tab is selected and calls SetSelected on every tab of the bar.
#pragma once

#include "engine/objects/Behaviour.h"
#include "engine/templates/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiEvent.h"

using UETabEvent = engine::UIEvent<int>;

class UETabButton : public engine::Behaviour, public engine::PointerClickHandler {
public:
    engine::Weak<engine::GameObject> enabledObj;   // the selected look
    engine::Weak<engine::GameObject> disabledObj;  // the unselected look
    UETabEvent onTab;
    int index = 0;  // the tab's number; set by the layout
    bool isSelected = false;

    void SetSelected(bool selected);
    int Index() const { return index; }
    bool IsSelected() const { return isSelected; }
    void OnPointerClick(engine::PointerEvent& e) override;

    template <class V>
    void Reflect(V& v) {
        v.Field("enabledObj", enabledObj);
        v.Field("disabledObj", disabledObj);
        v.Field("onTab", onTab);
        v.Field("index", index);
        v.Field("isSelected", isSelected);
    }

protected:
    void Start() override { UpdateLook(); }

private:
    void UpdateLook();
};
