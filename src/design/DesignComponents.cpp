/*
 * Applies the engine's link macro to both design managers in a single callable function.
 */
#include "design/DesignComponents.h"

#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"

void RegisterDesignComponents() {
    ENGINE_LINK_COMPONENT(LanguageManager);
    ENGINE_LINK_COMPONENT(SpecDataManager);
}
