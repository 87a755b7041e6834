#include "app/GameComponents.h"

#include "core/CoreComponents.h"
#include "design/DesignComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "player/PlayerComponents.h"
#include "services/sound/SoundComponents.h"

void RegisterGameComponents() {
    engine::RegisterEngineUiComponents();
    engine::RegisterEngineRenderComponents();
    RegisterCoreComponents();
    RegisterDesignComponents();
    RegisterPlayerComponents();
    RegisterSoundComponents();
}
