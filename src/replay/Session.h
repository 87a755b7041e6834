// What the client does about replays in one run: every run is recorded (its last levels kept in
// the data folder, the whole run written where --record says), unless --replay plays one back
// on a scratch copy of the data folder it carries.
//
//   std::string refusal;
//   auto session = replay::Session::Open(settings, assetDir, refusal);  // may rewrite settings
//   if (!session) { puts(refusal); return 2; }
//   session->Configure(config);  engine::Engine eng(std::move(config));  session->Attach(eng);
//   ... session->AttachView(); int code = session->Run(eng); session->Finish();
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppSettings.h"

namespace engine {
class Engine;
struct EngineConfig;
}  // namespace engine

namespace replay {

class Recorder;
class Player;

class Session {
public:
    /// A recording, or with --replay the playback of that file: null and one line in `refusal`
    /// when the file cannot be read, is cut short, damaged, not a replay, of a newer format or made
    /// with other design data than `assetDir` holds. A playback rewrites `settings` to the run
    /// recorded (seed, hosts, a scratch data folder; no bot).
    static std::unique_ptr<Session> Open(AppSettings& settings, const std::filesystem::path& assetDir,
                                         std::string& refusal);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Puts the calendar and the device behind the replay's timeline.
    void Configure(engine::EngineConfig& config);
    /// Right after the engine is made: the data folder's files are read, the taps go in.
    void Attach(engine::Engine& eng);
    /// After the view opened: a watched playback takes the window's events for its own keys
    /// (space pauses, 1, 2 and 4 set the speed).
    void AttachView();
    /// The frame loop; its exit code.
    int Run(engine::Engine& eng);
    /// Ends the run: writes --record's file; the outcome of a playback. False when a file could
    /// not be written or a playback differed.
    bool Finish();

private:
    Session() = default;
    int RunRecording(engine::Engine& eng);
    int RunPlayback(engine::Engine& eng);
    void PumpViewer();

    AppSettings settings_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<Player> player_;
    std::optional<std::filesystem::path> scratch_;  // a playback's data folder, removed at the end
    bool watched_ = false;                          // a playback in a window
    bool viewerPaused_ = false;
    int speed_ = 1;
    int playbackCode_ = 0;
};

}  // namespace replay
