#include "bot/Bot.h"

#include <algorithm>
#include <map>

#include "base/Debug.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/InputField.h"
#include "ui/UEPopup.h"

namespace {

// What the screens call things, in their object names or on their labels (Korean labels as shown).
const std::vector<std::string_view> kAffirm = {"Confirm", "Ok", "Yes", "Right", "Get", "Claim", "Receive",
                                               "확인", "받기", "예"};
const std::vector<std::string_view> kClose = {"Close", "Back", "Exit", "Hide", "Cancel", "닫기"};
const std::vector<std::string_view> kAd = {"Ad", "Video", "광고"};
const std::vector<std::string_view> kJewel = {"Jewel", "보석"};
const std::vector<std::string_view> kRestart = {"BeforeLevel", "Restart", "Retry", "Again", "다시"};
const std::vector<std::string_view> kCreate = {"Spawn/Button", "CreateSoldier"};
constexpr const char* kNoCoins = "코인이 부족합니다.";
constexpr const char* kNoSpace = "공간이 부족합니다.";
constexpr int kTopGrade = 10;
// How long coins are saved after a defeat before the upgrades page is visited with them.
constexpr double kRegroupSeconds = 30.0;

const SeenButton* FirstSaying(const std::vector<SeenButton>& buttons, const std::vector<std::string_view>& words) {
    for (std::string_view w : words) {
        for (const SeenButton& b : buttons) {
            if (b.Says(w)) return &b;
        }
    }
    return nullptr;
}

const SeenButton* FirstSayingNone(const std::vector<SeenButton>& buttons, const std::vector<std::string_view>& words) {
    for (const SeenButton& b : buttons) {
        if (std::none_of(words.begin(), words.end(), [&](std::string_view w) { return b.Says(w); })) return &b;
    }
    return nullptr;
}

/// A point on the backdrop: above the popup's body, where a tap closes what may be closed.
engine::Vector2 Backdrop(const SeenPopup& popup) {
    const float top = popup.rect.Empty() ? 0.0f : popup.rect.max.y;
    const float h = static_cast<float>(engine::Screen::height());
    return {static_cast<float>(engine::Screen::width()) * 0.5f, std::min(h - 4.0f, top + (h - top) * 0.5f)};
}

}  // namespace

std::unique_ptr<Bot> Bot::Attach(engine::Engine& engine, BotOptions options) {
    std::unique_ptr<Bot> bot(new Bot(engine, options));
    Bot* self = bot.get();
    bot->hook_ = engine.AddFrameHook(engine::FramePhase::Input, [self] { self->Frame(); });
    return bot;
}

Bot::Bot(engine::Engine& engine, BotOptions options) : engine_(engine), options_(options), rng_(options.seed) {
    errands_ = {
        {"upgrades", {"Menu/Upgrade"}, {"UpgradePageItem/Coin"}, 0, &BotStats::upgradesBought, true},
        {"records", {"Menu/Record"}, {"CollectAll", "RecordPageItem/Get", "받기"}, 0, &BotStats::recordsClaimed},
        {"level rewards", {"TopBar/Profile", "Chronicle"}, {"LevelRewardItem/Nor", "Nor"}, 0,
         &BotStats::levelRewardsClaimed},
        {"free chest", {"Menu/Shop"}, {"NormalChest/Open", "무료"}, 0, &BotStats::chestsOpened},
        {"heroes", {"Menu/Barracks"}, {"HeroTabBtn", "BarracksHeroItem/Get", "BarracksHeroItem", "Select", "빈 슬롯"}, 4,
         &BotStats::heroesPlaced},
        {"attendance", {"Menu/LoginEvent"}, {}, 0, &BotStats::attendanceTaken},
        {"rename", {"TopBar/Profile"}, {}, 0, nullptr},
    };
    if (options_.policy == BotPolicy::Idle) errands_.clear();
    if (options_.policy == BotPolicy::NoUpgrades) {
        std::erase_if(errands_, [](const Errand& e) { return e.counter == &BotStats::upgradesBought; });
    }
    errandDone_.assign(errands_.size(), false);
    nextErrandAt_ = options_.errandEverySeconds;
}

Bot::~Bot() { engine_.RemoveFrameHook(hook_); }

void Bot::Frame() {
    const double start = clock_.Now();
    Act();
    lastFrameMs_ = (clock_.Now() - start) * 1000.0;
}

