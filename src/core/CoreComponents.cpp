#include "core/CoreComponents.h"

#include "core/DontDestroy.h"
#include "core/FadeOverlay.h"
#include "core/RoutineHost.h"
#include "core/SceneManager.h"
#include "core/SplashScreen.h"
#include "core/Transition.h"
#include "engine/templates/ComponentRegistry.h"

namespace Varnhold {
// The link function of a component registered inside a namespace lives in that namespace.
static void RegisterNamespacedComponents() { ENGINE_LINK_COMPONENT(SceneManager); }
}  // namespace Varnhold

void RegisterCoreComponents() {
    ENGINE_LINK_COMPONENT(DontDestroy);
    ENGINE_LINK_COMPONENT(FadeOverlay);
    ENGINE_LINK_COMPONENT(RoutineHost);
    ENGINE_LINK_COMPONENT(SplashScreen);
    ENGINE_LINK_COMPONENT(Transition);
    Varnhold::RegisterNamespacedComponents();
}
