// The bot: plays the game as a person would, only by touching what is on screen. Each frame (in
// the input phase) it moves its finger one step; when the finger is free and its reaction time
// has passed it looks at the screen (ScreenModel) and picks one gesture: press the guest button,
// answer the popup on top, claim what the lobby pages offer, cast a charged skill, drag a soldier
// onto an equal one, or buy a soldier. Choices that a person would make either way (watch the ad
// or not, continue or restart) come from its own seeded random source, so a run is repeatable.
//
//   auto bot = Bot::Attach(engine, {.seed = 7});
//   ... run the frames ...
//   bot->Stats().merges;
//
// Remarks: the bot keeps its own clock of unscaled frame time, so it keeps answering popups while
// the game is paused (time scale 0). A screen it cannot find is skipped and noted once in
// Stats().skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bot/BotPolicy.h"
#include "bot/ScreenModel.h"
#include "bot/TouchPlayer.h"
#include "engine/Engine.h"
#include "engine/time/Clock.h"

class UEPopup;

struct BotOptions {
    uint32_t seed = 1;
    BotPolicy policy = BotPolicy::Full;
    double adChance = 0.5;            // a popup that offers a video gets it this often
    double continueChance = 0.6;      // after a defeat, continue (rather than restart) this often
    double errandEverySeconds = 40;   // how often it leaves the battle for a lobby page
};

struct BotStats {
    bool guestPressed = false;
    bool heroChosen = false;
    int64_t taps = 0;
    int64_t drags = 0;
    int64_t mergeDrags = 0;        // drags of a soldier onto an equal one
    int64_t heroMerges = 0;        // drags of a top-grade soldier onto its pair (a hero is drawn)
    int64_t buys = 0;              // presses of the create button
    int64_t skillsCast = 0;
    int64_t popupsAnswered = 0;
    int64_t defeats = 0;           // defeat popups seen
    int64_t continues = 0;         // defeat popups closed by a continue
    int64_t restarts = 0;          // and by a restart
    int64_t adsChosen = 0;         // video buttons pressed
    int64_t adsWatched = 0;        // videos seen to their end
    int64_t upgradesBought = 0;
    int64_t regroups = 0;          // defeats after which it saved its coins for upgrades
    int64_t recordsClaimed = 0;
    int64_t levelRewardsClaimed = 0;
    int64_t chestsOpened = 0;
    int64_t attendanceTaken = 0;
    int64_t heroesPlaced = 0;      // heroes put into a deck slot on the barracks page
    int64_t kiteTaps = 0;
    int64_t stalls = 0;            // popups it waited on and found no button to press
    bool renamed = false;
    std::vector<std::string> skipped;  // screens it looked for and did not find

    template <class V>
    void Reflect(V& v) {
        v.Field("guestPressed", guestPressed);
        v.Field("heroChosen", heroChosen);
        v.Field("taps", taps);
        v.Field("drags", drags);
        v.Field("mergeDrags", mergeDrags);
        v.Field("heroMerges", heroMerges);
        v.Field("buys", buys);
        v.Field("skillsCast", skillsCast);
        v.Field("popupsAnswered", popupsAnswered);
        v.Field("defeats", defeats);
        v.Field("continues", continues);
        v.Field("restarts", restarts);
        v.Field("adsChosen", adsChosen);
        v.Field("adsWatched", adsWatched);
        v.Field("upgradesBought", upgradesBought);
        v.Field("regroups", regroups);
        v.Field("recordsClaimed", recordsClaimed);
        v.Field("levelRewardsClaimed", levelRewardsClaimed);
        v.Field("chestsOpened", chestsOpened);
        v.Field("attendanceTaken", attendanceTaken);
        v.Field("heroesPlaced", heroesPlaced);
        v.Field("kiteTaps", kiteTaps);
        v.Field("stalls", stalls);
        v.Field("renamed", renamed);
        v.Field("skipped", skipped);
    }
};

class Bot {
public:
    /// Adds the bot's input-phase hook; it is removed when the bot is destroyed.
    static std::unique_ptr<Bot> Attach(engine::Engine& engine, BotOptions options = {});
    ~Bot();
    Bot(const Bot&) = delete;
    Bot& operator=(const Bot&) = delete;

