/*
 * Collects injected touch, mouse, key and text events in a queue and turns them into per-frame
 * state that the query methods read. Injecting only appends to the queue; nothing shows in the
 * queries until AdvanceInput applies it. A finger or key normally changes state once per
 * AdvanceInput call, and events that come too early stay queued for the next one, so a quick tap
 * is still seen as a press and then a release. Finger 0 and the mouse share one touch and one set
 * of button flags.
 */
#include "engine/ui/Input.h"

#include <algorithm>

#include "base/Debug.h"
#include "engine/ui/UiState.h"

namespace engine {

using detail::PendingInput;
using detail::UiState;

namespace {

// The result points into s.touches, so do not keep it across an insertion or removal there.
Touch* FindTouch(UiState& s, int finger) {
    for (Touch& t : s.touches)
        if (t.fingerId == finger) return &t;
    return nullptr;
}

void MoveMouse(UiState& s, Vector2 position) {
    // The first known position counts as a move even if it equals the initial value. AdvanceInput
    // does not reset this flag.
    if (!s.mouseKnown || position != s.mousePosition) s.mouseMoved = true;
    s.mousePosition = position;
    s.mouseKnown = true;
}

bool IsLive(const Touch* t) { return t != nullptr && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled; }

/// Applies one touch event; false when it must wait for the next frame.
bool ApplyTouch(UiState& s, const PendingInput& e, std::set<int>& changed) {
    Touch* t = FindTouch(s, e.finger);
    bool mouse = e.kind == PendingInput::Kind::MouseButton || e.kind == PendingInput::Kind::MouseMove;
    if (e.phase == TouchPhase::Moved && changed.count(e.finger) && t && t->phase == TouchPhase::Moved) {
        // Deltas add up: a touch going from x 10 to 14 and then 20 in one frame reports 4 + 6 =
        // 10.
        t->deltaPosition += e.position - t->position;  // moves in one frame merge
        t->position = e.position;
        return true;
    }
    // Anything but a merged move waits if the finger has already changed. A press and release
    // queued together thus give Began in this frame and Ended in the next.
    if (changed.count(e.finger)) return false;
    if (e.phase == TouchPhase::Began) {
        if (IsLive(t)) {
            Debug::LogWarningFormat("Input: touch {0} began while it is down; dropped", e.finger);
            // True means the event is used up, not that it took effect; false would queue it again
            // and repeat the warning every frame while the touch is down.
            return true;
        }
        if (t) std::erase_if(s.touches, [&](const Touch& x) { return x.fingerId == e.finger; });
        Touch nt;
        nt.fingerId = e.finger;
        nt.position = nt.rawPosition = e.position;
        nt.phase = TouchPhase::Began;
        s.touches.push_back(nt);
        // Finger 0 also drives mouse button 0, whichever device it came from; mouseTouch records
        // whether it was the mouse.
        if (mouse || e.finger == 0) {
            s.mouseHeld = true;
            s.mouseDown = true;
            s.mouseTouch = mouse;
        }
    } else {
        if (!IsLive(t)) {
            // A Stationary event for a finger that is not down changes nothing, so it is dropped
            // without a warning.
            if (e.phase != TouchPhase::Stationary)
                Debug::LogWarningFormat("Input: touch {0} is not down; {1} dropped", e.finger, base::EnumName(e.phase));
            return true;
        }
        // The delta needs the old position, so it is taken before the position is overwritten.
        t->deltaPosition = e.position - t->position;
        t->position = e.position;
        t->phase = e.phase;
        // A cancelled touch also reports the button as released, otherwise mouseHeld would stay
        // set.
        if (e.finger == 0 && (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)) {
            s.mouseHeld = false;
            s.mouseUp = true;
        }
    }
    if (e.finger == 0 || mouse) MoveMouse(s, e.position);
    changed.insert(e.finger);
    return true;
}

}  // namespace

namespace detail {

void AdvanceInput(UiState& s) {
    // Touches that ended in the previous call go first. If the loop below ran before this, it
    // would mark them Stationary and bring them back to life.
    std::erase_if(s.touches, [](const Touch& t) { return !IsLive(&t); });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.mouseDown = s.mouseUp = false;
    s.scroll = {};
    s.down.clear();
    s.up.clear();
    s.text.clear();

    std::set<int> changedFingers;
    std::set<KeyCode> changedKeys;
    std::set<int> blockedFingers;  // an earlier event of the finger waits: later ones wait too
    bool blockedKeys = false;
    std::deque<PendingInput> later;
    for (PendingInput& e : s.queue) {
        bool applied = true;
        switch (e.kind) {
            case PendingInput::Kind::Touch:
            case PendingInput::Kind::MouseButton:
                // Once one event of a finger waits, its later ones must too. With Moved, Ended,
                // Began, Moved queued, the last move would otherwise merge into the old touch
                // before its end.
                applied = !blockedFingers.count(e.finger) && ApplyTouch(s, e, changedFingers);
                if (!applied) blockedFingers.insert(e.finger);
                break;
            case PendingInput::Kind::MouseMove:
                // With the button held, a mouse move is a drag of touch 0; otherwise only the
                // pointer position changes.
                if (s.mouseHeld && IsLive(FindTouch(s, 0))) {
                    // The phase is set on a copy, so a move that has to wait goes back as it came
                    // and is judged again next frame.
                    PendingInput m = e;
                    m.phase = TouchPhase::Moved;
                    applied = !blockedFingers.count(0) && ApplyTouch(s, m, changedFingers);
                    if (!applied) blockedFingers.insert(0);
                } else {
                    MoveMouse(s, e.position);
                }
                break;
            case PendingInput::Kind::Scroll:
                // Scroll and text simply add up within a frame and never wait.
                s.scroll += e.position;
                break;
            case PendingInput::Kind::Key:
                // A second event for the same key waits, and all key events after it wait too,
                // even those for other keys.
                if (blockedKeys || changedKeys.count(e.key)) {
                    applied = false;
                    blockedKeys = true;  // keep the order of key events
                    break;
                }
                // A repeated press of a held key does not count as a new key down, yet it still
                // uses up that key's change for this frame.
                if (e.down && !s.held.count(e.key)) {
                    s.held.insert(e.key);
                    s.down.insert(e.key);
                } else if (!e.down && s.held.count(e.key)) {
                    s.held.erase(e.key);
                    s.up.insert(e.key);
                }
                changedKeys.insert(e.key);
                break;
            case PendingInput::Kind::Text:
                s.text += e.text;
                break;
        }
        if (!applied) later.push_back(std::move(e));
    }
    s.queue = std::move(later);
}

}  // namespace detail

int Input::touchCount() {
    UiState* s = detail::TryUi();
    return s ? static_cast<int>(s->touches.size()) : 0;
}

Touch Input::GetTouch(int index) {
    UiState* s = detail::TryUi();
    // A bad index logs an error and yields a default Touch.
    if (s == nullptr || index < 0 || index >= static_cast<int>(s->touches.size())) {
        Debug::LogErrorFormat("Input.GetTouch({0}): index out of range (touchCount {1})", index, touchCount());
        return {};
    }
    return s->touches[static_cast<size_t>(index)];
}

Vector2 Input::mousePosition() {
    UiState* s = detail::TryUi();
    return s ? s->mousePosition : Vector2{};
}

bool Input::GetMouseButton(int button) {
    UiState* s = detail::TryUi();
    // Only button 0 is tracked; other buttons always read as not pressed.
    return button == 0 && s && s->mouseHeld;
}
bool Input::GetMouseButtonDown(int button) {
    UiState* s = detail::TryUi();
    return button == 0 && s && s->mouseDown;
}
bool Input::GetMouseButtonUp(int button) {
    UiState* s = detail::TryUi();
    return button == 0 && s && s->mouseUp;
}
Vector2 Input::mouseScrollDelta() {
    UiState* s = detail::TryUi();
    return s ? s->scroll : Vector2{};
}
bool Input::GetKey(KeyCode key) {
    UiState* s = detail::TryUi();
    return s && s->held.count(key);
}
bool Input::GetKeyDown(KeyCode key) {
    UiState* s = detail::TryUi();
    return s && s->down.count(key);
}
bool Input::GetKeyUp(KeyCode key) {
    UiState* s = detail::TryUi();
    return s && s->up.count(key);
}
const std::string& Input::inputString() {
    // The result is a reference, so the case without UI state needs a string that outlives the
    // call.
    static const std::string empty;
    UiState* s = detail::TryUi();
    return s ? s->text : empty;
}

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPos) {
    PendingInput e;
    e.kind = PendingInput::Kind::Touch;
    e.finger = fingerId;
    e.phase = phase;
    e.position = screenPos;
    detail::Ui().queue.push_back(e);
}

