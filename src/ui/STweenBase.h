// The shared body of every tween component over the type T of the animated value.
//
// A member only says how to write its property (UpdateValue) and where `start` goes on Restore;
// this base owns the tweener, the loop and delay settings, the completion event and the linked
// tweens. Layouts set the fields; code calls Begin(), Begin(start, end, easing) or Stop().
//
//   "components": [ { "component": "STweenAlpha", "duration": 0.3, "delay": 0.2, "start": 0,
//                     "end": 1, "easingType": "QuadEasingOut", "playOnStart": true } ]
//
// | member          | T       | property                                             |
// |-----------------|---------|------------------------------------------------------|
// | STweenAlpha     | float   | opacity group alpha, else the graphic's own alpha    |
// | STweenColor     | Color   | colour of the graphic                                |
// | STweenPosition  | Vector3 | anchored position (rectangles) or local position     |
// | STweenPositionX/Y/Z | float | one coordinate of it (Z: local position)           |
// | STweenRotate    | Vector3 | local rotation from euler degrees                     |
// | STweenScale     | Vector3 | local scale (Swap() exchanges start and end)          |
// | STweenScaleX/Y  | float   | one axis of the local scale                           |
// | STweenSize      | Vector2 | rectangle size; STweenSizeX/Y one side               |
//
// Remarks: the property shows the last value in the frame its time runs out; the completion
// event follows at the next step. With loopCount <= 0 the completion is never raised.
#pragma once

#include <any>
#include <functional>
#include <vector>

#include "engine/math/MathJson.h"
#include "engine/objects/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UiEvent.h"
#include "ui/AnimationCurve.h"
#include "ui/STween.h"
#include "ui/SimpleTweenerEx.h"

template <class T>
class STweenBase : public STween {
public:
    // ---- layout settings
    TweenLoopType loopType = TweenLoopType::Default;  // between passes: restart or alternate
    int loopCount = 0;                                // passes; <= 0 = without end
    float duration = 0.0f;                            // seconds of one pass
    float delay = 0.0f;                               // seconds before the first pass
    T start{};
    T end{};
    EasingType easingType = EasingType::LinearEasing; // when no curve is used
    bool restoreBeforeStart = true;                   // put the property at start before playing
    bool unscaledTime = true;                         // real frame time instead of game time
    bool playOnStart = false;                         // play whenever the object becomes active
    bool inActiveOnComplete = false;                  // deactivate the object on completion
    bool useCurve = false;                            // ease by animCurve
    AnimationCurve animCurve;
    engine::UIEvent<> onCompleteEvent;                // raised once the animation completes
    std::vector<engine::Weak<STween>> beginWith;      // begun and restored with this one

    // ---- state
    SimpleTweenerEx tweener;
    TweenLerp<T> tweenValue;
    bool pause = false;  // the per-frame step does nothing while set

    float Delay() const { return delay; }
    void SetDelay(float seconds) { delay = seconds; }
    float Duration() const { return duration; }
    void SetDuration(float seconds) { duration = seconds; }
    T End() const { return end; }
    void SetEnd(T value) { end = value; }
    bool InActiveOnComplete() const { return inActiveOnComplete; }
    void SetInActiveOnComplete(bool value) { inActiveOnComplete = value; }

    /// Plays this tween, then begins every linked tween in order.
    void Begin() override {
        PlayTween();
        for (const auto& tween : std::vector<engine::Weak<STween>>(beginWith)) {
            if (tween) tween->Begin();
        }
    }
    void Begin(T aStart, T aEnd, EasingType aEasingType = EasingType::LinearEasing) {
        start = aStart;
        end = aEnd;
        easingType = aEasingType;
        Begin();
    }
    /// Restores the linked tweens; members then write `start` to their property.
    void Restore() override {
        for (const auto& tween : std::vector<engine::Weak<STween>>(beginWith)) {
            if (tween) tween->Restore();
        }
    }
    /// Adds a listener to the completion event.
    void AddOnComplete(std::function<void()> call) { onCompleteEvent.AddListener(std::move(call)); }
    /// Makes `call` the only listener; the layout's listeners are dropped too.
    void SetOnComplete(std::function<void()> call) {
        onCompleteEvent = engine::UIEvent<>();
        onCompleteEvent.AddListener(std::move(call));
    }
    /// Ends the animation now; raises the completion once the tween has been played.
    void Stop() { tweener.ForceComplete(); }
    void Pause() { pause = true; }
    void Resume() { pause = false; }
    bool isPause() const { return pause; }
    /// True while running; asking fires a due completion.
    bool IsPlaying() { return !tweener.Completed(); }

    template <class V>
    void Reflect(V& v) {
        v.Field("loopType", loopType, {.asName = true});
        v.Field("loopCount", loopCount);
        v.Field("duration", duration, {.min = 0});
        v.Field("delay", delay, {.min = 0});
        v.Field("start", start);
        v.Field("end", end);
        v.Field("easingType", easingType, {.asName = true});
        v.Field("restoreBeforeStart", restoreBeforeStart);
        v.Field("unscaledTime", unscaledTime);
        v.Field("playOnStart", playOnStart);
        v.Field("inActiveOnComplete", inActiveOnComplete);
        v.Field("useCurve", useCurve);
        v.Field("animCurve", animCurve);
        v.Field("onCompleteEvent", onCompleteEvent);
        v.Field("beginWith", beginWith);
        v.Method("Begin", [this] { Begin(); });
        v.Method("Restore", [this] { Restore(); });
        v.Method("Stop", [this] { Stop(); });
        v.Method("Pause", [this] { Pause(); });
        v.Method("Resume", [this] { Resume(); });
    }

protected:
    /// Writes a value to the property.
    virtual void UpdateValue(T value) { (void)value; }
    /// Restores, resets the tweener from the settings and builds the start-to-end record.
    virtual void PlayTween() {
        if (restoreBeforeStart) Restore();
        pause = false;
        auto complete = [this](const std::vector<std::any>& parms) { OnCompleteTween(parms); };
        if (useCurve) {
            tweener.Reset(duration, animCurve, complete, {});
        } else {
            tweener.Reset(duration, easingType, complete, {});
        }
        tweener.LoopType(loopType, loopCount);
        tweener.delay = delay;
        tweenValue = tweener.CreateTween(start, end);
    }
    virtual void OnCompleteTween(const std::vector<std::any>& onCompleteParams) {
        (void)onCompleteParams;
        onCompleteEvent.Invoke();
        if (inActiveOnComplete) gameObject()->SetActive(false);
    }
    /// Seconds to advance this frame.
    virtual float FrameTime() const {
        return unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    }

    void OnEnable() override {
        if (playOnStart) PlayTween();  // alone: linked tweens are not begun
    }
    void Update() override {
        if (pause || tweener.Completed()) return;
        tweener.Update(FrameTime());
        UpdateValue(tweenValue.Value());
    }
};