    const BotStats& Stats() const { return stats_; }
    /// Milliseconds the bot took in the frame just run (looking and choosing), steady clock.
    double LastFrameMs() const { return lastFrameMs_; }
    /// Milliseconds of each look at the screen (ScreenModel::Capture), one per frame it looked.
    const std::vector<double>& ObservationMs() const { return observationMs_; }

private:
    Bot(engine::Engine& engine, BotOptions options);

    // One lobby visit: the menu button that opens it, the buttons worth pressing inside, and the
    // counter those presses add to.
    struct Errand {
        const char* what;
        std::vector<std::string_view> openWords;
        std::vector<std::string_view> actWords;  // pressed in this order, each button once a visit
        size_t countFrom;                         // presses of actWords from this index on are counted
        int64_t BotStats::*counter;               // null: the rename
        // Buttons that show a price: the cheapest one the coins on the status bar pay for is
        // pressed, again and again, instead of each button once.
        bool priced = false;
    };
    struct PopupMemo {
        engine::Weak<UEPopup> popup;
        double firstSeen = 0;
        bool counted = false;
        bool video = false;         // a rewarded video: watched when it goes away on its own
        bool closedByBot = false;
        int typing = 0;             // a text field: 1 tapped, 2 typed, 3 confirmed
        double confirmedAt = 0;
        int nameTries = 0;          // names refused so far
        int answers = 0;            // presses made on it
        enum class Outcome { None, Continue, Restart } outcome = Outcome::None;  // a defeat's last answer
    };

    void Frame();
    void Act();
    /// Counts what the popups that went away came to (a video watched, a defeat's answer).
    void ForgetClosedPopups();
    void Think(const ScreenModel& screen);
    bool AnswerPopup(const ScreenModel& screen, const SeenPopup& popup);
    /// A popup that offers nothing to press: wait, then tap its backdrop (counted as a stall).
    bool NothingToPress(PopupMemo& memo, const SeenPopup& popup);
    bool RunErrand(const ScreenModel& screen);
    /// The index of the upgrades errand, -1 when the policy has none.
    int UpgradesErrand() const;
    /// Opens errand `index`'s page from the battle screen; false when its button is not there.
    bool StartErrand(const ScreenModel& screen, size_t index);
    /// One press of a priced errand; false when nothing on the page is affordable.
    bool PressCheapest(const std::vector<SeenButton>& inPage, const Errand& errand);
    bool PlayBattle(const ScreenModel& screen);
    bool TryMerge(const ScreenModel& screen);
    bool TryRename(const ScreenModel& screen, const std::string& page);
    /// The nickname it gives itself.
    std::string OwnName() const;
    PopupMemo& Memo(const SeenPopup& popup);
    void Tap(const SeenButton& button, double pause = 0.3);
    void TapAt(engine::Vector2 at, double pause = 0.3);
    void Skip(const std::string& what);
    void Wait(double seconds) { nextThink_ = now_ + seconds; }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

    engine::Engine& engine_;
    BotOptions options_;
    engine::Engine::HookId hook_ = 0;
    std::mt19937 rng_;
    TouchPlayer finger_;
    BotStats stats_;
    double now_ = 0;        // unscaled seconds since attach
    double nextThink_ = 0;
    std::string lastScene_;
    std::vector<PopupMemo> memos_;
    std::vector<Errand> errands_;
    size_t nextErrand_ = 0;
    double nextErrandAt_ = 0;
    // The lobby visit under way: which errand, when it opened, presses made, buttons pressed.
    int errand_ = -1;
    double errandStarted_ = 0;
    int errandPresses_ = 0;
    bool popupDuringErrand_ = false;
    std::vector<engine::Weak<engine::Selectable>> pressed_;
    std::vector<bool> errandDone_;
    // After a defeat (full play), coins are saved for the upgrades page rather than spent on soldiers
    // until that page has been visited: the unscaled time the saving began, or -1.
    double regroupSince_ = -1;
    double noCoinsUntil_ = 0;   // after the "not enough coins" notice
    double noMergeUntil_ = 0;   // after a drag that changed nothing
    double nextKiteAt_ = 0;     // the kite is considered at most this often
    std::vector<int> lastGrades_;
    engine::SteadyClock clock_;
    double lastFrameMs_ = 0;
    std::vector<double> observationMs_;
};
