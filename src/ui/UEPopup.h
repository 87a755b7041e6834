// Base of every popup: a modal panel created from its layout at the top of the scene, opened
// with a scale-and-fade, closed by its close button, a tap on the backdrop or the back key, and
// destroyed once closed. Everything runs on real time, so popups animate while the game is paused.
//
//   class ToastPop : public UEPopup { ... };
//   // the ShowPop convention: the layout is "UI/Popups/" + the class name
//   static ToastPop* ShowPop(...) {
//       auto* pop = UEPopup::GetInstantiateComponent<ToastPop>("UI/Popups/ToastPop");
//       if (pop) pop->Show(...);   // the popup's own Show: base Show(0.2, true), then content
//       return pop;
//   }
//   pop->SetOnCompleteHide([] { /* next step */ });
//
// Remarks: the completion of the opacity tween ends showing and hiding, in the frame after the
// final value. When onCompleteHide runs the popup is already inactive, so HasPopup() counts only
// the others. Subclasses that override Update, OnClickClose or OnCompleteShow call the base first.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/MathJson.h"
#include "engine/math/Vector3.h"
#include "engine/objects/Behaviour.h"
#include "engine/objects/GameObject.h"
#include "engine/objects/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/templates/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/SimpleTweenerEx.h"
#include "ui/UEPopupBackground.h"

using DelOnCompleteHide = std::function<void()>;

class UEPopup : public engine::Behaviour {
public:
    static constexpr float DEFAULT_TWEEN_DURATION = 0.2f;  // seconds
    /// Layouts sorted at this order or above (notices, loading, videos) stay over every ordinary
    /// popup; below it, a popup opens over the ones already open.
    static constexpr int OVERLAY_SORTING_ORDER = 200;

    // ---- layout
    engine::Weak<UEPopupBackground> darkBackground;       // may be absent
    engine::Weak<engine::RectTransform> popBody;          // scales and fades; carries an opacity group
    std::vector<engine::Weak<engine::Camera>> cameras;    // depth operations only
    bool canBackgroundClose = true;                       // backdrop tap and back key may close it

    // ---- animation
    SimpleTweenerEx bodyScaleTweener;
    TweenLerp<engine::Vector3> bodyScaleTweenValue;
    engine::Vector3 bodyScaleBeginValue{0, 0, 0};  // scale when closed
    engine::Vector3 bodyScaleEndValue{1, 1, 1};    // scale when open
    SimpleTweenerEx alphaTweener;                  // its completion ends showing and hiding
    TweenLerp<float> alphaTweenValue;
    DelOnCompleteHide onCompleteHide;              // runs once the popup has closed

    // ---- class-wide
    static inline engine::Weak<UEPopup> instance;  // the popup most recently created
    static inline int popupCount = 0;              // popup objects active now (opening, open or closing)

    /// Instantiates the layout at `path` at the top of the scene and returns its T (nullptr, logged,
    /// when the layout or the component is missing).
    template <class T>
    static T* GetInstantiateComponent(std::string_view path) {
        return Adopt<T>(engine::Resources::Instantiate(path));
    }
    template <class T>
    static T* GetInstantiateComponent(const engine::TemplateRef& layout) {
        return Adopt<T>(engine::Resources::Instantiate(layout));
    }
    /// True while any popup is active.
    static bool HasPopup() { return popupCount > 0; }
    /// Hide(0.2, true) on every popup.
    static void HideAll();
    /// Destroys every popup now: no animation, no onCompleteHide.
    static void HideAllForReset();

    // ---- operations
    virtual void Show(float tweenDuration = DEFAULT_TWEEN_DURATION, bool usingScaleAnim = true);
    /// Ignored unless showing.
    virtual void Hide(float tweenDuration = DEFAULT_TWEEN_DURATION, bool usingScaleAnim = true);
    virtual bool Closeable() { return false; }
    /// The close button's handler: closes with no other condition.
    virtual void OnClickClose();
    /// The backdrop's tap: closes only when allowed, fully open and showing.
    virtual void OnClickDarkBackground();
    virtual void OnCompleteShow(const std::vector<std::any>& onCompleteParms = {});
    /// Deactivates, runs onCompleteHide, destroys the popup.
    virtual void OnCompleteHide(const std::vector<std::any>& onCompleteParms = {});

    void SetOnCompleteHide(DelOnCompleteHide callback) { onCompleteHide = std::move(callback); }
    bool Showing() const { return showing; }
    bool CompleteShow() const { return completeShow; }
    bool CompleteHide() const { return completeHide; }

    /// Greatest depth among `cameras`, searched from -100.
    float GetCameraDepthMax() const;
    /// Camera i gets depth startDepth + i.
    void SetCameraDepth(float startDepth);

    template <class V>
    void Reflect(V& v) {
        v.Field("darkBackground", darkBackground);
        v.Field("popBody", popBody);
        v.Field("cameras", cameras);
        v.Field("canBackgroundClose", canBackgroundClose);
        v.Field("bodyScaleBeginValue", bodyScaleBeginValue);
        v.Field("bodyScaleEndValue", bodyScaleEndValue);
        v.Method("OnClickClose", [this] { OnClickClose(); });
        v.Method("OnClickDarkBackground", [this] { OnClickDarkBackground(); });
        v.Method("Show", [this] { Show(); });
        v.Method("Hide", [this] { Hide(); });
    }

protected:
    void OnEnable() override { ++popupCount; }
    void OnDisable() override { --popupCount; }
    /// Advances the tweens by real time; the back key on Android.
    void Update() override;

    bool showing = false;       // set by Show, cleared by Hide
    bool completeShow = false;  // the opening finished; never cleared
    bool completeHide = false;  // the closing finished
    bool initialized = false;   // first-show preparation done (cleared by Hide)
    engine::Weak<engine::CanvasGroup> bodyCanvasGroup;  // popBody's, found at the first show

private:
    template <class T>
    static T* Adopt(engine::GameObject* go) {
        if (go == nullptr) return nullptr;
        T* pop = go->GetComponent<T>();
        if (pop == nullptr) {
            LogMissing(go->name());
            return nullptr;
        }
        instance = pop;
        RaiseOverOpenPopups(*pop);
        return pop;
    }
    static void LogMissing(const std::string& layout);
    /// Draws a new popup over the ordinary popups already open, so the one to answer is the one
    /// on top (a victory must not open under a kite offer and hide its buttons behind it).
    static void RaiseOverOpenPopups(UEPopup& pop);
};
