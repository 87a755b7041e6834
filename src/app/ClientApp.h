// One run of the game client: builds the engine with the backends the settings ask for, loads
// the first scene and runs the frame loop until the requested frames or seconds are over.
#pragma once

#include "app/AppSettings.h"

/// Runs the client; returns the process exit code.
int RunClient(const AppSettings& settings);