void Bot::Act() {
    now_ += engine::Time::unscaledDeltaTime();
    ForgetClosedPopups();
    if (finger_.Busy()) {
        finger_.Advance();
        return;
    }
    if (now_ < nextThink_) return;
    const double lookStart = clock_.Now();
    const ScreenModel screen = ScreenModel::Capture();
    observationMs_.push_back((clock_.Now() - lookStart) * 1000.0);
    if (screen.sceneName != lastScene_) {
        // A new scene: give it a moment to appear, as a person would.
        lastScene_ = screen.sceneName;
        errand_ = -1;
        Wait(0.5);
        return;
    }
    Think(screen);
    finger_.Advance();
}

void Bot::ForgetClosedPopups() {
    std::erase_if(memos_, [&](const PopupMemo& m) {
        const UEPopup* p = m.popup.get();
        if (p != nullptr && p->gameObject()->activeInHierarchy()) return false;
        if (m.video && !m.closedByBot) stats_.adsWatched += 1;
        // What a defeat came to is the answer that closed its popup.
        if (m.outcome == PopupMemo::Outcome::Continue) stats_.continues += 1;
        if (m.outcome == PopupMemo::Outcome::Restart) stats_.restarts += 1;
        return true;
    });
}

void Bot::Skip(const std::string& what) {
    if (std::find(stats_.skipped.begin(), stats_.skipped.end(), what) == stats_.skipped.end()) {
        stats_.skipped.push_back(what);
    }
}

void Bot::TapAt(engine::Vector2 at, double pause) {
    finger_.Tap(at);
    stats_.taps += 1;
    Wait(pause);
}

void Bot::Tap(const SeenButton& button, double pause) { TapAt(button.Centre(), pause); }

Bot::PopupMemo& Bot::Memo(const SeenPopup& popup) {
    for (PopupMemo& m : memos_) {
        if (m.popup == popup.popup) return m;
    }
    memos_.push_back({popup.popup, now_});
    return memos_.back();
}

void Bot::Think(const ScreenModel& screen) {
    if (screen.sceneName == "Main") {
        if (const SeenButton* guest = screen.FindButton({"GuestLogin", "Guest"}, true); guest && !stats_.guestPressed) {
            Tap(*guest, 1.0);
            stats_.guestPressed = true;
        } else {
            Wait(0.25);
        }
        return;
    }
    if (screen.sceneName == "Splash") {
        Wait(0.25);
        return;
    }

    for (const SeenPopup& popup : screen.popups) {
        if (popup.name == "ToastPop") continue;  // a notice: it goes by itself and blocks nothing
        if (AnswerPopup(screen, popup)) return;
    }
    if (options_.policy == BotPolicy::Idle) {
        Wait(0.25);
        return;
    }
    if (RunErrand(screen)) return;
    if (PlayBattle(screen)) return;
    Wait(0.1);
}

