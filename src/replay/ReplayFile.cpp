/*
 * Packs a replay into bytes and reads it back. A file is a fixed header and a deflated body:
 * settings, data files, events and digests in that order, without field names, so the writing and
 * reading calls have to match one for one. EventStream::Add encodes each event as it comes, Encode
 * puts those bytes into the body, and ReadEvents is the counterpart of Add. Decode checks the
 * header before it unpacks, and a failed check ends in a refusal text instead of a partial replay.
 */
#include "replay/ReplayFile.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include <zlib.h>

#include "base/Deflate.h"

namespace replay {

namespace {

constexpr std::string_view MAGIC{"VRNREPLY", 8};
// 32 bytes in all: format at 8, raw size at 12, packed size at 20, check sum at 28, the offsets
// Decode reads from.
constexpr size_t HEADER_SIZE = 8 + 4 + 8 + 8 + 4;  // magic, format, raw size, packed size, CRC-32
// Decode holds the header's raw size against this before it unpacks anything.
constexpr uint64_t MAX_RAW_SIZE = uint64_t{1} << 30;

// Appends values to its own buffer or to a string the caller gives, which has to outlive it. Do
// not copy one that uses its own buffer: out_ is a reference, so the copy would still write into
// the first one's.
class Writer {
public:
    Writer() : out_(own_) {}
    explicit Writer(std::string& out) : out_(out) {}
    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            U8(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        U8(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negative
    // differences stay one byte long.
    void Int(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
    void Fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void F32(float v) { Fixed(std::bit_cast<uint32_t>(v), 4); }
    void F64(double v) { Fixed(std::bit_cast<uint64_t>(v), 8); }
    void Str(std::string_view s) {
        Var(s.size());
        out_.append(s);
    }
    std::string& out() { return out_; }

private:
    std::string own_;
    std::string& out_;
};

/// Reads what Writer wrote; past the end every read returns 0 and `ok` turns false.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    bool ok() const { return ok_; }
    uint8_t U8() {
        if (pos_ >= in_.size()) {
            ok_ = false;
            return 0;
        }
        return static_cast<uint8_t>(in_[pos_++]);
    }
    uint64_t Var() {
        uint64_t v = 0;
        // Ten bytes at most; a longer run is refused. Past the end U8 gives 0, whose clear top bit
        // ends the loop.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = U8();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        ok_ = false;
        return 0;
    }
    int64_t Int() {
        const uint64_t v = Var();
        // Undoes Writer::Int in unsigned arithmetic: 3 gives 1 with all bits flipped, which is -2.
        return static_cast<int64_t>((v >> 1) ^ (~(v & 1) + 1));
    }
    uint64_t Fixed(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
        return v;
    }
    float F32() { return std::bit_cast<float>(static_cast<uint32_t>(Fixed(4))); }
    double F64() { return std::bit_cast<double>(Fixed(8)); }
    std::string Str() {
        const uint64_t n = Var();
        // Compared with the bytes left, because pos_ + n could wrap around for a huge n.
        if (!ok_ || n > in_.size() - pos_) {
            ok_ = false;
            return {};
        }
        std::string s(in_.substr(pos_, n));
        pos_ += n;
        return s;
    }
    /// A count of items each at least one byte long.
    uint64_t Count() {
        const uint64_t n = Var();
        // Bounds the count before ReadEvents reserves by it; the 0 on failure keeps the callers'
        // loops from running.
        if (n > in_.size() - pos_) ok_ = false;
        return ok_ ? n : 0;
    }
    bool AtEnd() const { return pos_ == in_.size(); }

private:
    std::string_view in_;
    size_t pos_ = 0;
    bool ok_ = true;
};

void WriteInput(Writer& w, const engine::InputEvent& e) {
    // Same order and widths as in ReadInput; a field added to one has to be added to the other.
    w.U8(static_cast<uint8_t>(e.kind));
    w.Int(e.finger);
    w.U8(static_cast<uint8_t>(e.phase));
    w.F32(e.position.x);
    w.F32(e.position.y);
    w.U8(e.down ? 1 : 0);
    w.Var(static_cast<uint64_t>(e.key));
    w.Str(e.text);
}

engine::InputEvent ReadInput(Reader& r) {
    engine::InputEvent e;
    e.kind = static_cast<engine::InputEvent::Kind>(r.U8());
    e.finger = static_cast<int>(r.Int());
    e.phase = static_cast<engine::TouchPhase>(r.U8());
    e.position.x = r.F32();
    e.position.y = r.F32();
    e.down = r.U8() != 0;
    e.key = static_cast<engine::KeyCode>(r.Var());
    e.text = r.Str();
    return e;
}

// A step that is a whole number of microseconds (a real-time frame) is written as that number.
void WriteStep(Writer& w, double step) {
    const double micros = step * 1e6;
    const auto whole = static_cast<int64_t>(micros);
    // The short form is used only if dividing by 1e6 gives back the very same double, since
    // ReadStep does just that. A step of 0.25 s is stored as 250000; 1/60 s is no whole number of
    // microseconds and goes out as a full double.
    if (micros >= 0 && micros < 1e12 && static_cast<double>(whole) == micros &&
        static_cast<double>(whole) / 1e6 == step) {
        w.U8(1);
        w.Var(static_cast<uint64_t>(whole));
    } else {
        w.U8(0);
        w.F64(step);
    }
}

double ReadStep(Reader& r) {
    if (r.U8() == 1) return static_cast<double>(r.Var()) / 1e6;
    return r.F64();
}

bool ReadEvents(Reader& r, std::vector<Event>& events) {
    const uint64_t count = r.Count();
    events.reserve(count);
    // Running sums that undo the differences EventStream::Add writes: stored 10, 0, 3 reads as
    // frames 10, 10, 13.
    int64_t frame = 0, micros = 0;
    int64_t offset = 0;
    for (uint64_t i = 0; i < count && r.ok(); ++i) {
        Event e;
        frame += r.Int();
        e.frame = frame;
        const uint8_t kind = r.U8();
        // Refuses 0, which a read past the end also gives, and anything above Screen; a kind
        // numbered higher needs this bound moved.
        if (kind < 1 || kind > static_cast<uint8_t>(Event::Kind::Screen)) return false;
        e.kind = static_cast<Event::Kind>(kind);
        switch (e.kind) {
            case Event::Kind::Input: {
                e.flag = r.U8() != 0;
                const uint64_t n = r.Count();
                for (uint64_t k = 0; k < n && r.ok(); ++k) e.input.push_back(ReadInput(r));
                break;
            }
            case Event::Kind::Pause:
            case Event::Kind::Ad: e.flag = r.U8() != 0; break;
            case Event::Kind::Http:
                e.seq = static_cast<uint32_t>(r.Var());
                e.status = r.Int();
                e.flag = r.U8() != 0;
                e.error = r.Str();
                e.body = r.Str();
                break;
            case Event::Kind::Clock:
                micros += r.Int();
                offset += r.Int();
                e.micros = micros;
                e.offset = static_cast<int32_t>(offset);
                break;
            case Event::Kind::Reach: e.value = static_cast<int32_t>(r.Int()); break;
            case Event::Kind::Step: e.step = ReadStep(r); break;
            case Event::Kind::Screen:
                e.flag = r.U8() != 0;
                e.value = static_cast<int32_t>(r.Int());
                e.height = static_cast<int32_t>(r.Int());
                break;
        }
        events.push_back(std::move(e));
    }
    return r.ok();
}

void PutLE(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

uint64_t GetLE(std::string_view in, size_t at, int bytes) {
    uint64_t v = 0;
    // The inner cast comes first because char may be signed, and 0x80 would then widen with all
    // its upper bits set. There is no bounds check here: Decode makes sure of the whole header
    // before it calls.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
    return v;
}

std::string Hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

}  // namespace

// Only the encoded bytes and the last values are kept, not the events themselves. The fields of
// each kind have to follow the order ReadEvents takes them in.
void EventStream::Add(const Event& e) {
    Writer w(bytes_);
    count_ += 1;
    w.Int(e.frame - frame_);
    frame_ = e.frame;
    w.U8(static_cast<uint8_t>(e.kind));
    switch (e.kind) {
        case Event::Kind::Input:
            w.U8(e.flag ? 1 : 0);
            w.Var(e.input.size());
            for (const auto& in : e.input) WriteInput(w, in);
            break;
        case Event::Kind::Pause:
        case Event::Kind::Ad: w.U8(e.flag ? 1 : 0); break;
        case Event::Kind::Http:
            w.Var(e.seq);
            w.Int(e.status);
            w.U8(e.flag ? 1 : 0);
            w.Str(e.error);
            w.Str(e.body);
            break;
        case Event::Kind::Clock:
            w.Int(e.micros - micros_);
            // Widened first, as the difference of two 32-bit offsets may not fit in 32 bits.
            w.Int(int64_t{e.offset} - offset_);
            micros_ = e.micros;
            offset_ = e.offset;
            break;
        case Event::Kind::Reach: w.Int(e.value); break;
        case Event::Kind::Step: WriteStep(w, e.step); break;
        case Event::Kind::Screen:
            w.U8(e.flag ? 1 : 0);
            w.Int(e.value);
            w.Int(e.height);
            break;
    }
}

std::string LevelDigest::Text() const {
    return "frame " + std::to_string(frame) + " level " + std::to_string(level) + (cleared ? " cleared" : " lost") +
           " coins " + std::to_string(coins) + " board " + Hex(board) + " monsters " + std::to_string(monsterCount) +
           "/" + Hex(monsters);
}

// Called on the playback's digest with the recorded one as argument; an empty result means they
// agree. Coins of 120 against 100 read as "coins 120, recorded 100".
std::string LevelDigest::Difference(const LevelDigest& recorded) const {
    std::string out;
    auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
    auto number = [&](const char* what, int64_t now, int64_t then) {
        if (now != then) add(std::string(what) + " " + std::to_string(now) + ", recorded " + std::to_string(then));
    };
    number("frame", frame, recorded.frame);
    number("level", level, recorded.level);
    if (cleared != recorded.cleared) add(std::string(cleared ? "cleared" : "lost") + ", recorded " +
                                          (recorded.cleared ? "cleared" : "lost"));
    number("coins", coins, recorded.coins);
    if (board != recorded.board) add("board differs");
    number("monsters", monsterCount, recorded.monsterCount);
    // Compared only when the counts agree; a different count has already been reported.
    if (monsterCount == recorded.monsterCount && monsters != recorded.monsters) add("monsters differ");
    return out;
}

std::string Encode(const Replay& r) {
    EventStream events;
    for (const Event& e : r.events) events.Add(e);
    return Encode(r, events);
}

// Takes the events from the stream and leaves r.events unread, as the recorder holds its events
// only in the stream. Decode reads the fields in this same order.
std::string Encode(const Replay& r, const EventStream& events) {
    Writer w;
    w.Str(r.build);
    w.Int(r.design);
    w.Var(r.seed);
    w.F64(r.fixedStep);
    w.Str(r.server);
    w.Str(r.cdn);
    w.U8(r.dev ? 1 : 0);
    w.Int(r.watchFrom);
    w.Int(r.frames);
    w.Var(r.files.size());
    for (const DataFile& f : r.files) {
        w.Str(f.name);
        w.Str(f.bytes);
    }
    // The count goes first because the stream's bytes carry no length or end mark.
    w.Var(events.count());
    w.out() += events.bytes();
    w.Var(r.digests.size());
    for (const LevelDigest& d : r.digests) {
        w.Int(d.frame);
        w.Int(d.level);
        w.U8(d.cleared ? 1 : 0);
        w.Int(d.coins);
        w.Fixed(d.board, 8);
        w.Int(d.monsterCount);
        w.Fixed(d.monsters, 8);
    }
    const std::string& raw = w.out();
    const std::string packed = base::DeflateRaw(raw);
    std::string out(MAGIC);
    PutLE(out, FORMAT_VERSION, 4);
    PutLE(out, raw.size(), 8);
    PutLE(out, packed.size(), 8);
    // Taken over the packed bytes, so that Decode can check it before unpacking.
    PutLE(out, crc32(0L, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())), 4);
    out += packed;
    return out;
}

Decoded Decode(std::string_view bytes) {
    Decoded d;
    // Compares only as many bytes as there are: a file cut to its first three bytes goes on to be
    // called truncated, while an empty one is no replay.
    const size_t head = std::min(bytes.size(), MAGIC.size());
    if (bytes.substr(0, head) != MAGIC.substr(0, head) || bytes.empty()) {
        d.refusal = "not a replay file (it does not start as one)";
        return d;
    }
    if (bytes.size() < HEADER_SIZE) {
        d.refusal = "truncated replay: the file ends inside its header";
        return d;
    }
    const auto format = static_cast<uint32_t>(GetLE(bytes, 8, 4));
    // Settled before the sizes and the check sum, so a newer file is named as such and not as
    // damaged.
    if (format > FORMAT_VERSION) {
        d.refusal = "replay of a newer format (version " + std::to_string(format) + "; this build reads up to " +
                    std::to_string(FORMAT_VERSION) + ")";
        return d;
    }
    if (format == 0) {
        d.refusal = "not a replay file (format version 0)";
        return d;
    }
    const uint64_t rawSize = GetLE(bytes, 12, 8);
    const uint64_t packedSize = GetLE(bytes, 20, 8);
    const auto crc = static_cast<uint32_t>(GetLE(bytes, 28, 4));
    const std::string_view packed = bytes.substr(HEADER_SIZE);
    // A short file is told apart from a damaged one here; further down it would only show as a
    // wrong check sum.
    if (packed.size() < packedSize) {
        d.refusal = "truncated replay: " + std::to_string(packed.size()) + " of " + std::to_string(packedSize) +
                    " bytes of events";
        return d;
    }
    if (packed.size() > packedSize || rawSize > MAX_RAW_SIZE ||
        crc32(0L, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())) != crc) {
        d.refusal = "damaged replay: its check sum does not match";
        return d;
    }
    const std::optional<std::string> raw = base::InflateRaw(packed);
    if (!raw || raw->size() != rawSize) {
        d.refusal = "damaged replay: its events do not unpack";
        return d;
    }
    Reader r(*raw);
    // Filled apart from the result, which receives it only after the last check.
    Replay out;
    out.build = r.Str();
    out.design = static_cast<int32_t>(r.Int());
    out.seed = static_cast<uint32_t>(r.Var());
    out.fixedStep = r.F64();
    out.server = r.Str();
    out.cdn = r.Str();
    out.dev = r.U8() != 0;
    out.watchFrom = r.Int();
    out.frames = r.Int();
    const uint64_t files = r.Count();
    for (uint64_t i = 0; i < files && r.ok(); ++i) {
        DataFile f;
        f.name = r.Str();
        f.bytes = r.Str();
        out.files.push_back(std::move(f));
    }
    bool ok = r.ok() && ReadEvents(r, out.events);
    const uint64_t digests = ok ? r.Count() : 0;
    for (uint64_t i = 0; i < digests && r.ok(); ++i) {
        LevelDigest g;
        g.frame = r.Int();
        g.level = static_cast<int32_t>(r.Int());
        g.cleared = r.U8() != 0;
        g.coins = r.Int();
        g.board = r.Fixed(8);
        g.monsterCount = static_cast<int32_t>(r.Int());
        g.monsters = r.Fixed(8);
        out.digests.push_back(g);
    }
    // Bytes left over mean the body does not have the layout read here, so they refuse the file as
    // well.
    if (!ok || !r.ok() || !r.AtEnd()) {
        d.refusal = "damaged replay: its events do not read";
        return d;
    }
    d.replay = std::move(out);
    return d;
}

}  // namespace replay
