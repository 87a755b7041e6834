// A deck slot of the barracks: the hero on hero tile `index` of the board. In select mode it is
// a target for the hero being placed; otherwise a tap opens its detail panel.
#pragma once

#include "screens/lobby/BarracksCardView.h"

class BarracksSlotItem : public BarracksCardView {
public:
    int index = 0;  // the slot (hero tile) number; set by the layout
    engine::Weak<engine::GameObject> arrowGuideObj;  // marks the slot as a target in select mode
    engine::Weak<engine::GameObject> contentObj;     // the hero's view; hidden while the slot is empty
    bool isSelectMode = false;

    int Index() const { return index; }
    /// Shows the player's hero `data` in the slot, or an empty slot for null.
    void SetData(PageUI* owner, BarracksCardActions answers, const HeroData* data);
    void SetSelectMode(bool on);

    void OnClickCard();
    void OnClickInfo();

    template <class V>
    void Reflect(V& v) {
        ReflectCard(v);
        v.Field("index", index, {.min = 0});
        v.Field("arrowGuideObj", arrowGuideObj);
        v.Field("contentObj", contentObj);
        v.Method("OnClickCard", [this] { OnClickCard(); });
        v.Method("OnClickInfo", [this] { OnClickInfo(); });
    }
};
