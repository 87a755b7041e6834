// Registers the local notification component type for templates; call once at start (and in tests).
#pragma once

void RegisterNotificationComponents();
