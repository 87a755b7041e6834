/*
 * Carries one client run through its replay handling. Open chooses between recording and playback,
 * Configure wraps the clock and the device in a Timeline, Attach connects the Recorder or Player
 * to the engine, Run drives the frames and Finish reports the outcome. The calls must come in that
 * order: Attach and RunRecording use the recorder that Configure creates, and Finish reads the
 * code that RunPlayback leaves. Attach, Run and Finish branch on player_, which is set only for a
 * playback. The helpers collect the data folder for a recording and unpack it again for a
 * playback.
 */
#include "replay/Session.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "base/Debug.h"
#include "core/Extensions.h"
#include "core/Pref.h"
#include "core/PrefsStore.h"
#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/time/Time.h"
#include "engine/ui/Input.h"
#include "net/HttpTransport.h"
#include "net/NetworkSettings.h"
#include "replay/Player.h"
#include "replay/Recorder.h"

namespace fs = std::filesystem;

namespace replay {

namespace {

// This is 16,777,216 bytes, and a file of exactly that size is still carried. The preference
// store's files do not pass through this test.
constexpr uintmax_t MAX_DATA_FILE = 16u << 20;  // larger files of the data folder are not carried

// An empty file gives an empty string; only a file that cannot be opened gives nullopt.
std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The design-data version this build ships: the highest N of design/quilmark-spec-N.json.
int32_t ShippedDesignVersion(const fs::path& assetDir) {
    // Stays 0 when the folder cannot be listed or holds no matching name, because the iterator
    // built with an error code then starts at its end.
    int32_t best = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(assetDir / "design", ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("quilmark-spec-") || !name.ends_with(".json")) continue;
        // The prefix has 14 characters and ".json" has 5, so "quilmark-spec-12.json" (21
        // characters) leaves 2, "12". The two cannot overlap, so the length never goes below zero.
        const std::string number = name.substr(14, name.size() - 14 - 5);
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        // The whole text must be a number: "12b" stops at 'b' and is passed over. The upper bound
        // keeps the cast to int32_t in range, also for the LONG_MAX that strtol returns on
        // overflow.
        if (!number.empty() && end != nullptr && *end == '\0' && n > best && n < INT32_MAX) best = static_cast<int32_t>(n);
    }
    return best;
}

/// A new folder of the replays in the temporary directory; none when it cannot be made.
std::optional<fs::path> MakeTempFolder() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "varnhold-replay-XXXXXX").string();
    // mkdtemp creates the folder and overwrites the X's in this very buffer, so the path must be
    // built from the pattern after the call.
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return fs::path(pattern);
}

