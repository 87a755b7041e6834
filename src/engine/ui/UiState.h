// Internal: the UI layer's per-engine state (input, pointers, selection). It is owned by the
// engine's input hook, so it lives exactly as long as the engine that runs it; a new engine
// (the next test) starts clean. Not for use outside src/engine/ui.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiDrawOrder.h"

namespace engine::detail {

struct PendingInput {
    enum class Kind { Touch, MouseMove, MouseButton, Scroll, Key, Text };
    Kind kind = Kind::Touch;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    bool down = false;
    KeyCode key = KeyCode::None;
    std::string text;
};

struct UiState {
    // input
    std::deque<PendingInput> queue;
    std::vector<Touch> touches;  // this frame, in the order they began
    Vector2 mousePosition;
    bool mouseKnown = false;     // a mouse position was ever given (hover)
    bool mouseHeld = false, mouseDown = false, mouseUp = false;
    bool mouseTouch = false;     // touch 0 was pressed by the mouse (hover goes on after release)
    Vector2 scroll;
    std::set<KeyCode> held, down, up;
    std::string text;
    std::function<void()> pump;
    bool mouseMoved = false;     // the mouse position changed since the events were last processed

    // event system
    float dragThreshold = 10.0f;
    bool enabled = true;
    std::map<int, PointerEvent> pointers;  // by finger id; the mouse hover is finger 0
    std::set<int> overUi;                  // fingers over a UI graphic at the last processing
    Weak<GameObject> selected;
    bool typing = false;

    // the draw order, kept while the tree and the frame step stay the same (CollectUiDrawItems)
    std::vector<UiDrawItem> drawItems;
    uint64_t drawItemsVersion = 0, drawItemsStep = 0;
};

/// The state of the running engine, or nullptr when it has none yet (or no engine runs).
UiState* TryUi();
/// The state of the running engine, created (and hooked into its input phase) on first use.
UiState& Ui();

/// Applies queued input for this frame (one input phase).
void AdvanceInput(UiState& s);

}  // namespace engine::detail
