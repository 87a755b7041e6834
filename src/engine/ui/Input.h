// Touches, mouse, keys and typed text of the running engine. Backends (the SDL event pump) and
// tests feed it through the Inject functions; the engine's input phase applies what was injected,
// then the event system turns the touches into pointer events for the UI.
//
// Screen coordinates are pixels of the game viewport with the origin at the bottom-left corner
// and y growing upward (the same space as Camera::WorldToScreenPoint and canvas world space).
//
//   Input::InjectTouch(0, TouchPhase::Began, {360, 640});
//   Step();                       // this frame: touchCount() == 1, GetTouch(0).phase == Began
//   Input::InjectTouch(0, TouchPhase::Ended, {360, 640});
//   Step();                       // Ended this frame; the touch is gone the frame after
//
// Each touch changes phase at most once per frame: a second event for the same finger waits for
// the next frame (consecutive moves merge), so a tap injected in one go still shows Began, then
// Ended. The mouse is touch 0: mouse button 0 presses and releases it. A touch that receives no
// event in a frame reads Stationary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Enum.h"
#include "engine/math/Vector2.h"

namespace engine {

BASE_ENUM(TouchPhase, int32_t, Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4)

/// Keys the game and the widgets read. Escape is the phone's back key.
BASE_ENUM(KeyCode, int32_t, None = 0, Escape, Return, Backspace, Delete, Tab, Space, LeftArrow, RightArrow,
          UpArrow, DownArrow, Home, End)

/// One queued input event, as backends inject it; recorders keep these and replays queue them again.
struct InputEvent {
    enum class Kind { Touch, MouseMove, MouseButton, Scroll, Key, Text };
    Kind kind = Kind::Touch;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    bool down = false;
    KeyCode key = KeyCode::None;
    std::string text;
};

struct Touch {
    int fingerId = 0;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since the previous frame
    Vector2 rawPosition;    // where the touch began
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

class Input {
public:
    // ---- reading (the current frame)
    /// Touches alive this frame, in the order they began (mouse button 0 included as touch 0).
    static int touchCount();
    /// Touch by index in [0, touchCount()); a default Touch (logged) when out of range.
    static Touch GetTouch(int index);
    static bool touchSupported() { return true; }
    /// Last known pointer position (mouse or the latest touch), screen pixels.
    static Vector2 mousePosition();
    /// Mouse buttons map to touch 0 (button 0 only; other buttons read false).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// Wheel movement this frame (y > 0 = away from the user).
    static Vector2 mouseScrollDelta();
    /// Held / pressed this frame / released this frame.
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// UTF-8 text typed this frame.
    static const std::string& inputString();

    // ---- feeding (backends and tests); takes effect in the next frame's input phase
    /// A touch event. Began for a finger that is down, or any other phase for one that is not,
    /// is logged and dropped.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPos);
    /// A mouse position (button 0 held or not), for hover; moves touch 0 when the button is down.
    static void InjectMouseMove(Vector2 screenPos);
    static void InjectMouseButton(bool down, Vector2 screenPos);
    static void InjectScroll(Vector2 delta);
    static void InjectKey(KeyCode key, bool down);
    /// A press and release of Escape (the back key).
    static void InjectBackKey();
    /// UTF-8 text typed (as from a keyboard or the on-screen keyboard).
    static void InjectText(std::string_view utf8);

    /// Runs at the start of every input phase, before the injected events are applied (the SDL
    /// event pump installs itself here). One pump per engine; empty to remove.
    static void SetEventPump(std::function<void()> pump);

    /// Sees every input phase after the pump (recording and replaying): `fresh` holds the events
    /// queued since the previous phase, in order, and may be rewritten; `dropped` tells that
    /// ResetInputAxes threw away the events still waiting from earlier frames, and setting it
    /// throws them away now. One tap per engine; empty to remove.
    using InputTap = std::function<void(std::vector<InputEvent>& fresh, bool& dropped)>;
    static void SetInputTap(InputTap tap);

    /// Drops every touch, key and queued event (focus loss, scene tests).
    static void ResetInputAxes();
};

}  // namespace engine
