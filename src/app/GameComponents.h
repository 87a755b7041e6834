// Registers every component type the game's templates use, layer by layer. The client calls it
// once at start; tests that load the real scenes call it too, so they see what the game sees.
#pragma once

void RegisterGameComponents();
