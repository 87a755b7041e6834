// A headless client session against the real local game server, played by a script instead of
// the bot: a new guest logs in and enters the battle; then, once a game second, the script
// closes whatever popup is open, restarts a lost level, merges two equal soldiers or puts a new
// one on an empty tile. Long seeded sessions for the frame-time bench and the object census.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.h"

class ScriptedSession {
public:
    /// The client's engine on `dataDir`, talking to the server at `serverHost` ("http://...").
    ScriptedSession(const std::string& serverHost, const std::filesystem::path& dataDir, double frameStep,
                    uint32_t seed);
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    /// Splash, title, guest login and lobby until the game scene loaded; false after the timeout
    /// (real seconds).
    bool EnterGame(double timeoutSeconds = 60);
    /// One frame, the script's turn first when its second came; the wall time of the engine's
    /// frame alone in seconds (waiting for the network between frames is not counted).
    double Step();

    /// Objects in the loaded scenes: all of them (pooled ones included) and the active ones.
    struct Census {
        size_t objects = 0;
        size_t active = 0;
    };
    static Census Count();
    /// The player's level and lifetime kills, to show the session played.
    static std::string Progress();

    engine::Engine& engine() { return *engine_; }

private:
    void PlayTurn();

    std::unique_ptr<engine::Engine> engine_;
    double step_;
    double nextTurn_ = 0;
};
