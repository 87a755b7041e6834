/*
 * Marks points in each frame through engine hooks, follows the player data alongside, and
 * condenses both into one JSON report. A frame passes FrameStart in the input phase, SimulationEnd
 * at the render hook added in the constructor, then DrawEnd once the renderer's hooks have run;
 * inFrame_ ties the three together. SimulationEnd also calls Observe, which watches the level
 * number and cuts the run into level records. Merges, kills and bot counts are differences from
 * values saved at the start of the run or level. Reporting only reads this state, so it can happen
 * in mid-run.
 */
#include "bot/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "base/Debug.h"
#include "base/Json.h"
#include "battle/Fence.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"

namespace {

int64_t MergeRecord(DataManager& dm) {
    const RecordData* record = dm.GetRecord(RecordType::SOLDIER_MERGE);
    return record != nullptr ? record->cur : 0;
}

/// What the board shows now: the top soldier grade, and the heroes in their slots.
std::pair<int32_t, int32_t> BoardNow() {
    // With no battle both figures are 0. Observe folds the grade into a running maximum, so a
    // missing board never lowers a grade already seen.
    const InGameManager* manager = InGameManager::Instance();
    if (manager == nullptr) return {0, 0};
    int32_t top = 0;
    for (const auto& tile : manager->SoldiersTiles()) {
        if (const Soldier* soldier = tile ? tile->Soldier() : nullptr) top = std::max(top, soldier->Grade());
    }
    const auto& slots = manager->HeroTiles();
    const auto heroes = std::count_if(slots.begin(), slots.end(), [](const auto& t) { return t && t->Hero() != nullptr; });
    return {top, static_cast<int32_t>(heroes)};
}

}  // namespace

// startedAt_ reads clock_, which works because clock_ is declared before it in the class and so is
// constructed first.
RunRecorder::RunRecorder(engine::Engine& engine) : engine_(engine), startedAt_(clock_.Now()) {
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::Input, [this] { FrameStart(); }));
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::Render, [this] { SimulationEnd(); }));
    // The observer is one static slot shared by the whole program, so only one recorder can listen
    // at a time.
    DataManager::coinObserver = [this](int64_t delta, CurrencyLocation loc) {
        if (!sawData_) return;  // the balance as loaded is no gain
        if (delta >= 0) {
            current_.coinsGained[base::EnumName(loc)] += delta;
        } else {
            // The delta is negative here, so subtracting it adds: a change of -50 raises the
            // amount spent by 50.
            current_.coinsSpent[base::EnumName(loc)] -= delta;
            if (loc == CurrencyLocation::SPAWN_SOLDIER) current_.soldiersBought += 1;
        }
    };
}

// The observer and the hooks capture `this`, so they must be gone before the object is.
RunRecorder::~RunRecorder() {
    DataManager::coinObserver = nullptr;
    for (auto id : hooks_) engine_.RemoveFrameHook(id);
}

void RunRecorder::AttachDrawEnd() {
    hooks_.push_back(engine_.AddFrameHook(engine::FramePhase::Render, [this] { DrawEnd(); }));
}

void RunRecorder::FrameStart() {
    frameStart_ = clock_.Now();
    inFrame_ = true;
}

void RunRecorder::SimulationEnd() {
    simEnd_ = clock_.Now();
    if (inFrame_) {
        const double botMs = bot_ != nullptr ? bot_->LastFrameMs() : 0.0;
        // The bot works inside the measured span, so its share is taken out: 16 ms up to this mark
        // with 3 ms of bot leaves 13 ms for the game.
        gameMs_.push_back((simEnd_ - frameStart_) * 1000.0 - botMs);
        botMs_.push_back(botMs);
    }
    frames_ += 1;
    gameSeconds_ += engine::Time::deltaTime();
    Observe();
}

void RunRecorder::DrawEnd() {
    // Draw time counts only in a frame whose input mark was seen. Without AttachDrawEnd, drawMs_
    // stays empty and its percentiles report 0.
    if (!inFrame_) return;
    drawMs_.push_back((clock_.Now() - simEnd_) * 1000.0);
    inFrame_ = false;
}

void RunRecorder::Observe() {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr || !dm->IsDataLoaded()) return;
    const int32_t level = dm->UserData().elv;
    // The first frame with loaded data sets the baselines. StartLevel also gives current_ this
    // level, so the change check further down stays quiet on that frame.
    if (!sawData_) {
        sawData_ = true;
        lastLevel_ = level;
        mergesAtStart_ = MergeRecord(*dm);
        killsAtStart_ = dm->UserData().kill;
        StartLevel(*dm, level);
    }
    // A jump counts every level passed, 5 to 7 adding 2. A fall subtracts nothing, and leaving
    // level 0 is not a clear.
    if (level > lastLevel_ && lastLevel_ > 0) levelsCleared_ += level - lastLevel_;
    lastLevel_ = level;

    // The old record must be closed before StartLevel, which wipes current_ and the baselines
    // Closed subtracts. A fall from 10 to 9 closes level 10 as not cleared.
    if (level != current_.level) {
        // Level 0 is the player's state before the first game starts: no level was played.
        if (current_.level > 0) levels_.push_back(Closed(*dm, level > current_.level));
        StartLevel(*dm, level);
    }
    if (const InGameManager* manager = InGameManager::Instance()) {
        // The check on MaxHp keeps the division below from dividing by zero.
        if (const Fence* fence = manager->Fence(); fence != nullptr && fence->MaxHp() > 0) {
            const double percent = 100.0 * static_cast<double>(fence->CurHp()) / static_cast<double>(fence->MaxHp());
            current_.lowestWallHpPercent = std::min(current_.lowestWallHpPercent, percent);
        }
    }
    current_.topSoldierGrade = std::max(current_.topSoldierGrade, BoardNow().first);
}

