// A tweener with a completion callback, easing chosen by name, and an optional curve easing.
//
// Remarks: asking Completed() is what fires the callback, once per finished run, in the first
// check after the final value was applied. A callback that restarts the tweener makes that same
// check answer false, so chained animations go on without a gap.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "base/Enum.h"
#include "ui/AnimationCurve.h"
#include "ui/SimpleTweener.h"

/// Easings by number, as layouts store them (the spellings are those the layouts use).
BASE_ENUM(EasingType, int32_t, LinearEasing = 0, LinearEasingInOut = 1, QuadEasingIn = 2, QuadEasingOut = 3,
          QuadEasingInOut = 4, CircEasingIn = 5, CircEasingOut = 6, CircEasingInOut = 7, ExpoEasingIn = 8,
          ExpoEasingOut = 9, ExpoEasingInOut = 10, ElasticEasginIn = 11, ElasticEasginOut = 12,
          ElasticEasginInOut = 13, BackEasginIn = 14, BackEasginOut = 15, BackEasginInOut = 16,
          BounceEasingIn = 17, BounceEasingOut = 18, BounceEasingInOut = 19)

/// Completion callback; receives the list given with the reset.
using EasingComplete = std::function<void(const std::vector<std::any>& onCompleteParms)>;

class SimpleTweenerEx : public SimpleTweener {
public:
    EasingComplete onComplete;              // none after construction
    std::vector<std::any> onCompleteParms;  // passed to onComplete
    AnimationCurve animCurve;               // the easing of the curve form; empty otherwise

    using SimpleTweener::Reset;
    using SimpleTweener::Shake;

    /// The function of `easingType` with its default parameters; unknown numbers ease linearly.
    void Reset(float d, EasingType easingType, EasingComplete comp, std::vector<std::any> parms = {});
    /// `fn` with its default parameters (0, 0 without an entry).
    void Reset(float d, EasingPosition fn, EasingComplete comp, std::vector<std::any> parms = {});
    void Reset(float d, EasingPosition fn, float overshoot_amplitude, float period, EasingComplete comp,
               std::vector<std::any> parms = {});
    /// Eases by `curve` evaluated at normalised time.
    void Reset(float d, const AnimationCurve& curve, EasingComplete comp, std::vector<std::any> parms = {});
    void Shake(float d, float amplitude, float period, EasingComplete comp, std::vector<std::any> parms = {});

    /// The EasingObject function of an easing number, or nullptr outside 0..19.
    static EasingPosition EasingFunction(EasingType type);

    bool Completed() override;
    /// Ends the run and calls the callback, whether or not the run had finished.
    void ForceComplete() override;

protected:
    float Ease(float x) const override;

private:
    void SetCallback(EasingComplete comp, std::vector<std::any> parms);
    void InvokeCallback();
};
