/*
 * Builds the renderer that a backend name asks for and ties it to the engine. Create makes the
 * backend, gives a window an event pump and adds the render hook; the destructor undoes those
 * ties. The hooks hold raw pointers to objects the app owns, so they have to go before those
 * objects do.
 */
#include "engine/render/RenderApp.h"

#include "base/Debug.h"
#include "engine/render/SdlEventPump.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Input.h"

namespace engine {

std::unique_ptr<RenderApp> RenderApp::Create(Engine& engine, Options options) {
    std::unique_ptr<RenderApp> app(new RenderApp());
    app->engine_ = &engine;
    SdlRenderer* sdl = nullptr;
    if (options.backend == "null") {
        app->renderer_ = std::make_unique<NullRenderer>();
    } else if (options.backend == "offscreen" || options.backend == "window") {
        bool window = options.backend == "window";
        SdlRenderer::Options o;
        o.width = options.width > 0 ? options.width : (window ? 450 : 720);
        o.height = options.height > 0 ? options.height : (window ? 800 : 1280);
        o.vsync = options.vsync;
        o.title = options.title;
        std::string error;
        auto r = window ? SdlRenderer::CreateWindow(o, &error) : SdlRenderer::CreateOffscreen(o, &error);
        if (!r) {
            Debug::LogErrorFormat("render backend \"{0}\" cannot start: {1}", options.backend, error);
            return nullptr;
        }
        // Kept with its full type before the move, because the pump needs more than the Renderer
        // interface.
        sdl = r.get();
        app->renderer_ = std::move(r);
    } else {
        Debug::LogErrorFormat("unknown render backend \"{0}\" (window, offscreen or null)", options.backend);
        return nullptr;
    }
    if (sdl != nullptr && sdl->isWindow()) {
        app->pump_ = std::make_unique<SdlEventPump>(sdl);
        SdlEventPump* pump = app->pump_.get();
        Input::SetEventPump([pump] { pump->Pump(); });
    }
    Renderer* r = app->renderer_.get();
    app->renderHook_ = engine.AddFrameHook(FramePhase::Render, [r] { r->RenderFrame(); });
    return app;
}

RenderApp::~RenderApp() {
    // The pointer is compared before it is used: if that engine is no longer current it may be
    // gone already.
    if (Engine::TryCurrent() == engine_ && engine_ != nullptr) {
        engine_->RemoveFrameHook(renderHook_);
        if (pump_) Input::SetEventPump({});
    }
}

bool RenderApp::SaveScreenshot(const std::string& path) { return renderer_->SaveScreenshot(path); }

}  // namespace engine