void RunRecorder::StartLevel(DataManager& dm, int32_t level) {
    current_ = LevelRecord{};
    current_.level = level;
    levelStartedAt_ = gameSeconds_;
    levelMergesAtStart_ = MergeRecord(dm);
    if (bot_ != nullptr) levelBotAtStart_ = bot_->Stats();
}

LevelRecord RunRecorder::Closed(DataManager& dm, bool cleared) const {
    // Works on a copy, so Report can close the level under way while recording goes on with
    // current_ untouched.
    LevelRecord r = current_;
    r.cleared = cleared;
    r.gameSeconds = gameSeconds_ - levelStartedAt_;
    r.coinsHeld = dm.Coin();
    r.soldiersMerged = MergeRecord(dm) - levelMergesAtStart_;
    r.heroesOnBoard = BoardNow().second;
    if (bot_ != nullptr) {
        const BotStats& now = bot_->Stats();
        r.defeats = now.defeats - levelBotAtStart_.defeats;
        r.continues = now.continues - levelBotAtStart_.continues;
        r.stalls = now.stalls - levelBotAtStart_.stalls;
    }
    return r;
}

double RunRecorder::Percentile(std::vector<double> samples, double fraction) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // With 10 samples, fraction 0.5 gives rank 5 and index 4, while 0.99 gives 9.9, rounded up to
    // rank 10 and index 9. The clamp keeps fraction 0 on the first sample.
    const double rank = std::ceil(fraction * static_cast<double>(samples.size()));
    const size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(samples.size()))) - 1;
    return samples[i];
}

RunReport RunRecorder::Report(const Bot* bot) const {
    RunReport r;
    r.frames = frames_;
    r.gameSeconds = gameSeconds_;
    r.wallSeconds = clock_.Now() - startedAt_;
    r.levelsCleared = levelsCleared_;
    // Until the player data is loaded, everything in this block keeps its default and the level
    // list stays empty.
    if (DataManager* dm = DataManager::Instance(); dm != nullptr && dm->IsDataLoaded()) {
        const UserData& user = dm->UserData();
        r.guestLogin = user.uid > 0;
        r.level = user.elv;
        r.bestLevel = user.bestlv;
        r.merges = MergeRecord(*dm) - mergesAtStart_;
        r.kills = user.kill - killsAtStart_;
        for (const HeroData& h : dm->Heroes()) {
            if (h.have) r.heroIds.push_back(h.id);
        }
        r.heroesOwned = static_cast<int64_t>(r.heroIds.size());
        r.coins = dm->Coin();
        r.jewels = dm->Jewel();
        for (const UpgradeData& u : dm->Upgrades()) r.upgradesOwned += u.lv;
        for (const RecordData& rec : dm->Records()) r.recordRewardsTaken += rec.rewardSeq;
        for (const LevelRewardData& l : dm->LevelRewards()) r.levelRewardsTaken += l.nor == "Y" ? 1 : 0;
        r.freeChestsLeft = user.chestCount;
        r.levels = levels_;
        // The level still being played goes last, as not cleared, and is added to the report only,
        // not to levels_.
        if (current_.level > 0) r.levels.push_back(Closed(*dm, false));
    }
    r.errors = Debug::ErrorCount();
    r.frameTime.gameMedianMs = Percentile(gameMs_, 0.5);
    r.frameTime.gameP99Ms = Percentile(gameMs_, 0.99);
    r.frameTime.botMedianMs = Percentile(botMs_, 0.5);
    r.frameTime.botP99Ms = Percentile(botMs_, 0.99);
    if (bot != nullptr) {
        r.frameTime.observeMedianMs = Percentile(bot->ObservationMs(), 0.5);
        r.frameTime.observeP99Ms = Percentile(bot->ObservationMs(), 0.99);
    }
    r.frameTime.drawMedianMs = Percentile(drawMs_, 0.5);
    r.frameTime.drawP99Ms = Percentile(drawMs_, 0.99);
    if (bot != nullptr) {
        r.bot = bot->Stats();
        r.defeats = r.bot.defeats;
        r.continues = r.bot.continues;
        r.adsWatched = r.bot.adsWatched;
    }
    return r;
}

bool RunRecorder::Write(const std::filesystem::path& path, const Bot* bot) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << base::ToJson(Report(bot)) << '\n';
    // Closing flushes what is still buffered, so the single check below catches a failed open,
    // write or flush alike.
    out.close();
    if (!out) {
        Debug::LogErrorFormat("--report: cannot write {0}", path.string());
        return false;
    }
    return true;
}
