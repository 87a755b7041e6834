// Pointer events for the UI. Every frame, after the touches are updated, each touch (and the
// mouse as touch 0) is ray cast against the canvases; the top-most raycast-target graphic under
// it decides where events go:
//
//   down   to the first object up from the hit that handles it (or handles click)
//   up     to the object that got down;   click: also, when released over that same object
//   enter / exit  to every object that the hovered chain gains or loses
//   begin drag / drag / end drag  to the first drag handler up from the hit, once the pointer
//          has moved dragThreshold pixels from where it went down; when the drag starts on
//          another object than the pressed one, the pressed one gets up and no click
//   scroll (mouse wheel) to the first scroll handler up from the hovered object
//   back key (Escape) to every BackKeyHandler that is active, topmost canvas first
//
// "Top-most" follows draw order: higher canvas sortingOrder, then later in the hierarchy. Hits
// inside a group with blocksRaycasts false, or outside an enclosing mask, do not count.
// A Behaviour receives an event by implementing the handler interface (multiple inheritance):
//
//   class Knob : public engine::Behaviour, public engine::DragHandler {
//       void OnDrag(engine::PointerEvent& e) override { ... e.delta ... }
//   };
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/objects/GameObject.h"

namespace engine {

class Graphic;

/// What the pointer handlers receive; one per finger, kept from down to up.
struct PointerEvent {
    int pointerId = 0;                  // finger id; the mouse is 0
    Vector2 position;                   // screen pixels now
    Vector2 delta;                      // movement since the previous event
    Vector2 pressPosition;              // where it went down
    Vector2 scrollDelta;                // scroll events only
    Weak<GameObject> pointerCurrentRaycast;  // object of the top-most hit now (or null)
    Weak<GameObject> pointerPressRaycast;    // object hit when it went down
    Weak<GameObject> pointerPress;      // receiver of down (and up/click)
    Weak<GameObject> pointerDrag;       // receiver of the drag events
    Weak<GameObject> pointerEnter;      // deepest hovered object
    std::vector<Weak<GameObject>> hovered;  // every object that got enter, deepest first
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;       // an InitializePotentialDrag handler may clear it
    int clickCount = 0;
    bool used = false;                  // a handler may mark the event consumed
    void Use() { used = true; }
};

// ---- handler interfaces (any Behaviour may implement several)
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& e) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& e) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& e) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& e) = 0;
};
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    /// At pointer down, before any drag: e.g. stop inertia, or clear useDragThreshold.
    virtual void OnInitializePotentialDrag(PointerEvent& e) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEvent& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEvent& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEvent& e) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEvent& e) = 0;
};
/// Arrow keys, sent to the selected object.
enum class MoveDirection { Left, Up, Right, Down };
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(MoveDirection direction) = 0;
};
/// The back key (Escape); every active, enabled handler gets it, topmost canvas first.
class BackKeyHandler {
public:
    virtual ~BackKeyHandler() = default;
    virtual void OnBackKey() = 0;
};
/// Typed text and editing keys, sent to the selected object (input fields).
class TextInputHandler {
public:
    virtual ~TextInputHandler() = default;
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnEditKey(int keyCode) = 0;  // a KeyCode value
};
/// Gaining and losing the selection.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

struct UiRaycastHit {
    Graphic* graphic = nullptr;  // transient: valid this frame
    GameObject* gameObject = nullptr;
    int depth = 0;               // 0 = top-most
};

class EventSystem {
public:
    /// Pixels a pointer must move from its down position before a drag begins (default 10).
    static float dragThreshold();
    static void SetDragThreshold(float pixels);
    /// Turns pointer event delivery off and on (touches are still read); default on.
    static bool enabled();
    static void SetEnabled(bool on);

    /// True when the pointer (finger id; -1 = the mouse or any touch) is over a raycast-target UI
    /// graphic as of this frame's event processing.
    static bool IsPointerOverGameObject(int pointerId = -1);
    /// Every raycast-target graphic under `screenPoint`, top-most first.
    static std::vector<UiRaycastHit> RaycastAll(Vector2 screenPoint);

    /// The selected object (pressed selectable or focused input field), or null.
    static GameObject* currentSelectedGameObject();
    static void SetSelectedGameObject(GameObject* go);
    /// True while an input field has the keyboard.
    static bool alreadyTyping();

    /// Processes this frame's input: run by the engine's input phase; tests need not call it.
    static void Process();

    /// Sends `fn(handler)` to the first component of type H on `go` or above; returns the object
    /// that handled it, or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn);
    /// Sends to every H component on `go` itself; returns whether any handled it.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& fn);
    /// The first object from `go` upward with an enabled H component, or null.
    template <class H>
    static GameObject* GetHandler(GameObject* go);
};

// ---- templates

namespace detail {
/// Enabled behaviours of `go` (active in hierarchy) that implement H.
template <class H>
std::vector<H*> HandlersOn(GameObject* go) {
    std::vector<H*> out;
    if (go == nullptr || !go->activeInHierarchy()) return out;
    for (const auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b == nullptr || !b->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    }
    return out;
}
}  // namespace detail

template <class H, class F>
bool EventSystem::Execute(GameObject* go, F&& fn) {
    auto handlers = detail::HandlersOn<H>(go);
    Weak<GameObject> keep = go;
    for (H* h : handlers) {
        if (!keep) break;
        fn(*h);
    }
    return !handlers.empty();
}

template <class H>
GameObject* EventSystem::GetHandler(GameObject* go) {
    for (GameObject* o = go; o != nullptr; o = o->parent()) {
        if (!detail::HandlersOn<H>(o).empty()) return o;
    }
    return nullptr;
}

template <class H, class F>
GameObject* EventSystem::ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetHandler<H>(go);
    if (target != nullptr) Execute<H>(target, fn);
    return target;
}

}  // namespace engine
