// SDL events into the engine: mouse and finger events become touches (window pixels mapped into
// the game viewport, y flipped to bottom-up), Escape is the back key, typed text goes to
// Input::InjectText, a resize re-lays the viewport, focus loss and minimising deliver the
// application-pause notification (and its end on return), and closing the window quits.
#pragma once

#include <functional>

union SDL_Event;

namespace engine {

class SdlRenderer;

class SdlEventPump {
public:
    /// `renderer` (may be null) gets resizes and maps pointer positions.
    explicit SdlEventPump(SdlRenderer* renderer) : renderer_(renderer) {}
    /// Drains SDL's queue.
    void Pump();
    /// One event (tests feed synthetic ones).
    void Handle(const SDL_Event& e);

private:
    SdlRenderer* renderer_;  // not owned; outlived by the pump's owner (RenderApp)
    bool paused_ = false;
    bool mouseDown_ = false;
};

}  // namespace engine
