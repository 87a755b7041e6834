// After a clear without a first-time reward: shows the coins the battle has already paid, unfolds,
// stays 2 s of real time and folds away by itself. It takes no input; the battle has already moved
// on to the next level.
//
//   LevelClearPop::ShowPop(amount);
#pragma once

#include <cstdint>

#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "ui/UEPopup.h"

class LevelClearPop : public UEPopup {
public:
    static constexpr float SCALE_SECONDS = 0.2f;  // real seconds to unfold and to fold
    static constexpr float STAY_SECONDS = 2.0f;   // real seconds fully shown

    // ---- layout
    engine::Vector3 hideScale{1, 0, 1};  // body scale when folded (it folds vertically)
    engine::Vector3 showScale{1, 1, 1};  // body scale when shown
    engine::Weak<engine::Text> coinRewardText;

    /// Creates "UI/Popups/LevelClearPop" and plays it; `reward` is the coins already added.
    static LevelClearPop* ShowPop(int64_t reward);

    using UEPopup::Show;
    void Show(int64_t reward);

    template <class V>
    void Reflect(V& v) {
        UEPopup::Reflect(v);
        v.Field("hideScale", hideScale);
        v.Field("showScale", showScale);
        v.Field("coinRewardText", coinRewardText);
    }

private:
    engine::Routine Play();
    engine::Routine ScaleBody(engine::Vector3 from, engine::Vector3 to, float duration);
};
