/*
 * Registers the design data holder with the component registry at file scope.
 */
#include "design/SpecDataManager.h"

#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SpecDataManager);
