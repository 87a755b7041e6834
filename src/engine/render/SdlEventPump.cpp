/*
 * Turns SDL's event queue into calls on Input, Application, the engine and the renderer. Pump
 * empties the queue and passes each event to Handle, which ignores the kinds it does not list.
 * Pointer positions go through one conversion that reads the renderer's current viewport, so a
 * resize affects the pointer events handled after it. Fingers get small ids from a map shared by
 * all pumps, while the pause state is a flag of each pump.
 */
#include "engine/render/SdlEventPump.h"

#include <map>

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Input.h"

namespace engine {

namespace {

// Folds keys with the same meaning into one: the Android back button gives Escape and the keypad's
// Enter gives Return. Unlisted keys give None, which Handle drops; typed characters arrive
// separately as SDL_TEXTINPUT.
KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        default: return KeyCode::None;
    }
}

/// Finger ids of this run: SDL's are large numbers; the game's are small, reused once lifted.
std::map<SDL_FingerID, int>& Fingers() {
    static std::map<SDL_FingerID, int> fingers;
    return fingers;
}

// Finds the small id of an SDL finger or, with `create`, gives it the lowest free one: with 1 and
// 2 down and 1 lifted, the next finger gets 1 again. Returns -1 for a movement or lift of a finger
// whose press was not seen.
int FingerFor(SDL_FingerID id, bool create) {
    auto& f = Fingers();
    if (auto it = f.find(id); it != f.end()) return it->second;
    if (!create) return -1;
    int next = 1;  // 0 is the mouse
    for (bool taken = true; taken; ++next) {
        taken = false;
        for (auto& [k, v] : f) taken = taken || v == next;
        if (!taken) break;
    }
    f[id] = next;
    return next;
}

}  // namespace

void SdlEventPump::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

void SdlEventPump::Handle(const SDL_Event& e) {
    // Window pixels (top-left origin) -> viewport pixels (bottom-left origin).
    auto toScreen = [&](float x, float y) {
        float sx = 1, sy = 1;
        Rect vp{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
        if (renderer_ != nullptr) {
            vp = renderer_->viewport();
            if (SDL_Window* w = renderer_->window()) {
                int ww = 0, wh = 0, ow = 0, oh = 0;
                SDL_GetWindowSize(w, &ww, &wh);
                SDL_GetRendererOutputSize(SDL_GetRenderer(w), &ow, &oh);
                // Window units and output pixels can differ on dense screens: a window 450 wide
                // with an output of 900 gives sx = 2. A zero-sized window leaves the scale at 1
                // and avoids the division.
                if (ww > 0 && wh > 0) sx = static_cast<float>(ow) / ww, sy = static_cast<float>(oh) / wh;
            }
        }
        // Scales to output pixels, takes off the bars, then flips y. In a 1920 x 1080 window with
        // an 810 x 1080 viewport at x = 555, a click at (960, 100) becomes (405, 980).
        return Vector2{x * sx - vp.x, vp.height - (y * sy - vp.y)};
    };
    switch (e.type) {
        case SDL_QUIT: Application::Quit(0); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL made out of touches are skipped, since the finger events
            // report the same contact.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            Input::InjectMouseButton(mouseDown_, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int finger = FingerFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            float wx = e.tfinger.x, wy = e.tfinger.y;
            // SDL gives finger positions as fractions of the window; toScreen expects window
            // units, so they are scaled up first.
            if (renderer_ != nullptr && renderer_->window() != nullptr) {
                int ww = 0, wh = 0;
                SDL_GetWindowSize(renderer_->window(), &ww, &wh);
                wx *= static_cast<float>(ww);
                wy *= static_cast<float>(wh);
            }
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            Input::InjectTouch(finger, phase, toScreen(wx, wy));
            // Released after the Ended touch has been sent, so the id is free for the next finger.
            if (phase == TouchPhase::Ended) Fingers().erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = MapKey(e.key.keysym.sym);
            if (k != KeyCode::None) Input::InjectKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT: Input::InjectText(e.text.text); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (renderer_ != nullptr && renderer_->window() != nullptr) {
                        int ow = 0, oh = 0;
                        SDL_GetRendererOutputSize(SDL_GetRenderer(renderer_->window()), &ow, &oh);
                        renderer_->OnResize(ow, oh);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // Minimising can bring a focus loss as well; paused_ makes the engine hear of
                    // one pause and, later, one return.
                    if (!paused_) {
                        paused_ = true;
                        Input::ResetInputAxes();
                        if (Engine* eng = Engine::TryCurrent()) eng->SetApplicationPaused(true);
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    if (paused_) {
                        paused_ = false;
                        if (Engine* eng = Engine::TryCurrent()) eng->SetApplicationPaused(false);
                    }
                    break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            if (renderer_ != nullptr) renderer_->OnRenderReset(e.type == SDL_RENDER_DEVICE_RESET);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!paused_) {
                paused_ = true;
                if (Engine* eng = Engine::TryCurrent()) eng->SetApplicationPaused(true);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (paused_) {
                paused_ = false;
                if (Engine* eng = Engine::TryCurrent()) eng->SetApplicationPaused(false);
            }
            break;
        default: break;
    }
}

}  // namespace engine
