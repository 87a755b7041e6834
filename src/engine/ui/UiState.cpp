#include "engine/ui/UiState.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

namespace engine::detail {

namespace {
// The hook owns the state; this only watches it, so an engine's end drops its state.
std::weak_ptr<UiState>& Watched() {
    static std::weak_ptr<UiState> watched;
    return watched;
}
}  // namespace

UiState* TryUi() {
    if (Engine::TryCurrent() == nullptr) return nullptr;
    return Watched().lock().get();
}

UiState& Ui() {
    if (UiState* s = TryUi()) return *s;
    auto state = std::make_shared<UiState>();
    Watched() = state;
    Engine::Current().AddFrameHook(FramePhase::Input, [state] {
        if (state->pump) state->pump();
        AdvanceInput(*state);
        Canvas::RefreshAll();  // the canvases follow the screen before anything is hit or drawn
        EventSystem::Process();
    });
    return *state;
}

}  // namespace engine::detail
