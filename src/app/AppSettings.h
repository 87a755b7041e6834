// What the command line asks of one run of the client. Later backends (language, offscreen
// rendering, server and content addresses, the bot) add their fields here and a row to the flag
// table in AppFlags.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct AppSettings {
    bool headless = false;                    // no window; the loop runs as fast as it can
    std::optional<int64_t> frames;            // stop after this many frames
    std::optional<double> seconds;            // stop after this much game time, in seconds
    std::optional<double> fixedDt;            // seconds per frame; 1/60 when headless and unset
    std::optional<std::filesystem::path> dataDir;  // persistent data directory; the device's when unset
    std::optional<uint32_t> seed;             // seed of the engine's random source
    bool offscreen = false;                   // software rendering into a surface, no display needed
    std::optional<std::filesystem::path> screenshot;  // PNG of the last frame, written when the run ends
    std::optional<std::string> lang;          // EN, KR, JP, TC or SC: stored as LANGUAGE before the managers start
    std::optional<std::string> server;        // game server, "http://127.0.0.1:8080"; the local server when unset
    std::optional<std::string> cdn;           // content host (design data, title picture); the server's when unset
    bool autoGuest = false;                   // press the guest-login button as soon as it shows
    std::optional<int64_t> pauseAt;           // frame at which the application goes to the background
    std::optional<int64_t> resumeAt;          // frame at which it comes back
    bool bot = false;                         // the bot plays, through touches on what is on screen
    std::string botPolicy = "full";           // how much it plays: full, idle or no-upgrades
    std::optional<int32_t> stopAfterLevel;    // stop once the player has cleared this level
    std::optional<int32_t> stopAfterDefeats;  // stop once the bot has lost this often without a new best level
    std::optional<std::filesystem::path> report;  // JSON figures of the run, written on exit
    bool dev = false;                         // a development run: the device reports isEditor (development panels)
    bool help = false;

    /// The frame step to use: the fixed step asked for, 1/60 headless, or none (real time).
    std::optional<double> FrameStep() const {
        if (fixedDt) return fixedDt;
        if (headless) return 1.0 / 60.0;
        return std::nullopt;
    }
};
