/*
 * Turns a live run into a stream of events and writes it out as replay files. Attach installs the
 * taps, which add events stamped with their frame; screen size, step, clock and reachability are
 * added only when they change. A level end adds a digest to the header and, when keeping is on,
 * queues a file that the render hook writes some frames later. Bytes joins header and events for
 * both Write and Keep, and Keep prunes a folder after it has written there.
 */
#include "replay/Recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "base/Debug.h"
#include "battle/BattleHooks.h"
#include "core/Preference.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "replay/GameDigest.h"
#include "services/ads/RewardVideoService.h"

namespace fs = std::filesystem;

namespace replay {

// What happens between frames belongs to the frame about to run: once frame 41 has finished this
// gives 42, and inside frame 42 it gives 42 as well. Without an engine it is 0.
int64_t EntryFrame() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (eng == nullptr) return 0;
    return engine::Time::frameCount() + (eng->inFrame() ? 0 : 1);
}

namespace {

bool WriteFile(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // Written beside the target and then renamed, so a write that fails leaves the file of the
    // final name as it was. The inner scope closes the stream before the rename.
    const fs::path part = file.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            Debug::LogError("replay: cannot write " + part.string());
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        Debug::LogError("replay: cannot write " + file.string() + ": " + ec.message());
        fs::remove(part, ec);
        return false;
    }
    return true;
}

/// Removes the oldest replays of `folder` (names sort by time) beyond `maxFiles` or `maxBytes`,
/// and beyond `perPrefix` of the files whose names start with `prefix`.
void Prune(const fs::path& folder, size_t maxFiles, uintmax_t maxBytes, const std::string& prefix, size_t perPrefix) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ".vrp") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), std::greater<>());  // newest first
    size_t kept = 0, keptOfPrefix = 0;
    uintmax_t bytes = 0;
    for (const fs::path& file : files) {
        const bool ofPrefix = !prefix.empty() && file.filename().string().starts_with(prefix);
        const uintmax_t size = fs::file_size(file, ec);
        // Only kept files count, so one too large for the space left goes while an older, smaller
        // one may stay. With perPrefix 3, the session's fourth newest file goes even if the folder
        // has room.
        const bool keep = kept < maxFiles && bytes + size <= maxBytes && (!ofPrefix || keptOfPrefix < perPrefix);
        if (!keep) {
            fs::remove(file, ec);
            continue;
        }
        kept += 1;
        bytes += size;
        if (ofPrefix) keptOfPrefix += 1;
    }
}

}  // namespace

std::string RedactSecrets(std::string body) {
    // A login answer's token signs every later request; a playback sends none, so any text will do.
    static constexpr std::string_view KEY = "\"token\"";
    for (size_t at = body.find(KEY); at != std::string::npos; at = body.find(KEY, at + KEY.size())) {
        size_t i = at + KEY.size();
        while (i < body.size() && (body[i] == ' ' || body[i] == ':' || body[i] == '\n' || body[i] == '\t')) ++i;
        if (i >= body.size() || body[i] != '"') continue;
        // A backslash skips the character after it, so an escaped quote does not end the value.
        size_t end = i + 1;
        while (end < body.size() && body[end] != '"') end += body[end] == '\\' ? 2 : 1;
        if (end >= body.size()) break;
        // Only the text between the quotes changes: "token":"abc" becomes "token":"recorded". The
        // key lies before the change, so its position still serves the next search.
        body.replace(i + 1, end - i - 1, "recorded");
    }
    return body;
}

Recorder::Recorder(Replay header) : replay_(std::move(header)) {}

Recorder::~Recorder() {
    net::HttpRequest::SetTap(nullptr);
    RewardedVideoAd::SetOutcomeTap({});
    BattleHooks::Get().levelEnded = nullptr;
    // The engine's own taps are cleared only while the attached engine is still the current one;
    // otherwise engine_ may point to one already gone.
    if (engine_ == nullptr || engine::Engine::TryCurrent() != engine_) return;
    engine_->SetPauseTap({});
    engine::Input::SetInputTap({});
}

void Recorder::Attach(engine::Engine& eng, std::string build, std::vector<DataFile> files,
                      std::optional<Keeping> keeping) {
    engine_ = &eng;
    replay_.build = std::move(build);
    replay_.files = std::move(files);
    keeping_ = std::move(keeping);
    engine::Input::SetInputTap([this](std::vector<engine::InputEvent>& fresh, bool& dropped) {
        // Checked before the early return, so that a resize is noted even in a frame without
        // input.
        CheckScreen(false);
        if (fresh.empty() && !dropped) return;
        Event e;
        e.frame = engine::Time::frameCount();
        e.kind = Event::Kind::Input;
        e.flag = dropped;
        e.input = fresh;
        Add(e);
    });
    eng.SetPauseTap([this](bool paused) {
        Event e;
        e.frame = EntryFrame();
        e.kind = Event::Kind::Pause;
        e.flag = paused;
        Add(e);
    });
    net::HttpRequest::SetTap(this);
    RewardedVideoAd::SetOutcomeTap([this](bool filled) {
        Event e;
        e.frame = EntryFrame();
        e.kind = Event::Kind::Ad;
        e.flag = filled;
        Add(e);
        return filled;
    });
    BattleHooks::Get().levelEnded = [this](bool cleared) { OnLevelEnded(cleared); };
    eng.AddFrameHook(engine::FramePhase::Render, [this] { KeepDue(false); });
}

void Recorder::CheckScreen(bool betweenFrames) {
    const std::pair<int, int> now{engine::Screen::width(), engine::Screen::height()};
    // screen_ starts at -1 by -1, so the first check records the size the run begins with.
    if (now == screen_) return;
    screen_ = now;
    Event e;
    e.frame = EntryFrame();
    e.kind = Event::Kind::Screen;
    e.flag = betweenFrames;
    e.value = now.first;
    e.height = now.second;
    Add(e);
}

