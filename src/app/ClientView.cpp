/*
 * Loads the art, offers it to the engine as its sprite source and starts the renderer the settings
 * call for. Open builds these in that order, Finish takes the screenshot while the renderer still
 * exists, and the destructor undoes the setup in reverse.
 */
#include "app/ClientView.h"

#include <filesystem>

#include "base/Debug.h"
#include "engine/Engine.h"
#include "engine/render/RenderApp.h"
#include "engine/templates/Resources.h"
#include "engine/ui/Sprites.h"
#include "services/art/ArtLibrary.h"

namespace {

/// "offscreen" when a picture is wanted or asked for, nothing headless, else a window.
const char* BackendFor(const AppSettings& settings) {
    if (settings.offscreen || settings.screenshot) return "offscreen";
    if (settings.headless) return nullptr;
    return "window";
}

}  // namespace

std::unique_ptr<ClientView> ClientView::Open(engine::Engine& eng, const AppSettings& settings) {
    std::unique_ptr<ClientView> view(new ClientView());
    std::filesystem::path assets = eng.assetDir();
    view->art_ = std::make_unique<art::ArtLibrary>();
    std::vector<std::string> errors;
    if (!view->art_->Load((assets / "art").string(), (assets / "design" / "quilmark-spec-1.json").string(),
                          &errors)) {
        // Art errors are logged and the run goes on; only a renderer that can't start makes Open
        // fail.
        for (const auto& e : errors) Debug::LogError("art: " + e);
    }
    engine::Sprites::SetProvider(std::make_shared<engine::LibraryImageProvider<art::ArtLibrary>>(*view->art_));

    if (const char* backend = BackendFor(settings)) {
        view->app_ = engine::RenderApp::Create(
            eng, {.backend = backend, .width = settings.windowWidth, .height = settings.windowHeight});
        if (!view->app_) return nullptr;
    }
    return view;
}

ClientView::~ClientView() {
    // The renderer goes first because it borrows pictures from art_, and the provider, which
    // refers to art_ as well, is withdrawn before the members are destroyed.
    app_.reset();
    engine::Sprites::SetProvider(nullptr);
}

bool ClientView::Finish(const AppSettings& settings) {
    if (!settings.screenshot || !app_) return true;
    return app_->SaveScreenshot(settings.screenshot->string());
}