bool Bot::AnswerPopup(const ScreenModel&, const SeenPopup& popup) {
    PopupMemo& memo = Memo(popup);
    if (popup.name == "RewardVideoPop") {
        memo.video = true;  // watched to its end: it closes by itself
        Wait(0.25);
        return true;
    }
    if (popup.name == "LoadingPop" || !popup.settled || now_ - memo.firstSeen < 0.4) {
        Wait(0.1);
        return true;
    }
    const std::vector<SeenButton>& buttons = popup.buttons;
    const SeenButton* choice = nullptr;
    double pause = 0.4;

    // A popup that asks for a text (the nickname): tap the field, type, then confirm.
    for (const SeenButton& b : buttons) {
        const auto* selectable = b.button.get();
        if (selectable == nullptr || selectable->GetComponent<engine::InputField>() == nullptr) continue;
        if (memo.typing == 0) {
            memo.typing = 1;
            Tap(b, 0.3);
            return true;
        }
        if (memo.typing == 1) {
            memo.typing = 2;
            // A refused name (taken by another player) gets a digit more, as a person would try.
            engine::Input::InjectText(memo.nameTries == 0 ? OwnName() : std::to_string(memo.nameTries));
            Wait(0.3);
            return true;
        }
    }
    if (memo.typing == 3) {
        // Still open after the confirm: wait for the server's answer, then try another name.
        if (now_ - memo.confirmedAt < 3.0) {
            Wait(0.2);
            return true;
        }
        if (memo.nameTries < 5) {
            memo.nameTries += 1;
            memo.typing = 0;
            Wait(0.2);
            return true;
        }
        return NothingToPress(memo, popup);  // every name refused
    }
    if (memo.typing == 2) {
        const SeenButton* ok = FirstSaying(buttons, {"Free", "변경", "Change"});
        if (!ok) ok = FirstSaying(buttons, kAffirm);
        if (!ok) ok = FirstSaying(buttons, {"Pay"});
        if (ok) {
            memo.typing = 3;
            memo.confirmedAt = now_;
            stats_.renamed = true;
            for (size_t i = 0; i < errands_.size(); ++i) {
                if (errands_[i].counter == nullptr) errandDone_[i] = true;
            }
            Tap(*ok, 0.6);
            stats_.popupsAnswered += 1;
            return true;
        }
    }

    if (popup.name == "HeroSelectPop") {
        // The first hero offered: the card at the top left.
        choice = FirstSayingNone(buttons, {"Dark"});
        if (choice) stats_.heroChosen = true;
    } else if (popup.name == "DefeatPop") {
        if (!memo.counted) {
            memo.counted = true;
            stats_.defeats += 1;
        }
        const SeenButton* ad = FirstSaying(buttons, kAd);
        const SeenButton* jewel = FirstSaying(buttons, kJewel);
        const SeenButton* restart = FirstSaying(buttons, kRestart);
        // The first answer is a choice; a popup still there after it (no video, too few jewels)
        // gets the restart.
        const bool choose = memo.answers == 0;
        if (choose && (ad || jewel) && Chance(options_.continueChance)) {
            choice = ad && (!jewel || Chance(options_.adChance)) ? ad : jewel;
        } else if (restart) {
            choice = restart;
        } else {
            choice = ad ? ad : jewel;
        }
        if (choice) {
            memo.answers += 1;
            memo.outcome = choice == restart ? PopupMemo::Outcome::Restart : PopupMemo::Outcome::Continue;
            if (choice == ad) stats_.adsChosen += 1;
            // A player who lost looks at what the wall could get before buying more soldiers.
            if (UpgradesErrand() >= 0 && regroupSince_ < 0) {
                regroupSince_ = now_;
                stats_.regroups += 1;
            }
        }
        pause = 1.0;
    } else if (popup.name == "MessagePop") {
        choice = FirstSaying(buttons, {"Right", "Yes", "예", "Ok", "확인"});
    } else {
        // Anything else that offers a video gets it sometimes; otherwise the friendly answer.
        const SeenButton* ad = FirstSaying(buttons, kAd);
        if (ad && !memo.counted) {
            memo.counted = true;
            if (Chance(options_.adChance)) {
                choice = ad;
                stats_.adsChosen += 1;
            }
        }
        if (!choice) choice = FirstSaying(buttons, kAffirm);
        if (!choice) choice = FirstSaying(buttons, kClose);
        if (!choice) choice = FirstSayingNone(buttons, {"Ad", "Video", "Jewel", "Buy", "Dark"});
    }
    if (!choice) choice = FirstSayingNone(buttons, {"Dark"});

    if (choice) {
        if (popup.name == "EventLoginPop" && choice->Says("Claim")) stats_.attendanceTaken += 1;
        if (errand_ >= 0) popupDuringErrand_ = true;
        Tap(*choice, pause);
        stats_.popupsAnswered += 1;
        return true;
    }
    return NothingToPress(memo, popup);
}

bool Bot::NothingToPress(PopupMemo& memo, const SeenPopup& popup) {
    // Most such popups close on their own; after a while, tap the backdrop.
    if (now_ - memo.firstSeen > 6.0) {
        TapAt(Backdrop(popup), 1.0);
        memo.firstSeen = now_;
        stats_.stalls += 1;
        Skip(popup.name + ": no button to press; tapped the backdrop");
        return true;
    }
    Wait(0.2);
    return true;
}

