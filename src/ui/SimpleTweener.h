// Tweeners: plain data that turns frame time into eased progress, advanced by whoever owns them
// with the frame time they choose. There is no tween manager.
//
//   SimpleTweener tweener;
//   TweenLerp<float> alpha = tweener.CreateTween(0.0f, 1.0f);
//   tweener.Reset(0.2f, &EasingObject::QuadEasingOut);
//   // every frame:
//   if (!tweener.Completed()) { tweener.Update(Time::unscaledDeltaTime()); group->SetAlpha(alpha.Value()); }
//
// Remarks: the final value of a pass is computed in the frame its time runs out; Completed()
// answers true only at a later check. A new tweener is complete.
#pragma once

#include "base/Enum.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "ui/EasingObject.h"

BASE_ENUM(TweenLoopType, int32_t, Default = 0, Yoyo = 1)

class SimpleTweener;

/// A start and end value read through a tweener's latest progress. The tweener is not owned; it
/// lives next to the record in the same owner.
template <class T>
struct TweenLerp {
    using Lerp = T (*)(T start, T end, float t);

    bool enabled = false;                    // true once built by CreateTween
    T start{};
    T end{};
    Lerp lerp = nullptr;
    const SimpleTweener* tweener = nullptr;  // whose LastLerp drives the value

    T Start() const { return start; }
    T End() const { return end; }
    const SimpleTweener* Tweener() const { return tweener; }
    /// lerp(start, end, LastLerp), start and end exchanged while SwapStartEnd; start when empty.
    T Value() const;
};

class SimpleTweener {
public:
    SimpleTweener() = default;
    SimpleTweener(const SimpleTweener&) = default;
    SimpleTweener& operator=(const SimpleTweener&) = default;
    virtual ~SimpleTweener() = default;

    // state: read freely; written by the tweener (and by Reverse/SwapStartEnd users)
    float duration = 0.0f;                         // seconds of one pass; 0 = complete
    float elapsed = 0.0f;                          // seconds into the pass; FLT_MAX = last pass over
    bool Reverse = false;                          // the current pass runs backward
    bool SwapStartEnd = false;                     // lerp records exchange start and end
    float LastLerp = 0.0f;                         // eased progress of the latest step
    float delay = 0.0f;                            // seconds left before the first pass
    int tweenCount = 1;                            // passes left
    TweenLoopType loopType = TweenLoopType::Default;
    EasingPosition easing = nullptr;
    float easing_overshoot_amplitude = 0.0f;
    float easing_period = 0.0f;

    /// Starts one forward pass of `d` seconds (negative = 0); no function = linear.
    void Reset(float d, EasingPosition easingfn = nullptr, float overshoot_amplitude = 0.0f, float period = 0.0f);
    /// Elastic settle from the end value onto the start value.
    void Shake(float d, float amplitude = 0.1f, float period = 0.12f);
    /// Loop mode and number of passes; count <= 0 = 2147483647 passes.
    void LoopType(TweenLoopType type, int count = 0);
    void Delay(float seconds) { delay = seconds; }

    /// elapsed / duration, or 1 at duration 0.
    float Normalized() const { return duration == 0.0f ? 1.0f : elapsed / duration; }
    bool Playing() const { return duration > 0.0f; }

    /// True once the run is over; the first check after the last pass marks it (duration = 0).
    virtual bool Completed();
    /// Advances by `deltaTime` seconds (the caller picks game or real time).
    virtual void Update(float deltaTime);
    /// Ends the run now.
    virtual void ForceComplete() { duration = 0.0f; }
    /// Ends the run now without any completion callback.
    void Kill() { duration = 0.0f; }

    // lerp records on this tweener
    TweenLerp<float> CreateTween(float start, float end) const { return CreateTween(start, end, &FloatLerp); }
    TweenLerp<int> CreateTween(int start, int end) const { return CreateTween(start, end, &IntLerp); }
    TweenLerp<engine::Vector2> CreateTween(engine::Vector2 start, engine::Vector2 end) const {
        return CreateTween(start, end, &Vector2Lerp);
    }
    TweenLerp<engine::Vector3> CreateTween(engine::Vector3 start, engine::Vector3 end) const {
        return CreateTween(start, end, &Vector3Lerp);
    }
    TweenLerp<engine::Color> CreateTween(engine::Color start, engine::Color end) const {
        return CreateTween(start, end, &ColorLerp);
    }
    TweenLerp<engine::Quaternion> CreateTween(engine::Quaternion start, engine::Quaternion end) const {
        return CreateTween(start, end, &QuaternionLerp);
    }
    template <class T>
    TweenLerp<T> CreateTween(T start, T end, typename TweenLerp<T>::Lerp lerpfn) const {
        return TweenLerp<T>{true, start, end, lerpfn, this};
    }

    // lerp functions: no clamping, progress outside 0..1 extrapolates
    static float FloatLerp(float s, float e, float t) { return (e - s) * t + s; }
    /// s + ((e - s) * t truncated toward zero).
    static int IntLerp(int s, int e, float t);
    static engine::Vector2 Vector2Lerp(engine::Vector2 s, engine::Vector2 e, float t) { return s + (e - s) * t; }
    static engine::Vector3 Vector3Lerp(engine::Vector3 s, engine::Vector3 e, float t) { return s + (e - s) * t; }
    static engine::Color ColorLerp(engine::Color s, engine::Color e, float t) {
        return {s.r + (e.r - s.r) * t, s.g + (e.g - s.g) * t, s.b + (e.b - s.b) * t, s.a + (e.a - s.a) * t};
    }
    static engine::Quaternion QuaternionLerp(engine::Quaternion s, engine::Quaternion e, float t) {
        return engine::Quaternion::Slerp(s, e, t);
    }

protected:
    /// Eased progress at `x` seconds into the pass.
    virtual float Ease(float x) const;
};

template <class T>
T TweenLerp<T>::Value() const {
    if (tweener == nullptr || lerp == nullptr) return start;
    return tweener->SwapStartEnd ? lerp(end, start, tweener->LastLerp) : lerp(start, end, tweener->LastLerp);
}
