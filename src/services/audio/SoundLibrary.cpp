/*
 * Loads the sound descriptions from two JSON files, completes their instruments, and renders
 * sounds by name into a cache. Load has to run first, since lookups search what it filled in. Get
 * and Wav share one lookup that renders on a miss, while BuildAll fills the same cache ahead of
 * time from several threads. The mutex guards the cache alone; rendering reads the descriptions
 * without it, so they must not change meanwhile.
 */
#include "services/audio/SoundLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/Debug.h"
#include "base/Json.h"
#include "services/audio/Compose.h"

namespace audio {

namespace {

// Joins pieces into one text (plain operator+ chains trip a false -Wrestrict in g++ 12 at -O3).
std::string Cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) out.append(p.data(), p.size());
    return out;
}

// Binary mode keeps the bytes as stored, without line-end translation.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

/// A part or layer that names a shared instrument starts from it; its own "instrument" members then
/// refine it (members it leaves out keep the shared values).
bool Resolve(const std::map<std::string, InstrumentDesc>& shared, const std::string& use, const base::JsonValue* own,
             InstrumentDesc& out, const std::string& where, std::vector<std::string>& errors) {
    // Without a shared name, the instrument parsed in place stays as it is.
    if (use.empty()) return true;
    auto it = shared.find(use);
    if (it == shared.end()) {
        errors.push_back(Cat({where, ": unknown instrument \"", use, "\""}));
        return false;
    }
    // Refining a copy leaves out untouched when the refinement fails. If the shared release is 0.3
    // and own sets just the volume, the release stays 0.3.
    InstrumentDesc merged = it->second;
    base::JsonErrors je;
    if (own && !base::FromJsonValue(*own, merged, &je, Cat({where, ".instrument"}))) {
        for (const auto& e : je) errors.push_back(e.ToString());
        return false;
    }
    out = merged;
    return true;
}

// Hands back the JSON document along with the filled struct, because Load goes through the raw
// members again afterwards. Each failure adds at least a reason to errors where one is available.
template <class T>
bool Parse(const std::string& path, T& out, rapidjson::Document& doc, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadText(path, text)) {
        errors.push_back(Cat({path, ": cannot read"}));
        return false;
    }
    base::JsonError perr;
    if (!base::ParseJson(text, doc, &perr)) {
        errors.push_back(Cat({path, ": ", perr.what}));
        return false;
    }
    base::JsonErrors je;
    if (!base::FromJsonValue(doc, out, &je, path)) {
        for (const auto& e : je) errors.push_back(e.ToString());
        return false;
    }
    return true;
}

}  // namespace

bool SoundLibrary::Load(const std::string& audioDir, std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    // Starting from empty descriptions keeps items of an earlier Load from surviving when a file
    // cannot be read.
    effects_ = {};
    music_ = {};
    rapidjson::Document fxDoc, musicDoc;
    const std::string fxPath = audioDir + "/effects.json", musicPath = audioDir + "/music.json";
    if (Parse(fxPath, effects_, fxDoc, errors)) {
        // Raw list and parsed vector are walked with the same index, so entry i of one must
        // describe entry i of the other.
        const auto* list = base::FindMember(fxDoc, "effects");
        for (size_t i = 0; i < effects_.effects.size(); ++i) {
            auto& e = effects_.effects[i];
            const auto* layers = base::FindMember((*list)[static_cast<rapidjson::SizeType>(i)], "layers");
            for (size_t k = 0; k < e.layers.size(); ++k) {
                // The raw JSON is needed because the parsed struct no longer shows which members
                // were written and which are defaults.
                const auto* own = layers ? base::FindMember((*layers)[static_cast<rapidjson::SizeType>(k)], "instrument") : nullptr;
                // The result is not checked: a failure is already in errors, and the layer keeps
                // the instrument it was parsed with.
                Resolve(effects_.instruments, e.layers[k].use, own, e.layers[k].instrument, Cat({e.name, ".layers[", std::to_string(k), "]"}), errors);
                std::vector<std::string> noteErrors;
                // Called for its error list; the notes are parsed again, without one, when the
                // effect is rendered.
                ParseNotes(e.layers[k].notes, &noteErrors);
                for (const auto& n : noteErrors) errors.push_back(Cat({e.name, ": ", n}));
            }
        }
    }
    if (Parse(musicPath, music_, musicDoc, errors)) {
        const auto* list = base::FindMember(musicDoc, "tracks");
        for (size_t i = 0; i < music_.tracks.size(); ++i) {
            auto& t = music_.tracks[i];
            const auto* parts = base::FindMember((*list)[static_cast<rapidjson::SizeType>(i)], "parts");
            for (size_t k = 0; k < t.parts.size(); ++k) {
                const auto* own = parts ? base::FindMember((*parts)[static_cast<rapidjson::SizeType>(k)], "instrument") : nullptr;
                Resolve(music_.instruments, t.parts[k].use, own, t.parts[k].instrument, Cat({t.name, ".parts[", std::to_string(k), "]"}), errors);
                std::vector<std::string> noteErrors;
                ParseNotes(t.parts[k].notes, &noteErrors);
                for (const auto& n : noteErrors) errors.push_back(Cat({t.name, ": ", n}));
            }
            // A bad chord makes Load return false, yet the track can still be rendered, with C
            // major in those bars.
            for (const auto& c : t.chords) {
                int root;
                std::vector<int> iv;
                if (!ParseChord(c, root, iv)) errors.push_back(Cat({t.name, ": bad chord \"", c, "\""}));
            }
        }
    }
    effectNames_.clear();
    musicNames_.clear();
    for (const auto& e : effects_.effects) effectNames_.push_back(e.name);
    for (const auto& t : music_.tracks) musicNames_.push_back(t.name);
    {
        std::lock_guard lock(mutex_);
        // Cached sounds belong to the previous descriptions, so they are dropped and rendered anew
        // on request.
        cache_.clear();
    }
    for (const auto& e : errors) Debug::LogError(Cat({"audio: ", e}));
    // Appends, so messages the caller collected earlier are kept.
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    return errors.empty();
}

