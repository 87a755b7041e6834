// The game's own manager on the persistent root: applies the screen settings at start and tells
// the rest of the game when the player data is ready.
#pragma once

#include "core/SceneSingleton.h"

class GameManager : public SceneSingleton<GameManager> {
public:
    static constexpr std::string_view TypeName = "GameManager";

    /// True from one frame after the player data was loaded; never goes back to false.
    bool IsReady() const { return isReady; }

protected:
    /// Registers, then sets the frame rate from FPS and the screen sleep from KEEP_SCREEN_ON.
    void Awake() override;

private:
    bool isReady = false;  // set once the player data has loaded
};