void Recorder::NoteStep(double seconds) {
    CheckScreen(true);
    if (step_ && *step_ == seconds) return;
    step_ = seconds;
    Event e;
    e.frame = EntryFrame();
    e.kind = Event::Kind::Step;
    e.step = seconds;
    Add(e);
}

std::pair<int64_t, int32_t> Recorder::Clock(const engine::WallClock& real) {
    const int64_t frame = EntryFrame();
    // One reading serves the whole frame, because playback gives one value per frame.
    if (frame == clockFrame_) return clock_;
    clockFrame_ = frame;
    const double utc = real.UtcNow();
    // The caller gets the time rounded to microseconds, the same value that playback will give it.
    const std::pair<int64_t, int32_t> now{std::llround(utc * 1e6), real.LocalOffsetSeconds(utc)};
    if (clockKnown_ && now == clock_) return clock_;
    clockKnown_ = true;
    clock_ = now;
    Event e;
    e.frame = frame;
    e.kind = Event::Kind::Clock;
    e.micros = now.first;
    e.offset = now.second;
    Add(e);
    return clock_;
}

engine::NetworkReachability Recorder::Reach(engine::DeviceBackend& real) {
    const engine::NetworkReachability now = real.internetReachability();
    if (reach_ != static_cast<int32_t>(now)) {
        reach_ = static_cast<int32_t>(now);
        Event e;
        e.frame = EntryFrame();
        e.kind = Event::Kind::Reach;
        e.value = *reach_;
        Add(e);
    }
    return now;
}

bool Recorder::Take(net::HttpRequest& request) {
    // A request takes a number even if it is forgotten later, so the count stays in step with the
    // player's. Returning false leaves the request to the live network.
    inFlight_[&request] = nextSeq_++;
    return false;
}

void Recorder::Answered(const net::HttpRequest& request) {
    auto it = inFlight_.find(&request);
    if (it == inFlight_.end()) return;
    Event e;
    e.frame = EntryFrame();
    e.kind = Event::Kind::Http;
    e.seq = it->second;
    e.status = request.responseCode();
    e.flag = request.isNetworkError();
    e.error = request.error();
    e.body = RedactSecrets(request.downloadedData());
    Add(e);
    inFlight_.erase(it);
}

void Recorder::Forget(const net::HttpRequest& request) { inFlight_.erase(&request); }

std::string Recorder::Bytes(int64_t watchFrom) const {
    // The copy gets the values known only at the time of writing. The events are those of the
    // whole run, so a kept level also plays from the start; watchFrom is merely stored with it.
    Replay header = replay_;
    header.watchFrom = watchFrom;
    if (engine::Engine::TryCurrent() != nullptr) {
        header.frames = engine::Time::frameCount();
        header.design = Preference::LoadPreference(Pref::SPEC_VERSION, 0);
    }
    return Encode(header, events_);
}

bool Recorder::Write(const fs::path& file) const { return WriteFile(file, Bytes()); }

void Recorder::OnLevelEnded(bool cleared) {
    const int64_t frame = engine::Time::frameCount();
    const LevelDigest digest = TakeGameDigest(frame, cleared);
    std::printf("level end: %s\n", digest.Text().c_str());
    std::fflush(stdout);
    // Read before this digest is added: with level ends at 900 and 2000, the second has watchFrom
    // 900 and, with the default 120 frames, is written at 2120.
    const int64_t watchFrom = replay_.digests.empty() ? 0 : replay_.digests.back().frame;
    replay_.digests.push_back(digest);
    if (keeping_) keeps_.push_back({digest, watchFrom, frame + keeping_->framesAfterEnd});
}

void Recorder::Flush() { KeepDue(true); }

void Recorder::KeepDue(bool all) {
    if (keeps_.empty()) return;
    const int64_t frame = engine::Time::frameCount();
    // The front is due first, since ends are queued in frame order with the same delay.
    while (!keeps_.empty() && (all || keeps_.front().writeAt <= frame)) {
        Keep(keeps_.front());
        keeps_.erase(keeps_.begin());
    }
}

void Recorder::Keep(const PendingKeep& keep) {
    // Digests of later levels that ended in the kept frames stay with it: they are checked too.
    const std::string bytes = Bytes(keep.watchFrom);
    const Keeping& k = *keeping_;
    // One file may take a quarter of the space, 16 MiB of the default 64 MiB. Each file holds the
    // run from its start, so the files grow with the session.
    if (bytes.size() > k.maxBytes / 4) {
        if (!outgrown_) Debug::LogWarning("replay: the session's replay outgrew the size kept; its levels are no longer kept");
        outgrown_ = true;
        return;
    }
    char name[96];
    // The zero-padded frame makes the names sort by time within a session, which Prune relies on.
    std::snprintf(name, sizeof name, "%s-%08lld-lv%d-%s.vrp", k.session.c_str(),
                  static_cast<long long>(keep.digest.frame), keep.digest.level, keep.digest.cleared ? "cleared" : "lost");
    if (WriteFile(k.folder / name, bytes)) Prune(k.folder, k.maxFiles, k.maxBytes, k.session, k.levelsPerSession);
    // A lost level gets a second copy in its own folder with its own limits; the empty prefix
    // turns off the limit per session there.
    if (!keep.digest.cleared && WriteFile(k.folder / "lost" / name, bytes)) {
        Prune(k.folder / "lost", k.maxDefeats, k.maxBytes, "", 0);
    }
}

}  // namespace replay
