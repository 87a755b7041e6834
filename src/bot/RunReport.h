// The run's figures, written as one JSON object when the client exits (--report FILE): frames,
// game and wall seconds, the player's progress as the player data shows it, what the bot did, the
// error lines logged, and frame times with simulation and drawing apart.
//
//   RunRecorder recorder(engine);          // before the window or renderer is installed
//   recorder.AttachDrawEnd();               // after it, so drawing falls between the two marks
//   ... run ...
//   recorder.Write(path, bot.get());
//
// Remarks: times come from the engine's steady clock, whatever clock drives the frames (a
// headless run steps a manual one). The game's frame is the frame up to the first render hook
// (input, physics, updates, routines, late updates) less the bot's hook; drawing is the render hooks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bot/Bot.h"
#include "engine/Engine.h"
#include "engine/time/Clock.h"

class DataManager;

// Median and 99th percentile, milliseconds: the game's own frame (everything before drawing but
// the bot), the bot's share of each frame, each look the bot took at the screen, and drawing.
struct FrameTimes {
    double gameMedianMs = 0;
    double gameP99Ms = 0;
    double botMedianMs = 0;
    double botP99Ms = 0;
    double observeMedianMs = 0;
    double observeP99Ms = 0;
    double drawMedianMs = 0;
    double drawP99Ms = 0;

    template <class V>
    void Reflect(V& v) {
        v.Field("gameMedianMs", gameMedianMs);
        v.Field("gameP99Ms", gameP99Ms);
        v.Field("botMedianMs", botMedianMs);
        v.Field("botP99Ms", botP99Ms);
        v.Field("observeMedianMs", observeMedianMs);
        v.Field("observeP99Ms", observeP99Ms);
        v.Field("drawMedianMs", drawMedianMs);
        v.Field("drawP99Ms", drawP99Ms);
    }
};

// One level as played: from the frame its number showed until it changed, to the next level
// after a clear, or back after a boss level's restart. A level restarted after a defeat stays one
// record, with its defeats counted.
struct LevelRecord {
    int32_t level = 0;
    bool cleared = false;           // it ended by moving on to the next level
    double gameSeconds = 0;
    double lowestWallHpPercent = 100;
    int64_t defeats = 0;            // defeat popups the bot saw
    int64_t continues = 0;          // and answered with a continue
    int64_t stalls = 0;             // popups it found no button on
    std::map<std::string, int64_t> coinsGained;  // by source (the coin change's reason)
    std::map<std::string, int64_t> coinsSpent;   // by sink
    int64_t coinsHeld = 0;          // at the end of the level
    int64_t soldiersBought = 0;
    int64_t soldiersMerged = 0;     // merges the player's merge record counted
    int32_t topSoldierGrade = 0;    // on the board during the level
    int32_t heroesOnBoard = 0;      // in the hero slots at the end

    template <class V>
    void Reflect(V& v) {
        v.Field("level", level);
        v.Field("cleared", cleared);
        v.Field("gameSeconds", gameSeconds);
        v.Field("lowestWallHpPercent", lowestWallHpPercent);
        v.Field("defeats", defeats);
        v.Field("continues", continues);
        v.Field("stalls", stalls);
        v.Field("coinsGained", coinsGained);
        v.Field("coinsSpent", coinsSpent);
        v.Field("coinsHeld", coinsHeld);
        v.Field("soldiersBought", soldiersBought);
        v.Field("soldiersMerged", soldiersMerged);
        v.Field("topSoldierGrade", topSoldierGrade);
        v.Field("heroesOnBoard", heroesOnBoard);
    }
};

