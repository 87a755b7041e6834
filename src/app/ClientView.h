// What the player sees: the generated art as the engine's pictures and a renderer backend
// (a window, an offscreen surface or nothing), chosen from the command line.
#pragma once

#include <memory>

#include "app/AppSettings.h"

namespace art {
class ArtLibrary;
}
namespace engine {
class Engine;
class RenderApp;
}  // namespace engine

class ClientView {
public:
    /// Loads the art and starts the backend the settings ask for; nullptr (logged) when it cannot.
    static std::unique_ptr<ClientView> Open(engine::Engine& eng, const AppSettings& settings);
    ~ClientView();
    ClientView(const ClientView&) = delete;
    ClientView& operator=(const ClientView&) = delete;

    /// Writes the screenshot the settings ask for; false (logged) when it could not be written.
    bool Finish(const AppSettings& settings);

private:
    ClientView() = default;
    std::unique_ptr<art::ArtLibrary> art_;    // outlives the renderer, which borrows its pictures
    std::unique_ptr<engine::RenderApp> app_;  // none for a headless run without screenshots
};
