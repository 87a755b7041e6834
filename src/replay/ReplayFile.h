// A replay: everything that entered one run from outside, by the frame it entered, so that the
// run can be played again exactly without a server (docs/replays.md has the byte layout).
//
//   std::string bytes = replay::Encode(r);
//   replay::Decoded d = replay::Decode(bytes);
//   if (!d.replay) std::puts(d.refusal.c_str());   // one line: truncated, foreign, future version
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Input.h"

namespace replay {

/// Version of the byte layout written by this build; newer files are refused.
inline constexpr uint32_t FORMAT_VERSION = 1;

/// One file of the player's data folder as it was when the run started.
struct DataFile {
    std::string name;
    std::string bytes;
};

struct Event {
    enum class Kind : uint8_t { Input = 1, Pause, Http, Ad, Clock, Reach, Step, Screen };
    int64_t frame = 0;  // the frame whose logic first sees it
    Kind kind = Kind::Input;
    // Input: the events queued for this frame; `flag`: earlier waiting events were dropped
    std::vector<engine::InputEvent> input;
    // Pause: paused; Ad: a video came; Http: a transport failure; Screen: changed between frames
    // (before the frame starts) rather than by the window's events (in its input phase)
    bool flag = false;
    // Http: the n-th request that reached the transport (from 0), its status, error text and body
    uint32_t seq = 0;
    int64_t status = 0;
    std::string error;
    std::string body;
    // Clock: UTC in microseconds and the local offset in seconds
    int64_t micros = 0;
    int32_t offset = 0;
    // Reach: the device's reachability (engine::NetworkReachability); Screen: the width
    int32_t value = 0;
    int32_t height = 0;  // Screen: the height
    // Step: seconds per frame from this frame on
    double step = 0;
};

/// The game's state at a level's end.
struct LevelDigest {
    int64_t frame = 0;
    int32_t level = 0;
    bool cleared = false;  // false: lost (the fence fell)
    int64_t coins = 0;
    uint64_t board = 0;     // soldier and hero tiles
    int32_t monsterCount = 0;
    uint64_t monsters = 0;  // ids, hit points and places of the living monsters

    bool operator==(const LevelDigest&) const = default;
    /// "frame 812 level 3 cleared coins 1450 board 9a0c… monsters 0/cbf2…"
    std::string Text() const;
    /// What differs from `recorded`, e.g. "coins 1450, recorded 1390; board differs"; empty when equal.
    std::string Difference(const LevelDigest& recorded) const;
};

struct Replay {
    std::string build;      // application version of the recording build
    int32_t design = 0;     // design-data version the run was made with
    uint32_t seed = 0;      // the engine's random seed
    double fixedStep = 0;   // seconds per frame of a fixed-step run; 0 when Step events time the frames
    std::string server;     // game server and content host the run talked to
    std::string cdn;
    bool dev = false;       // a development run
    int64_t watchFrom = 0;  // first frame worth watching (a kept level starts here)
    int64_t frames = 0;     // frames the run lasted
    std::vector<DataFile> files;
    std::vector<Event> events;  // by frame
    std::vector<LevelDigest> digests;
};

/// Events encoded as they come: a recording holds its events this way (a few bytes each).
class EventStream {
public:
    void Add(const Event& event);
    size_t count() const { return count_; }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
    size_t count_ = 0;
    int64_t frame_ = 0, micros_ = 0;
    int32_t offset_ = 0;
};

std::string Encode(const Replay& replay);
/// `header` with the events of `events` (those of `header` are left out).
std::string Encode(const Replay& header, const EventStream& events);

struct Decoded {
    std::optional<Replay> replay;
    std::string refusal;  // one line when refused
};
/// Reads a replay; refuses files that are cut short or damaged, not replays, or of a newer format.
Decoded Decode(std::string_view bytes);

}  // namespace replay