bool SoundLibrary::IsMusic(std::string_view name) const {
    return std::find(musicNames_.begin(), musicNames_.end(), name) != musicNames_.end();
}

// Searches effects before tracks, so a name used in both gives the effect. It reads descriptions
// and writes no member, which lets BuildAll's workers call it at the same time without the lock.
std::unique_ptr<SoundLibrary::Entry> SoundLibrary::Render(const std::string& name) const {
    for (const auto& e : effects_.effects) {
        if (e.name == name) {
            auto entry = std::make_unique<Entry>();
            entry->sound = ToSound(RenderEffect(e));
            entry->wav = EncodeWav(entry->sound);
            return entry;
        }
    }
    for (const auto& t : music_.tracks) {
        if (t.name == name) {
            auto entry = std::make_unique<Entry>();
            entry->sound = ToSound(RenderTrack(t, music_.instruments));
            entry->wav = EncodeWav(entry->sound);
            return entry;
        }
    }
    return nullptr;
}

// Looks in the cache, renders on a miss, then stores the result. The lock is released while
// rendering, as that is the slow part. Unknown names are not cached and are searched for again on
// each call.
const SoundLibrary::Entry* SoundLibrary::Find(std::string_view name) {
    std::string key(name);
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    }
    auto entry = Render(key);
    if (!entry) return nullptr;
    std::lock_guard lock(mutex_);
    // emplace keeps an entry that is already there, so the stored one is returned, not the one
    // just made. Entries sit behind unique_ptr, so their addresses survive a rehash of the map.
    auto [it, inserted] = cache_.emplace(key, std::move(entry));
    return it->second.get();
}

const Sound* SoundLibrary::Get(std::string_view name) {
    const Entry* e = Find(name);
    return e ? &e->sound : nullptr;
}

const std::vector<uint8_t>* SoundLibrary::Wav(std::string_view name) {
    const Entry* e = Find(name);
    return e ? &e->wav : nullptr;
}

// Renders the names not yet cached and returns how many there were; a second call straight after
// finds nothing to do and returns 0.
size_t SoundLibrary::BuildAll(int threads) {
    std::vector<std::string> todo = musicNames_;  // the long ones first
    todo.insert(todo.end(), effectNames_.begin(), effectNames_.end());
    {
        std::lock_guard lock(mutex_);
        todo.erase(std::remove_if(todo.begin(), todo.end(), [this](const std::string& n) { return cache_.count(n) != 0; }), todo.end());
    }
    // Each fetch of the counter hands out a different index, so no two workers take the same item
    // and a slow one does not hold up the rest.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < todo.size(); i = next++) {
            auto entry = Render(todo[i]);
            // Taken after rendering, so workers wait for each other just while storing.
            std::lock_guard lock(mutex_);
            cache_.emplace(todo[i], std::move(entry));
        }
    };
    std::vector<std::thread> pool;
    // hardware_concurrency may report 0, which the clamp turns into 1.
    int n = threads > 0 ? threads : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    // Starts at 1 because the calling thread works too: n = 4 creates 3 threads.
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return todo.size();
}

}  // namespace audio
