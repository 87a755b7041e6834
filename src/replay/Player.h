// Plays a replay back: the recorded input, pauses, answers, ad outcomes, calendar, reachability
// and frame steps go in at their frames instead of the live ones, and the game's digest at each
// level's end is compared with the recorded one. The first difference stops the run with one line
// naming the frame and what differs.
//
//   replay::Player player(std::move(decoded));
//   player.Attach(eng);                         // right after the engine is made
//   while (auto step = player.NextStep()) eng.Step(*step);
//   return player.Finish();                     // 0 when every digest matched
#pragma once

#include <map>
#include <optional>
#include <string>

#include "net/HttpRequest.h"
#include "replay/ReplayFile.h"
#include "replay/Timeline.h"

namespace engine {
class Engine;
}

namespace replay {

class Player final : public Timeline, public net::HttpTap {
public:
    /// Exit code of a playback that found a difference.
    static constexpr int DIFFERS = 3;

    explicit Player(Replay replay);
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void Attach(engine::Engine& eng);
    /// The step of the next frame; none once the recorded frames are played or a difference stopped it.
    std::optional<double> NextStep();
    /// Reports the outcome (one line) and returns the exit code: 0 when everything matched.
    int Finish();

    const Replay& replay() const { return replay_; }
    bool failed() const { return failure_.has_value(); }

    std::pair<int64_t, int32_t> Clock(const engine::WallClock& real) override;
    engine::NetworkReachability Reach(engine::DeviceBackend& real) override;
    bool OpenURL(engine::DeviceBackend&, const std::string&) override { return true; }
    bool Take(net::HttpRequest& request) override;
    void Answered(const net::HttpRequest&) override {}
    void Forget(const net::HttpRequest& request) override;

private:
    void BeginFrame();
    /// Sets the screen to its recorded size for `frame`: the changes made between frames, or those
    /// of the window's events in the input phase.
    void ApplyScreen(int64_t frame, bool betweenFrames);
    void OnLevelEnded(bool cleared);
    void Fail(int64_t frame, const std::string& what);
    /// Moves `cursor` over the events of `kind` up to `frame`; the last one passed, or null.
    const Event* Latest(Event::Kind kind, size_t& cursor, int64_t frame);

    Replay replay_;
    engine::Engine* engine_ = nullptr;
    std::optional<std::string> failure_;
    size_t nextDigest_ = 0;
    size_t screenCursor_[2] = {0, 0};  // in the input phase, between frames
    size_t stepCursor_ = 0, clockCursor_ = 0, reachCursor_ = 0, frameCursor_ = 0, adCursor_ = 0;
    const Event* step_ = nullptr;
    const Event* clock_ = nullptr;
    const Event* reach_ = nullptr;
    std::map<uint32_t, const Event*> answers_;     // by request number
    std::map<uint32_t, net::HttpRequest*> waiting_;  // taken requests whose answer is due later
    uint32_t nextSeq_ = 0;
};

}  // namespace replay