void Input::InjectMouseMove(Vector2 screenPos) {
    PendingInput e;
    e.kind = PendingInput::Kind::MouseMove;
    e.finger = 0;
    e.position = screenPos;
    detail::Ui().queue.push_back(e);
}

void Input::InjectMouseButton(bool down, Vector2 screenPos) {
    PendingInput e;
    e.kind = PendingInput::Kind::MouseButton;
    e.finger = 0;
    e.phase = down ? TouchPhase::Began : TouchPhase::Ended;
    e.position = screenPos;
    detail::Ui().queue.push_back(e);
}

void Input::InjectScroll(Vector2 delta) {
    PendingInput e;
    e.kind = PendingInput::Kind::Scroll;
    // The scroll amount travels in the position field, where AdvanceInput reads it.
    e.position = delta;
    detail::Ui().queue.push_back(e);
}

void Input::InjectKey(KeyCode key, bool down) {
    PendingInput e;
    e.kind = PendingInput::Kind::Key;
    e.key = key;
    e.down = down;
    detail::Ui().queue.push_back(e);
}

void Input::InjectBackKey() {
    // Both events are for the same key, so the release is applied one frame after the press.
    InjectKey(KeyCode::Escape, true);
    InjectKey(KeyCode::Escape, false);
}

void Input::InjectText(std::string_view utf8) {
    PendingInput e;
    e.kind = PendingInput::Kind::Text;
    e.text = std::string(utf8);
    detail::Ui().queue.push_back(e);
}

void Input::SetEventPump(std::function<void()> pump) { detail::Ui().pump = std::move(pump); }

void Input::ResetInputAxes() {
    UiState* s = detail::TryUi();
    if (s == nullptr) return;
    // Cancel through the queue so the event system sees every finger go (no clicks).
    s->queue.clear();
    for (const Touch& t : s->touches) {
        if (!IsLive(&t)) continue;
        PendingInput e;
        e.kind = PendingInput::Kind::Touch;
        e.finger = t.fingerId;
        e.phase = TouchPhase::Canceled;
        e.position = t.position;
        s->queue.push_back(e);
    }
    // The keys are distinct, so one AdvanceInput call can release them all; until then GetKey
    // still reports them as held.
    for (KeyCode k : s->held) {
        PendingInput e;
        e.kind = PendingInput::Kind::Key;
        e.key = k;
        e.down = false;
        s->queue.push_back(e);
    }
}

}  // namespace engine
