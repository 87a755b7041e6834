/*
 * Links the analytics manager's component registration through a single function.
 */
#include "services/analytics/AnalyticsComponents.h"

#include "engine/templates/ComponentRegistry.h"
#include "services/analytics/AnalyticsManager.h"

void RegisterAnalyticsComponents() { ENGINE_LINK_COMPONENT(AnalyticsManager); }
