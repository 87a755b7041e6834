// Records a run: taps on input, the application pause, the network, ad outcomes, the calendar,
// reachability and the frame steps, and the game's digest at every level's end. Writes the
// whole run on request, and keeps the last levels of the session in the data folder.
//
//   replay::Recorder rec(header);
//   rec.Attach(eng, build, files, keeping);  // right after the engine is made, before anything else hooks in
//   ... rec.NoteStep(dt); eng.Step(dt); ...
//   rec.Write("run.vrp");
#pragma once

#include <filesystem>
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

/// Where the levels of each session are kept, and how many.
struct Keeping {
    std::filesystem::path folder;        // <data>/replays
    std::string session;                 // name prefix of this session's files
    size_t levelsPerSession = 3;         // the session's last levels
    size_t maxFiles = 24;                // every session's, oldest removed first
    uintmax_t maxBytes = 64ull << 20;
    size_t maxDefeats = 10;              // lost levels, kept apart in <folder>/lost
    int64_t framesAfterEnd = 120;        // frames of what follows a level's end kept with it
};

/// `body` with the values of its "token" members replaced, so that a replay holds no credential.
std::string RedactSecrets(std::string body);

class Recorder final : public Timeline, public net::HttpTap {
public:
    /// `header`: seed, step and hosts.
    explicit Recorder(Replay header);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// Installs the taps on the running engine; the build and the data folder's files complete the
    /// header, and the session's levels are kept as `keeping` says.
    void Attach(engine::Engine& eng, std::string build, std::vector<DataFile> files, std::optional<Keeping> keeping);
    /// The step of the frame about to run (real-time frames differ one from the next).
    void NoteStep(double seconds);
    /// The run so far as a replay file, to play back up to the last frame run.
    std::string Bytes(int64_t watchFrom = 0) const;
    /// Writes the run so far; false (logged) when the file cannot be written.
    bool Write(const std::filesystem::path& file) const;
    /// Writes the levels still waiting to be kept (the session ends).
    void Flush();

    std::pair<int64_t, int32_t> Clock(const engine::WallClock& real) override;
    engine::NetworkReachability Reach(engine::DeviceBackend& real) override;
    bool Take(net::HttpRequest& request) override;
    void Answered(const net::HttpRequest& request) override;
    void Forget(const net::HttpRequest& request) override;

private:
    struct PendingKeep {
        LevelDigest digest;
        int64_t watchFrom = 0;
        int64_t writeAt = 0;
    };
    void OnLevelEnded(bool cleared);
    /// Notes a change of the screen's size: between frames, or in the input phase (a window's resize).
    void CheckScreen(bool betweenFrames);
    void Add(const Event& event) { events_.Add(event); }
    void KeepDue(bool all);
    void Keep(const PendingKeep& keep);

    Replay replay_;       // the header and the digests
    EventStream events_;  // the events so far
    std::optional<Keeping> keeping_;
    engine::Engine* engine_ = nullptr;
    uint32_t nextSeq_ = 0;
    std::map<const net::HttpRequest*, uint32_t> inFlight_;
    int64_t clockFrame_ = -1;
    std::pair<int64_t, int32_t> clock_{};
    bool clockKnown_ = false;
    std::optional<int32_t> reach_;
    std::optional<double> step_;
    std::pair<int, int> screen_{-1, -1};
    std::vector<PendingKeep> keeps_;
    bool outgrown_ = false;
};

}  // namespace replay
