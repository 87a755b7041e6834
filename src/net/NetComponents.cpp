/*
 * Links the server client and the sprite lookup as components in one call.
 */
#include "net/NetComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "net/ImageManager.h"
#include "net/NetworkManager.h"

void RegisterNetComponents() {
    ENGINE_LINK_COMPONENT(NetworkManager);
    ENGINE_LINK_COMPONENT(ImageManager);
}