/// A temporary folder removed with the object.
class TempFolder {
public:
    // An empty path stands for a folder that could not be made; users of the object must test for
    // it, as the destructor does.
    TempFolder() : path_(MakeTempFolder().value_or(fs::path())) {}
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A copy would name the same folder, and the first of the two destroyed would remove it under
    // the other.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// The preference store's files with the guest id (the player's login) replaced: a playback
/// needs only to know that there is one. Empty when the store cannot be copied.
std::vector<DataFile> RedactedPreferences(const fs::path& dir) {
    // The id is replaced in a copy, so the player's own store keeps the real one. Declared first,
    // the folder outlives both the store opened in it and the reads at the end.
    TempFolder copy;
    std::error_code ec;
    const std::string base(PrefsStore::FILE_NAME);
    if (copy.path().empty() || !fs::exists(dir / base, ec)) return {};
    // The "-wal" file can hold writes that are not yet in the main file, so the two are copied
    // together; without it the newest preferences would be missing.
    for (const char* suffix : {"", "-wal"}) {
        if (fs::exists(dir / (base + suffix), ec)) fs::copy_file(dir / (base + suffix), copy.path() / (base + suffix), ec);
    }
    if (ec) return {};
    {
        // The inner block ends the store's life before the files are read back, otherwise the
        // replaced id could be missing from the bytes taken.
        std::unique_ptr<PrefsStore> store = PrefsStore::Open(copy.path());
        const std::string key(base::EnumName(Pref::GUEST_ID));
        // A missing or empty id is left as it is, so a run that began without a guest also plays
        // back without one.
        if (auto id = store->GetString(key); id && !id->empty()) store->SetString(key, Extensions::Compress("recorded"));
    }  // closing folds the write-ahead log into the file
    std::vector<DataFile> files;
    for (const char* suffix : {"", "-wal"}) {
        // The log may be gone once the store has closed; a file that cannot be opened is just not
        // added.
        if (auto bytes = ReadAll(copy.path() / (base + suffix))) files.push_back({base + suffix, std::move(*bytes)});
    }
    return files;
}

/// The files of the player's data folder that the game reads (its own outputs and folders left out).
std::vector<DataFile> ReadDataFolder(const fs::path& dir) {
    std::vector<DataFile> files = RedactedPreferences(dir);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || name == "analytics.jsonl" || name == "varnhold.lock" || name.ends_with(".part")) {
            continue;
        }
        // Skips the store's raw files, side files included, because they hold the real guest id.
        // When the redacted copy failed, the recording therefore carries no preferences at all.
        if (name.starts_with(PrefsStore::FILE_NAME)) continue;
        // file_size returns the largest uintmax_t on an error, so a file whose size cannot be read
        // is left out here too.
        if (entry.file_size(ec) > MAX_DATA_FILE) {
            Debug::LogWarning("replay: " + name + " is too large to carry; a playback starts without it");
            continue;
        }
        if (auto bytes = ReadAll(entry.path())) files.push_back({name, std::move(*bytes)});
    }
    // Directory order is unspecified; sorting by name gives the same list for the same files.
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.name < b.name; });
    return files;
}

/// A new folder holding the files; none when it cannot be made.
std::optional<fs::path> MakeScratch(const std::vector<DataFile>& files) {
    // The folder passes to the caller, which has to remove it; Session does so in its destructor.
    const std::optional<fs::path> made = MakeTempFolder();
    if (!made) return std::nullopt;
    const fs::path& dir = *made;
    for (const DataFile& f : files) {
        // Names come from the file: only plain names are written, and only inside the scratch folder.
        if (f.name.empty() || f.name.find('/') != std::string::npos || f.name == "." || f.name == "..") continue;
        std::ofstream out(dir / f.name, std::ios::binary);
        out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    }
    return dir;
}

// Gives UTC such as "20300131-235959", 15 characters, so that names sort in order of time whatever
// the local zone.
std::string SessionName() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d-%H%M%S", &utc);
    return name;
}

}  // namespace

// Without a replay to play, the settings are kept as given and the recorder is made later, in
// Configure. For a playback the checks run before the first change to `settings`, so a refusal
// leaves the caller's settings untouched.
std::unique_ptr<Session> Session::Open(AppSettings& settings, const fs::path& assetDir, std::string& refusal) {
    // The constructor is private, which std::make_unique could not reach.
    std::unique_ptr<Session> session(new Session());
    if (!settings.replay) {
        session->settings_ = settings;
        return session;
    }
    const std::string file = settings.replay->string();
    const std::optional<std::string> bytes = ReadAll(*settings.replay);
    if (!bytes) {
        refusal = file + ": cannot be read";
        return nullptr;
    }
    Decoded decoded = Decode(*bytes);
    if (!decoded.replay) {
        refusal = file + ": " + decoded.refusal;
        return nullptr;
    }
    Replay& r = *decoded.replay;
    const int32_t shipped = ShippedDesignVersion(assetDir);
    // A design of 0 in the replay skips the comparison. Any other value must match exactly, older
    // or newer, or the file is refused.
    if (r.design != 0 && r.design != shipped) {
        refusal = file + ": made with design data version " + std::to_string(r.design) + "; this build has version " +
                  std::to_string(shipped);
        return nullptr;
    }
    // Held by the session at once, so the destructor removes the folder however the run ends.
    session->scratch_ = MakeScratch(r.files);
    if (!session->scratch_) {
        refusal = file + ": no scratch folder could be made for its data";
        return nullptr;
    }
    // From here on the caller's settings describe the recorded run, so whatever is built from them
    // must be built after Open.
    settings.dataDir = *session->scratch_;
    settings.seed = r.seed;
    settings.server = r.server;
    settings.cdn = r.cdn;
    settings.dev = r.dev;
    // A step of 0 means that the frames had varying lengths; they then come from the Step events.
    settings.fixedDt = r.fixedStep > 0 ? std::optional<double>(r.fixedStep) : std::nullopt;
    // From here the settings that would act in the run or end it early are cleared, since the
    // input and the length come from the replay.
    settings.bot = false;
    settings.autoGuest = false;
    settings.frames.reset();
    settings.seconds.reset();
    settings.pauseAt.reset();
    settings.stopAfterLevel.reset();
    settings.stopAfterDefeats.reset();
    settings.resumeAt.reset();
    settings.record.reset();
    settings.lang.reset();  // the recorded data folder holds the language
    session->watched_ = !settings.headless && !settings.offscreen && !settings.screenshot;
    // The picture fits the layout only in a window of the run's screen.
    for (const Event& e : r.events) {
        // Only the first Screen event sizes the window; without one the size in the settings
        // stands.
        if (e.kind != Event::Kind::Screen) continue;
        settings.windowWidth = e.value;
        settings.windowHeight = e.height;
        break;
    }
    // Copied after the rewriting, so that Configure finds the recorded seed here.
    session->settings_ = settings;
    // Empties the decoded replay, so everything needed from `r` has to be read above this line.
    session->player_ = std::make_unique<Player>(std::move(r));
    return session;
}