bool Bot::RunErrand(const ScreenModel& screen) {
    if (errand_ < 0) {
        // Lobby pages left open by someone else are closed first.
        if (screen.PageOpen()) {
            for (const SeenButton& b : screen.buttons) {
                if (b.owner == screen.openPages.front() &&
                    std::any_of(kClose.begin(), kClose.end(), [&](std::string_view w) { return b.Says(w); })) {
                    Tap(b, 0.5);
                    return true;
                }
            }
        }
        if (!screen.battleRunning) return false;
        if (regroupSince_ >= 0 && now_ - regroupSince_ >= kRegroupSeconds) {
            if (StartErrand(screen, static_cast<size_t>(UpgradesErrand()))) return true;
            regroupSince_ = -1;  // no upgrades page to go to
        }
        if (now_ < nextErrandAt_) return false;
        nextErrandAt_ = now_ + options_.errandEverySeconds;
        for (size_t tries = 0; tries < errands_.size(); ++tries) {
            const size_t i = nextErrand_++ % errands_.size();
            if (!errandDone_[i] && StartErrand(screen, i)) return true;
        }
        return false;
    }

    const Errand& e = errands_[static_cast<size_t>(errand_)];
    const std::string page = screen.PageOpen() ? screen.openPages.front() : std::string();
    auto finish = [&] {
        if (e.counter == &BotStats::upgradesBought) regroupSince_ = -1;
        errand_ = -1;
        Wait(0.3);
    };
    if (screen.ToastSays("열립니다")) {  // the page is still locked ("... 열립니다.")
        finish();
        return true;
    }
    if (page.empty()) {
        if (popupDuringErrand_) {
            finish();  // it opened a popup (the attendance), which has been answered
        } else if (now_ - errandStarted_ > 2.0) {
            Skip(std::string(e.what) + ": its button opened no page");
            finish();
        } else {
            Wait(0.2);
        }
        return true;
    }
    std::vector<SeenButton> inPage;
    for (const SeenButton& b : screen.buttons) {
        if (b.owner == page) inPage.push_back(b);
    }
    if (e.counter == nullptr) {
        if (TryRename(screen, page)) return true;
    } else if (e.priced) {
        if (errandPresses_ < 8 && PressCheapest(inPage, e)) return true;
        if (errandPresses_ == 0) Skip(std::string(e.what) + ": nothing it could pay for on " + page);
    } else if (errandPresses_ < 8) {
        for (size_t w = 0; w < e.actWords.size(); ++w) {
            for (const SeenButton& b : inPage) {
                if (std::find(pressed_.begin(), pressed_.end(), b.button) != pressed_.end()) continue;
                if (!b.Says(e.actWords[w])) continue;
                pressed_.push_back(b.button);
                errandPresses_ += 1;
                if (w >= e.countFrom) stats_.*(e.counter) += 1;
                Tap(b, 0.6);
                return true;
            }
        }
        if (errandPresses_ == 0) Skip(std::string(e.what) + ": nothing to press on " + page);
    }
    if (const SeenButton* close = FirstSaying(inPage, kClose)) {
        Tap(*close, 0.5);
    } else {
        Skip(page + ": no close button");
    }
    finish();
    return true;
}

int Bot::UpgradesErrand() const {
    for (size_t i = 0; i < errands_.size(); ++i) {
        if (errands_[i].counter == &BotStats::upgradesBought) return static_cast<int>(i);
    }
    return -1;
}

bool Bot::StartErrand(const ScreenModel& screen, size_t index) {
    const Errand& e = errands_[index];
    const SeenButton* open = nullptr;
    for (std::string_view w : e.openWords) {
        for (const SeenButton& b : screen.buttons) {
            if (b.owner.empty() && b.Says(w)) {
                open = &b;
                break;
            }
        }
        if (open) break;
    }
    if (!open) {
        Skip(std::string(e.what) + ": no button for it on the battle screen");
        return false;
    }
    errand_ = static_cast<int>(index);
    errandStarted_ = now_;
    errandPresses_ = 0;
    popupDuringErrand_ = false;
    pressed_.clear();
    Tap(*open, 0.8);
    return true;
}

bool Bot::PressCheapest(const std::vector<SeenButton>& inPage, const Errand& errand) {
    const std::optional<long long> coins = CoinsOnStatusBar();
    if (!coins) return false;
    const SeenButton* cheapest = nullptr;
    long long best = 0;
    for (const SeenButton& b : inPage) {
        if (std::none_of(errand.actWords.begin(), errand.actWords.end(), [&](std::string_view w) { return b.Says(w); })) {
            continue;
        }
        // The price is the label's last word (the gain comes before it: "+50% 1,500").
        const std::optional<long long> price = ReadShownAmount(std::string_view(b.label).substr(b.label.rfind(' ') + 1));
        if (!price || *price > *coins) continue;
        if (cheapest == nullptr || *price < best) {
            cheapest = &b;
            best = *price;
        }
    }
    if (cheapest == nullptr) return false;
    errandPresses_ += 1;
    stats_.*(errand.counter) += 1;
    Tap(*cheapest, 0.6);
    return true;
}

