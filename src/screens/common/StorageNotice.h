// Tells the player once per run, with a toast in their language, when the device refuses to
// store preferences and progress (the store then runs from memory and keeps trying).
#pragma once

namespace engine {
class Engine;
}

/// Adds a frame hook that shows the toast the first time the preference store is degraded.
void InstallStorageNotice(engine::Engine& eng);
