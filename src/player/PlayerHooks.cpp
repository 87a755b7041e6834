/*
 * Holds the single hooks object, created with empty hooks at the first Get.
 */
#include "player/PlayerHooks.h"

PlayerHooks& PlayerHooks::Get() {
    static PlayerHooks hooks;
    return hooks;
}
