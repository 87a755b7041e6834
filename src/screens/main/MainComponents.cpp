/*
 * References MainUI so that its component registration is linked into the program.
 */
#include "screens/main/MainComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "screens/main/MainUI.h"

void RegisterMainScreenComponents() {
    ENGINE_LINK_COMPONENT(MainUI);
}
