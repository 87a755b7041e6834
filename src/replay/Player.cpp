/*
 * Feeds the events of a decoded replay to a running engine and checks the level ends against the
 * recorded digests. Attach puts in the frame hook and the taps; after that NextStep, called before
 * each frame, gives the step, and the frame's input phase brings in pauses, network answers and
 * input. The consumers walk one event list with separate cursors that only move forward, so the
 * events have to be in frame order. A mismatch found during the run goes through Fail, which keeps
 * the first message, and Finish turns it into the exit code.
 */
#include "replay/Player.h"

#include <cstdio>

#include "battle/BattleHooks.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "replay/GameDigest.h"
#include "services/ads/RewardVideoService.h"

namespace replay {

// answers_ points into replay_.events, so that vector must not change once the player is built.
// Should two events carry one request number, emplace keeps the first.
Player::Player(Replay replay) : replay_(std::move(replay)) {
    for (const Event& e : replay_.events) {
        if (e.kind == Event::Kind::Http) answers_.emplace(e.seq, &e);
    }
}

Player::~Player() {
    net::HttpRequest::SetTap(nullptr);
    RewardedVideoAd::SetOutcomeTap({});
    BattleHooks::Get().levelEnded = nullptr;
    if (engine_ == nullptr || engine::Engine::TryCurrent() != engine_) return;
    engine::Input::SetInputTap({});
}

void Player::Attach(engine::Engine& eng) {
    engine_ = &eng;
    // First of the input phase: what the recording saw enter before anything else of the frame.
    eng.AddFrameHook(engine::FramePhase::Input, [this] { BeginFrame(); });
    auto inputCursor = std::make_shared<size_t>(0);
    engine::Input::SetInputTap([this, inputCursor](std::vector<engine::InputEvent>& fresh, bool& dropped) {
        // Only the recorded input plays: nothing live reaches the game.
        fresh.clear();
        dropped = false;
        const int64_t frame = engine::Time::frameCount();
        ApplyScreen(frame, false);
        auto& events = replay_.events;
        while (*inputCursor < events.size() && events[*inputCursor].frame <= frame) {
            const Event& e = events[(*inputCursor)++];
            // An event of an earlier frame is passed over, not played late; several of this frame
            // are joined in order.
            if (e.kind != Event::Kind::Input || e.frame != frame) continue;
            dropped = dropped || e.flag;
            fresh.insert(fresh.end(), e.input.begin(), e.input.end());
        }
    });
    net::HttpRequest::SetTap(this);
    RewardedVideoAd::SetOutcomeTap([this](bool filled) {
        while (adCursor_ < replay_.events.size()) {
            // Outcomes are matched by order, not by frame: the second ad asked for gets the second
            // recorded outcome. When none is left, the live one stands.
            const Event& e = replay_.events[adCursor_++];
            if (e.kind == Event::Kind::Ad) return e.flag;
        }
        return filled;
    });
    BattleHooks::Get().levelEnded = [this](bool cleared) { OnLevelEnded(cleared); };
}

// Null means no event of that kind since the last call, not that none exists, so callers keep the
// previous one. With clock events at frames 3 and 7, a call for 5 gives the first, one for 6 gives
// null, one for 7 gives the second.
const Event* Player::Latest(Event::Kind kind, size_t& cursor, int64_t frame) {
    const Event* last = nullptr;
    const auto& events = replay_.events;
    while (cursor < events.size() && events[cursor].frame <= frame) {
        if (events[cursor].kind == kind) last = &events[cursor];
        ++cursor;
    }
    return last;
}

void Player::ApplyScreen(int64_t frame, bool betweenFrames) {
    // A frame's events are walked twice, from NextStep and from the input tap. With one cursor the
    // first walk would carry the second past its own screen events.
    size_t& cursor = screenCursor_[betweenFrames ? 1 : 0];
    const auto& events = replay_.events;
    for (; cursor < events.size() && events[cursor].frame <= frame; ++cursor) {
        const Event& e = events[cursor];
        if (e.kind == Event::Kind::Screen && e.flag == betweenFrames && e.frame == frame) {
            engine::Screen::SetSize(e.value, e.height);
        }
    }
}

void Player::BeginFrame() {
    const int64_t frame = engine::Time::frameCount();
    const auto& events = replay_.events;
    while (frameCursor_ < events.size() && events[frameCursor_].frame <= frame) {
        const Event& e = events[frameCursor_++];
        if (e.frame != frame) continue;
        if (e.kind == Event::Kind::Pause) {
            engine_->SetApplicationPaused(e.flag);
        } else if (e.kind == Event::Kind::Http) {
            auto it = waiting_.find(e.seq);
            if (it == waiting_.end()) continue;  // not asked yet (delivered when it is) or abandoned
            net::HttpRequest* request = it->second;
            // Taken out before Deliver, so that a Take or Forget made during the delivery finds
            // the map without it.
            waiting_.erase(it);
            request->Deliver(e.status, e.flag, e.error, e.body);
        }
    }
    // Strictly earlier, because the level may still end later in this frame: a digest due at frame
    // 500 fails at the start of frame 501.
    if (nextDigest_ < replay_.digests.size() && replay_.digests[nextDigest_].frame < frame) {
        const LevelDigest& due = replay_.digests[nextDigest_];
        Fail(due.frame, "the recording ends level " + std::to_string(due.level) + " here (" +
                            (due.cleared ? "cleared" : "lost") + "); this playback does not");
    }
}

std::optional<double> Player::NextStep() {
    if (failure_ || engine::Application::isQuitting()) return std::nullopt;
    const int64_t next = engine::Time::frameCount() + 1;
    if (next > replay_.frames) return std::nullopt;
    ApplyScreen(next, true);
    // The recorder notes a step only when it changes, so the last one holds until the next.
    if (const Event* e = Latest(Event::Kind::Step, stepCursor_, next)) step_ = e;
    if (step_ != nullptr) return step_->step;
    return replay_.fixedStep > 0 ? replay_.fixedStep : 1.0 / 60.0;
}

std::pair<int64_t, int32_t> Player::Clock(const engine::WallClock&) {
    // The recorder stamps its readings with EntryFrame too, so a reading between frames counts for
    // the coming frame in both.
    if (const Event* e = Latest(Event::Kind::Clock, clockCursor_, EntryFrame())) clock_ = e;
    if (clock_ == nullptr) {
        // Read before the recording's first reading: that one is the closest there is.
        for (const Event& e : replay_.events) {
            if (e.kind == Event::Kind::Clock) return {e.micros, e.offset};
        }
        return {0, 0};
    }
    return {clock_->micros, clock_->offset};
}

engine::NetworkReachability Player::Reach(engine::DeviceBackend&) {
    if (const Event* e = Latest(Event::Kind::Reach, reachCursor_, EntryFrame())) reach_ = e;
    if (reach_ == nullptr) {
        for (const Event& e : replay_.events) {
            if (e.kind == Event::Kind::Reach) return static_cast<engine::NetworkReachability>(e.value);
        }
        return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    return static_cast<engine::NetworkReachability>(reach_->value);
}

bool Player::Take(net::HttpRequest& request) {
    // The number is the request's place in the order of asking, which has to match the recorder's
    // count. An answer recorded at frame 90 waits for a request made at 80 and is delivered at
    // once to one made at 95.
    const uint32_t seq = nextSeq_++;
    auto it = answers_.find(seq);
    if (it != answers_.end() && it->second->frame <= engine::Time::frameCount()) {
        const Event& e = *it->second;
        request.Deliver(e.status, e.flag, e.error, e.body);
    } else {
        waiting_[seq] = &request;  // answered at its frame; never, when the recording has no answer
    }
    return true;
}

void Player::Forget(const net::HttpRequest& request) {
    // Searched by pointer, since the map is keyed by number; BeginFrame would otherwise still
    // deliver to the request.
    std::erase_if(waiting_, [&](const auto& entry) { return entry.second == &request; });
}

void Player::OnLevelEnded(bool cleared) {
    const int64_t frame = engine::Time::frameCount();
    const LevelDigest digest = TakeGameDigest(frame, cleared);
    std::printf("level end: %s\n", digest.Text().c_str());
    std::fflush(stdout);
    if (failure_) return;
    if (nextDigest_ >= replay_.digests.size()) {
        Fail(frame, "level " + std::to_string(digest.level) + " ends where the recording has no level end");
        return;
    }
    const LevelDigest& recorded = replay_.digests[nextDigest_++];
    if (std::string diff = digest.Difference(recorded); !diff.empty()) {
        Fail(frame, "level " + std::to_string(recorded.level) + ": " + diff);
    }
}

void Player::Fail(int64_t frame, const std::string& what) {
    if (failure_) return;
    failure_ = "replay differs at frame " + std::to_string(frame) + ": " + what;
    engine::Application::Quit(DIFFERS);
}

int Player::Finish() {
    // Catches what BeginFrame cannot: a level end due in the last recorded frame would need one
    // more frame to be found overdue.
    if (!failure_ && nextDigest_ < replay_.digests.size()) {
        const LevelDigest& due = replay_.digests[nextDigest_];
        failure_ = "replay differs at frame " + std::to_string(due.frame) + ": the playback stopped before level " +
                   std::to_string(due.level) + " ended";
    }
    if (failure_) {
        std::printf("%s\n", failure_->c_str());
        std::fflush(stdout);
        return DIFFERS;
    }
    std::printf("replay matches: %zu level ends in %lld frames\n", replay_.digests.size(),
                static_cast<long long>(replay_.frames));
    std::fflush(stdout);
    return 0;
}

}  // namespace replay
