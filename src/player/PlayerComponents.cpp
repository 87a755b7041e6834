/*
 * Names the player layer's scene components in one function, through which their registrations are
 * linked.
 */
#include "player/PlayerComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/RecordManager.h"

void RegisterPlayerComponents() {
    ENGINE_LINK_COMPONENT(DataManager);
    ENGINE_LINK_COMPONENT(GameManager);
    ENGINE_LINK_COMPONENT(RecordManager);
}
