// A hero card of the barracks' hero tab: an owned hero (level, select into a slot, details) or
// one not yet owned (a silhouette, acquired once its cards are complete).
#pragma once

#include "screens/lobby/BarracksCardView.h"

class BarracksHeroItem : public BarracksCardView {
public:
    engine::Weak<engine::GameObject> selectBtnObj;  // may be absent
    engine::Weak<engine::GameObject> getBtnObj;     // may be absent
    std::vector<engine::Weak<engine::GameObject>> stars;

    /// Shows the player's hero `data` (null: none) for `owner` (null: the overlay's card, inert).
    void SetData(PageUI* owner, BarracksCardActions answers, const HeroData* data);

    void OnClickCard();
    void OnClickInfo();
    void OnClickSelect();
    void OnClickGet();

    template <class V>
    void Reflect(V& v) {
        ReflectCard(v);
        v.Field("selectBtnObj", selectBtnObj);
        v.Field("getBtnObj", getBtnObj);
        v.Field("stars", stars);
        v.Method("OnClickCard", [this] { OnClickCard(); });
        v.Method("OnClickInfo", [this] { OnClickInfo(); });
        v.Method("OnClickSelect", [this] { OnClickSelect(); });
        v.Method("OnClickGet", [this] { OnClickGet(); });
    }
};