struct RunReport {
    int64_t frames = 0;
    double gameSeconds = 0;
    double wallSeconds = 0;
    bool guestLogin = false;     // the player data was loaded from the server for a logged-in user
    int64_t levelsCleared = 0;   // level advances seen during the run
    int32_t level = 0;           // the level being played at the end
    int32_t bestLevel = 0;
    int64_t kills = 0;           // the player's kill counter, gained during the run
    int64_t merges = 0;          // the player's merge record, gained during the run
    int64_t heroesOwned = 0;
    std::vector<int> heroIds;  // the heroes owned at the end, in design order
    int64_t coins = 0;
    int64_t jewels = 0;
    int64_t defeats = 0;
    int64_t continues = 0;
    int64_t adsWatched = 0;
    int64_t upgradesOwned = 0;   // upgrade levels the player holds at the end
    int64_t recordRewardsTaken = 0;  // record steps whose reward the player has taken
    int64_t levelRewardsTaken = 0;   // level rewards the player has taken
    int32_t freeChestsLeft = 0;      // free normal chests left today
    int64_t errors = 0;          // error lines logged
    FrameTimes frameTime;
    BotStats bot;
    std::vector<LevelRecord> levels;  // the levels played, in order; the last one may be unfinished

    template <class V>
    void Reflect(V& v) {
        v.Field("frames", frames);
        v.Field("gameSeconds", gameSeconds);
        v.Field("wallSeconds", wallSeconds);
        v.Field("guestLogin", guestLogin);
        v.Field("levelsCleared", levelsCleared);
        v.Field("level", level);
        v.Field("bestLevel", bestLevel);
        v.Field("kills", kills);
        v.Field("merges", merges);
        v.Field("heroesOwned", heroesOwned);
        v.Field("heroIds", heroIds);
        v.Field("coins", coins);
        v.Field("jewels", jewels);
        v.Field("defeats", defeats);
        v.Field("continues", continues);
        v.Field("adsWatched", adsWatched);
        v.Field("upgradesOwned", upgradesOwned);
        v.Field("recordRewardsTaken", recordRewardsTaken);
        v.Field("levelRewardsTaken", levelRewardsTaken);
        v.Field("freeChestsLeft", freeChestsLeft);
        v.Field("errors", errors);
        v.Field("frameTime", frameTime);
        v.Field("bot", bot);
        v.Field("levels", levels);
    }
};

class RunRecorder {
public:
    explicit RunRecorder(engine::Engine& engine);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// Adds the closing mark of drawing; call it once the renderer's hooks are installed.
    void AttachDrawEnd();
    /// The bot whose defeats, continues and stalls the level records count; may stay unset.
    void Follow(const Bot* bot) { bot_ = bot; }
    /// The figures so far; `bot` may be null (a run without the bot).
    RunReport Report(const Bot* bot) const;
    /// Writes Report(bot) to `path`; false (logged) when the file cannot be written.
    bool Write(const std::filesystem::path& path, const Bot* bot) const;

    /// The value below which `fraction` of `samples` lie (nearest rank); 0 when empty.
    static double Percentile(std::vector<double> samples, double fraction);

private:
    void FrameStart();
    void SimulationEnd();
    void DrawEnd();
    void Observe();
    void StartLevel(DataManager& dm, int32_t level);
    /// The level under way as it stands now, ended by a clear or not.
    LevelRecord Closed(DataManager& dm, bool cleared) const;

    engine::Engine& engine_;
    engine::SteadyClock clock_;
    std::vector<engine::Engine::HookId> hooks_;
    double startedAt_ = 0;
    double frameStart_ = 0;
    double simEnd_ = 0;
    bool inFrame_ = false;
    std::vector<double> gameMs_;
    std::vector<double> botMs_;
    std::vector<double> drawMs_;
    int64_t frames_ = 0;
    double gameSeconds_ = 0;
    // Progress as the player data shows it, followed frame by frame.
    bool sawData_ = false;
    int32_t lastLevel_ = 0;
    int64_t levelsCleared_ = 0;
    int64_t mergesAtStart_ = 0;
    int64_t killsAtStart_ = 0;
    // The level under way and the counters its record started from.
    const Bot* bot_ = nullptr;
    std::vector<LevelRecord> levels_;
    LevelRecord current_;
    double levelStartedAt_ = 0;
    int64_t levelMergesAtStart_ = 0;
    BotStats levelBotAtStart_;
    int64_t spawnBuys_ = 0;
};
