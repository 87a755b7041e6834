// Registers the analytics component type for templates; call once at start (and in tests).
#pragma once

void RegisterAnalyticsComponents();
