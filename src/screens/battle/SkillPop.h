// The timed battle buffs: double attack and double coins start after a watched ad, the half-price
// soldier buff is bought with jewels. Each shows its duration and, while it runs, its time left and
// a greyed button, so a running buff cannot be started again. Opening it marks the buff contents
// as seen (CONTENTS_SKILL).
//
//   SkillPop::ShowPop();
#pragma once

#include "engine/ui/Text.h"
#include "player/PlayerHooks.h"
#include "ui/UEPopup.h"

class SkillPop : public UEPopup {
public:
    static constexpr int SHOP_TAB_JEWEL = PlayerHooks::SHOP_TAB_JEWEL;

    // ---- layout
    engine::Weak<engine::Text> doubleAtkTimeText;
    engine::Weak<engine::Text> doubleAtkDescText;
    engine::Weak<engine::Text> doubleCoinTimeText;
    engine::Weak<engine::Text> doubleCoinDescText;
    engine::Weak<engine::Text> halfSoldierText;  // the half-price buff's time left
    engine::Weak<engine::Text> halfSoldierDescText;
    engine::Weak<engine::Text> halfSoldierPriceText;
    engine::Weak<engine::Text> halfSoldierDisPriceText;
    engine::Weak<engine::GameObject> doubleAtkBtnObj;
    engine::Weak<engine::GameObject> doubleAtkBtnDisObj;
    engine::Weak<engine::GameObject> doubleCoinBtnObj;
    engine::Weak<engine::GameObject> doubleCoinBtnDisObj;
    engine::Weak<engine::GameObject> halfSoldierBtnObj;
    engine::Weak<engine::GameObject> halfSoldierBtnDisObj;
    engine::Weak<engine::GameObject> resetBtnObj;     // not driven by the popup
    engine::Weak<engine::GameObject> resetBtnDisObj;  // not driven by the popup

    /// Creates "UI/Popups/SkillPop" and opens it.
    static SkillPop* ShowPop();

    using UEPopup::Show;
    void Show();
    void OnClickDoublePower();
    void OnClickDoubleCoin();
    void OnClickHalfSoldier();

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("doubleAtkTimeText", doubleAtkTimeText);
        v.Field("doubleAtkDescText", doubleAtkDescText);
        v.Field("doubleCoinTimeText", doubleCoinTimeText);
        v.Field("doubleCoinDescText", doubleCoinDescText);
        v.Field("halfSoldierText", halfSoldierText);
        v.Field("halfSoldierDescText", halfSoldierDescText);
        v.Field("halfSoldierPriceText", halfSoldierPriceText);
        v.Field("halfSoldierDisPriceText", halfSoldierDisPriceText);
        v.Field("doubleAtkBtnObj", doubleAtkBtnObj);
        v.Field("doubleAtkBtnDisObj", doubleAtkBtnDisObj);
        v.Field("doubleCoinBtnObj", doubleCoinBtnObj);
        v.Field("doubleCoinBtnDisObj", doubleCoinBtnDisObj);
        v.Field("halfSoldierBtnObj", halfSoldierBtnObj);
        v.Field("halfSoldierBtnDisObj", halfSoldierBtnDisObj);
        v.Field("resetBtnObj", resetBtnObj);
        v.Field("resetBtnDisObj", resetBtnDisObj);
        v.Method("OnClickDoublePower", [this] { OnClickDoublePower(); });
        v.Method("OnClickDoubleCoin", [this] { OnClickDoubleCoin(); });
        v.Method("OnClickHalfSoldier", [this] { OnClickHalfSoldier(); });
    }

protected:
    /// The timer display, after the base step.
    void Update() override;

private:
    void UpdateTimers();
};
