/*
 * Gives start-up code a function that links in the notification manager's component registration.
 */
#include "services/notifications/NotificationComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "services/notifications/LocalNotificationManager.h"

void RegisterNotificationComponents() { ENGINE_LINK_COMPONENT(LocalNotificationManager); }
