/*
 * Holds the one shared hook set, constructed on the first call.
 */
#include "net/NetHooks.h"

NetHooks& NetHooks::Get() {
    static NetHooks hooks;
    return hooks;
}