std::string Bot::OwnName() const { return "Bot" + std::to_string(options_.seed); }

bool Bot::TryRename(const ScreenModel& screen, const std::string& page) {
    if (stats_.renamed || errandPresses_ > 0) return false;
    // The profile already shows the name it gives itself: renamed in an earlier run.
    if (ContainsWord(screen.topPageText, OwnName())) {
        errandDone_[static_cast<size_t>(errand_)] = true;
        return false;
    }
    for (const SeenButton& b : screen.buttons) {
        if (b.owner == page && b.Says("Rename")) {
            errandPresses_ = 1;
            Tap(b, 0.8);  // the name popup answers the rest (AnswerPopup)
            return true;
        }
    }
    Skip("rename: no rename button on " + page);
    errandDone_[static_cast<size_t>(errand_)] = true;
    return false;
}

bool Bot::PlayBattle(const ScreenModel& screen) {
    if (!screen.battleRunning) return false;
    if (!screen.skillButtons.empty()) {
        Tap(screen.skillButtons.front(), 0.2);
        stats_.skillsCast += 1;
        return true;
    }
    if (TryMerge(screen)) return true;
    // The kite that crosses the sky now and then: caught sometimes.
    if (const SeenButton* kite = screen.FindButton({"Kite/Body"}); kite && now_ >= nextKiteAt_) {
        nextKiteAt_ = now_ + 10.0;
        if (Chance(0.5)) {
            Tap(*kite, 0.5);
            stats_.kiteTaps += 1;
            return true;
        }
    }

    if (screen.ToastSays(kNoCoins)) noCoinsUntil_ = now_ + 3.0;
    const bool room = std::any_of(screen.tiles.begin(), screen.tiles.end(),
                                  [](const SeenTile& t) { return t.grade == 0; });
    // Saving for the upgrades page after a defeat: merges and skills go on, buying waits.
    if (room && regroupSince_ < 0 && now_ >= noCoinsUntil_ && !screen.ToastSays(kNoSpace)) {
        if (const SeenButton* create = screen.FindButton({kCreate[0], kCreate[1]})) {
            Tap(*create, 0.15);
            stats_.buys += 1;
            return true;
        }
        Skip("buying soldiers: no create button on the battle screen");
    }
    return false;
}

bool Bot::TryMerge(const ScreenModel& screen) {
    if (now_ < noMergeUntil_) return false;
    // The same board as after the last drag means that drag did nothing: wait for the board to change.
    std::vector<int> grades;
    for (const SeenTile& t : screen.tiles) grades.push_back(t.soldierId);
    std::map<int, std::vector<const SeenTile*>> byGrade;
    bool full = true;
    for (const SeenTile& t : screen.tiles) {
        if (t.grade > 0 && t.touchable) byGrade[t.grade].push_back(&t);
        if (t.grade == 0) full = false;
    }
    for (auto& [grade, list] : byGrade) {
        if (list.size() < 2) continue;
        // Two top-grade soldiers become a hero; an elite pairs only with an elite. The first hero
        // shows what such a merge gives: a hero at its first level, far weaker than the two
        // soldiers were. From then on a top pair is kept for its damage and merged only when the
        // board has no room left.
        if (grade >= kTopGrade && stats_.heroMerges > 0 && !full) continue;
        const SeenTile* a = list[0];
        const SeenTile* b = nullptr;
        for (size_t j = 1; j < list.size() && !b; ++j) {
            if (grade < kTopGrade || list[j]->soldierId == a->soldierId) b = list[j];
        }
        if (!b && list.size() > 2) {
            a = list[1];
            for (size_t j = 2; j < list.size() && !b; ++j) {
                if (list[j]->soldierId == a->soldierId) b = list[j];
            }
        }
        if (!b) continue;
        if (grades == lastGrades_) {
            noMergeUntil_ = now_ + 1.0;
            lastGrades_.clear();
            return false;
        }
        lastGrades_ = grades;
        finger_.Drag(a->screen, b->screen);
        stats_.drags += 1;
        stats_.mergeDrags += 1;
        if (grade >= kTopGrade) stats_.heroMerges += 1;
        Wait(0.2);
        return true;
    }
    lastGrades_.clear();
    return false;
}
