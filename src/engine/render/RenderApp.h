// What the app calls to put the engine on a screen: pick a backend by name, hook event pumping
// into the engine's input phase and drawing into its render phase, and take screenshots.
//
//   auto view = engine::RenderApp::Create(eng, {.backend = "window"});   // or "offscreen", "null"
//   if (!view) return 1;                 // the reason was logged
//   int code = eng.Run();                // frames are pumped and drawn by the hooks
//   view->SaveScreenshot("last.png");    // the last frame
#pragma once

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

class SdlEventPump;

class RenderApp {
public:
    struct Options {
        std::string backend = "window";  // "window", "offscreen" or "null"
        int width = 0;                   // window or surface pixels; 0 = 450x800 window, 720x1280 offscreen
        int height = 0;
        bool vsync = true;
        std::string title = "Varnhold";
    };

    /// nullptr (logged) for an unknown backend or one that cannot start.
    static std::unique_ptr<RenderApp> Create(Engine& engine, Options options);
    /// Removes the hooks; the renderer goes with it.
    ~RenderApp();
    RenderApp(const RenderApp&) = delete;
    RenderApp& operator=(const RenderApp&) = delete;

    Renderer& renderer() { return *renderer_; }
    /// PNG of the last frame drawn (draws one first if none was); false (logged) on failure.
    bool SaveScreenshot(const std::string& path);

private:
    RenderApp() = default;
    Engine* engine_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlEventPump> pump_;
    Engine::HookId renderHook_ = 0;
};

}  // namespace engine