Session::~Session() {
    // Members would otherwise be destroyed only after this body, when the scratch folder is
    // already gone.
    recorder_.reset();
    player_.reset();
    if (scratch_) {
        std::error_code ec;
        fs::remove_all(*scratch_, ec);
    }
}

void Session::Configure(engine::EngineConfig& config) {
    Timeline* timeline = player_ ? static_cast<Timeline*>(player_.get()) : nullptr;
    // For a playback Open has put the recorded seed into the settings. A recording without a given
    // seed draws one and stores it in the header, so that the run can be repeated.
    const uint32_t seed = settings_.seed ? *settings_.seed : std::random_device{}();
    if (!player_) {
        Replay header;
        header.seed = seed;
        header.fixedStep = settings_.FrameStep().value_or(0.0);
        header.server = settings_.server.value_or(std::string(NetworkSettings::DEFAULT_HOST));
        // Without a content host of its own, the run is recorded with the game server as its
        // content host.
        header.cdn = settings_.cdn.value_or(header.server);
        header.dev = settings_.dev;
        recorder_ = std::make_unique<Recorder>(std::move(header));
        timeline = recorder_.get();
    }
    config.randomSeed = seed;
    // A clock already in the config becomes the real one behind the timeline; otherwise the
    // system's is used. The wrapper keeps a plain reference to the recorder or player, so the
    // session must outlive the engine. The device below follows the same rules.
    config.wallClock = std::make_unique<TimelineWallClock>(
        *timeline, config.wallClock ? std::move(config.wallClock) : std::make_unique<engine::SystemWallClock>());
    config.device = std::make_unique<TimelineDevice>(
        *timeline, config.device ? std::move(config.device) : std::make_unique<engine::SystemDevice>());
}

void Session::Attach(engine::Engine& eng) {
    if (player_) {
        player_->Attach(eng);
        return;
    }
    const fs::path data = engine::Device::persistentDataPath();
    Keeping keeping;
    keeping.folder = data / "replays";
    keeping.session = SessionName();
    // The data folder is read here, before the first frame can change it. Kept replays lie in a
    // subfolder, which ReadDataFolder passes over, so recordings do not carry earlier ones.
    recorder_->Attach(eng, engine::Device::version(), ReadDataFolder(data), keeping);
}

void Session::AttachView() {
    // The pump captures `this`, so it must not be called after the session is gone.
    if (watched_) engine::Input::SetEventPump([this] { PumpViewer(); });
}

// Called as the engine's event pump during frames and directly by RunPlayback while paused. It
// drains the whole queue, and nothing in it is handed on to the game.
void Session::PumpViewer() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) engine::Application::Quit(0);
        if (e.type != SDL_KEYDOWN) continue;
        switch (e.key.keysym.sym) {
            case SDLK_SPACE:
            case SDLK_p: viewerPaused_ = !viewerPaused_; break;
            case SDLK_1: speed_ = 1; break;
            case SDLK_2: speed_ = 2; break;
            case SDLK_4: speed_ = 4; break;
            case SDLK_ESCAPE: engine::Application::Quit(0); break;
            default: break;
        }
    }
}

int Session::Run(engine::Engine& eng) { return player_ ? RunPlayback(eng) : RunRecording(eng); }

int Session::RunRecording(engine::Engine& eng) {
    if (auto step = settings_.FrameStep()) {
        while (!engine::Application::isQuitting()) {
            // A fixed step outruns the network: while a transfer is under way, each frame gives
            // it up to one step of real time, as a real-time frame would.
            if (auto transport = net::HttpTransport::Existing(); transport && transport->InFlight() > 0) {
                transport->WaitForActivity(*step);
            }
            // Noted before the step runs, so that the length is on record for the frame it is
            // about to time.
            recorder_->NoteStep(*step);
            eng.Step(*step);
        }
        return engine::Application::exitCode();
    }
    // Real time: each frame's length in whole microseconds, so that a playback steps the same.
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool first = true;
    while (!engine::Application::isQuitting()) {
        const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
        const auto begin = Clock::now();
        // The first frame has no predecessor and gets length 0. Later ones run from begin to
        // begin, so the sleep below counts towards the next frame.
        const auto micros = first ? 0 : std::chrono::duration_cast<std::chrono::microseconds>(begin - last).count();
        first = false;
        last = begin;
        const double dt = static_cast<double>(micros) / 1e6;
        recorder_->NoteStep(dt);
        eng.Step(dt);
        // At 60 frames per second a frame has about 16.7 ms; if the work took 5 ms, 11.7 ms are
        // slept. A late frame leaves a negative rest and does not sleep.
        const auto rest = std::chrono::duration<double>(1.0 / fps) - (Clock::now() - begin);
        if (rest.count() > 0) std::this_thread::sleep_for(rest);
    }
    return engine::Application::exitCode();
}

int Session::RunPlayback(engine::Engine& eng) {
    using Clock = std::chrono::steady_clock;
    const int64_t watchFrom = player_->replay().watchFrom;
    while (true) {
        if (watched_) {
            // Paused by the viewer: the window stays live, the game does not move.
            while (viewerPaused_ && !engine::Application::isQuitting()) {
                PumpViewer();
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        }
        const std::optional<double> step = player_->NextStep();
        if (!step) break;
        const auto begin = Clock::now();
        eng.Step(*step);
        // Watched frames take their recorded time over the speed; the frames before the part
        // worth watching, and a headless playback, run as fast as they can.
        if (watched_ && engine::Time::frameCount() >= watchFrom) {
            // The speed shortens only the wait, while the engine still gets the recorded step, so
            // the game runs the same at any speed. A step of 0.02 s at speed 4 leaves 5 ms for the
            // whole frame.
            const auto rest = std::chrono::duration<double>(*step / speed_) - (Clock::now() - begin);
            if (rest.count() > 0) std::this_thread::sleep_for(rest);
        }
    }
    // Only a quit before the last recorded frame, with no failure so far, counts as the viewer's
    // and gives code 0. In all other cases the player's Finish decides.
    const bool viewerStopped = engine::Application::isQuitting() && !player_->failed() &&
                               engine::Time::frameCount() < player_->replay().frames;
    if (viewerStopped) {
        std::printf("replay stopped by the viewer at frame %d\n", engine::Time::frameCount());
        playbackCode_ = 0;
    } else {
        playbackCode_ = player_->Finish();
    }
    return playbackCode_;
}

bool Session::Finish() {
    if (player_) return playbackCode_ == 0;
    // Flushed on every recording, with or without --record, and before the whole run is written.
    recorder_->Flush();
    if (settings_.record && !recorder_->Write(*settings_.record)) return false;
    return true;
}

}  // namespace replay
