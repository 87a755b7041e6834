/*
 * Turns the art descriptions, and a design document if there is one, into named pictures that are
 * drawn when first needed. Load reads the JSON, settles which heroes, monsters and lands exist,
 * and has RegisterAll pair each picture name with a builder closure; no image is drawn at that
 * point. Get runs one builder and caches the image, while BuildAll draws whatever is still missing
 * on several threads. Both share cache_, guarded by cacheMutex_. The name and builder tables have
 * no lock of their own, so Load has to finish before pictures are asked for.
 */
#include "services/art/ArtLibrary.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/Debug.h"
#include "base/Json.h"
#include "design/ServerSpecData.h"
#include "services/art/Bodies.h"
#include "services/art/Canvas.h"
#include "services/art/Effects.h"
#include "services/art/Scenery.h"
#include "services/art/StrokeFont.h"
#include "services/art/VectorSprite.h"

// PaintDesc: "#rrggbb" is shorthand for {"color": "#rrggbb"}.
bool base::JsonCodec<art::PaintDesc>::Read(const base::JsonView& v, art::PaintDesc& out, base::JsonReadContext& ctx,
                                           const base::FieldOptions&) {
    // The text form resets the whole paint first, so gradient stops already in `out` cannot
    // survive beside the new flat colour.
    if (v.IsString()) {
        out = {};
        out.color.assign(v.GetString());
        return true;
    }
    if (!v.IsObject()) {
        ctx.Error("expected a colour text or a gradient object");
        return false;
    }
    base::detail::JsonReadVisitor visitor(v, ctx);
    out.Reflect(visitor);
    return visitor.Ok();
}

void base::JsonCodec<art::PaintDesc>::Write(base::JsonWriter& w, const art::PaintDesc& p, const base::FieldOptions&) {
    // The flat colour takes precedence: a paint holding both a colour and stops is written as the
    // bare text, without its stops.
    if (!p.color.empty()) {
        w.String(p.color.data(), static_cast<rapidjson::SizeType>(p.color.size()));
        return;
    }
    w.StartObject();
    base::detail::JsonWriteVisitor visitor(w);
    // Reflect is a single non-const template serving both reading and writing, hence the cast.
    const_cast<art::PaintDesc&>(p).Reflect(visitor);
    w.EndObject();
}

// Built in ServerSpecData.cpp (the whole design document's reader is large).
extern template bool base::FromJsonValue<ServerSpecData>(const base::JsonView&, ServerSpecData&, base::JsonErrors*,
                                                         std::string);

namespace art {

namespace {

// Frame size and drawing unit handed to BodyFrame as a pair. A boss frame is twice a monster's
// (256 against 128) and its unit nearly so (1.75 against 0.92), so changing one of a pair alters
// how the body fills its frame.
constexpr int kSoldierFrame = 128;
constexpr float kSoldierUnit = 0.86f;
constexpr int kHeroFrame = 160;
constexpr float kHeroUnit = 0.92f;
constexpr int kMonsterFrame = 128;
constexpr float kMonsterUnit = 0.92f;
constexpr int kBossFrame = 256;
constexpr float kBossUnit = 1.75f;

// Heroes and soldiers get no walk or die frames; asking Frames for those clips gives an empty
// list.
const Clip kFighterClips[] = {Clip::Idle, Clip::Attack};
const Clip kMonsterClips[] = {Clip::Idle, Clip::Walk, Clip::Attack, Clip::Die};

// Pads to three digits: 7 becomes "S_007". The longest int, with its sign, still fits the buffer.
std::string SoldierKey(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "S_%03d", id);
    return buf;
}

// Leaves `out` untouched when the file cannot be opened. An empty file counts as read, with empty
// text.
bool ReadText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Adds its problems to `errors`, labelled with the path. An unreadable file leaves `out` as it
// was, so callers may ignore the result and carry on with what they have.
template <class T>
bool LoadFile(const std::string& path, T& out, std::vector<std::string>& errors) {
    std::string text;
    if (!ReadText(path, text)) {
        errors.push_back(path + ": cannot read");
        return false;
    }
    base::JsonErrors je;
    if (!base::FromJson(text, out, &je, path)) {
        for (const auto& e : je) errors.push_back(e.ToString());
        return false;
    }
    return true;
}

}  // namespace

ArtLibrary::ArtLibrary() = default;
ArtLibrary::~ArtLibrary() = default;

// Does not stop at the first problem: it registers what it could read, logs every error and
// returns true only if there were none. Calling it again destroys the cached images, and with them
// every pointer Get or Frames has handed out.
bool ArtLibrary::Load(const std::string& artDir, const std::string& designDoc, std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    LoadFile(artDir + "/soldiers.json", soldiers_, errors);
    LoadFile(artDir + "/heroes.json", heroes_, errors);
    LoadFile(artDir + "/monsters.json", monsters_, errors);
    LoadFile(artDir + "/backgrounds.json", backgrounds_, errors);
    LoadFile(artDir + "/effects.json", effects_, errors);
    vectors_.sprites.clear();
    // Each file is parsed into its own `part`, so one that fails adds none of its sprites to the
    // shared list.
    for (const char* file : {"icons.json", "ui.json", "projectiles.json"}) {
        VectorFile part;
        if (LoadFile(artDir + "/" + file, part, errors)) {
            vectors_.sprites.insert(vectors_.sprites.end(), part.sprites.begin(), part.sprites.end());
        }
    }

    heroById_.clear();
    monsterById_.clear();
    // For a repeated id the last description wins.
    for (const auto& h : heroes_.heroes) heroById_[h.id] = h;
    for (const auto& m : monsters_.monsters) monsterById_[m.id] = m;
    heroIds_.clear();
    monsterIds_.clear();
    episodeIds_.clear();

    // The design document decides which heroes, monsters and lands exist, and the fields that change
    // a look (a hero's grade, nation, type, attack and skill; a monster's boss flag).
    ServerSpecData spec;
    std::string text;
    // A document that cannot be opened is treated like none given, without an error. One that
    // opens but does not parse is reported, and the rosters of the description files are used
    // instead.
    bool haveDoc = !designDoc.empty() && ReadText(designDoc, text);
    if (haveDoc) {
        base::JsonErrors je;
        if (!base::FromJson(text, spec, &je, designDoc)) {
            for (const auto& e : je) errors.push_back(e.ToString());
            haveDoc = false;
        }
    }
    if (haveDoc) {
        for (const HeroMetaData& row : spec.Hero) {
            if (row.id <= 0) continue;
            // A described hero keeps its own weapon, headgear, hair and skin; the fields set below
            // are overwritten by the document's row.
            HeroDesc d = heroById_.count(row.id) ? heroById_[row.id] : GeneratedHero(row.id);
            d.id = row.id;
            d.grade = row.grade;
            d.nation = base::EnumName(row.nation);
            d.heroType = base::EnumName(row.hero_type);
            d.atkType = base::EnumName(row.atk_type);
            heroById_[row.id] = d;
            heroIds_.push_back(row.id);
        }
        // Has to follow the hero loop, which fills heroById_. Rows for unknown heroes are skipped,
        // and with several rows for one hero the last sets the skill type.
        for (const HeroSkillMetaData& row : spec.HeroSkill) {
            if (auto it = heroById_.find(row.hero_id); it != heroById_.end()) it->second.skillType = base::EnumName(row.type);
        }
        for (const MonsterMetaData& row : spec.Monster) {
            if (row.id <= 0) continue;
            // The document's type only reaches monsters without a description; a described one
            // keeps its own boss flag.
            if (!monsterById_.count(row.id)) {
                MonsterDesc m = GeneratedMonster(row.id, monsters_);
                m.boss = row.type == MonsterType::BOSS;
                monsterById_[row.id] = m;
            }
            monsterIds_.push_back(row.id);
        }
        for (const EpisodeMetaData& row : spec.Episode) {
            if (row.id > 0) episodeIds_.push_back(row.id);
        }
    }
    // Each list falls back on its own, so a document with heroes but no usable episode rows still
    // takes its lands from the backgrounds file.
    if (heroIds_.empty()) {
        for (const auto& h : heroes_.heroes) heroIds_.push_back(h.id);
    }
    if (monsterIds_.empty()) {
        for (const auto& m : monsters_.monsters) monsterIds_.push_back(m.id);
    }
    if (episodeIds_.empty()) {
        for (const auto& b : backgrounds_.backgrounds) episodeIds_.push_back(b.id);
    }
    // Sorting comes first because std::unique only drops neighbours: {3, 1, 3} becomes {1, 3}. The
    // order also decides which heroes the title shows and which background an undescribed episode
    // borrows.
    for (auto* ids : {&heroIds_, &monsterIds_, &episodeIds_}) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }

    // Register ignores names it already has, so the old builders must go before RegisterAll or
    // they would keep drawing the previous descriptions.
    names_.clear();
    builders_.clear();
    {
        std::lock_guard lock(cacheMutex_);
        cache_.clear();
    }
    RegisterAll();
    for (const auto& e : errors) Debug::LogError("art: " + e);
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    return errors.empty();
}

// The first builder for a name stays. That makes repeated registration of a hero or monster
// harmless and keeps names_ free of duplicates, in registration order. The name is copied into
// names_ before it is moved into the map.
void ArtLibrary::Register(std::string name, Builder builder) {
    if (builders_.count(name)) return;
    names_.push_back(name);
    builders_.emplace(std::move(name), std::move(builder));
}

// Never fails: an id without a description gets a generated hero, which is not stored.
HeroDesc ArtLibrary::HeroById(int id) const {
    auto it = heroById_.find(id);
    return it != heroById_.end() ? it->second : GeneratedHero(id);
}

MonsterDesc ArtLibrary::MonsterById(int id) const {
    auto it = monsterById_.find(id);
    return it != monsterById_.end() ? it->second : GeneratedMonster(id, monsters_);
}

// The builders capture copies of the look, nation and grade, so they can run later on a worker
// thread without reading the library's tables. A nation or grade missing from the heroes file
// leaves the struct's defaults in place.
void ArtLibrary::RegisterHero(int id) {
    const std::string key = std::to_string(id);
    BodyLook body = HeroLook(HeroById(id), heroes_);
    HeroDesc desc = HeroById(id);
    NationDesc nation;
    if (auto it = heroes_.nations.find(desc.nation); it != heroes_.nations.end()) nation = it->second;
    HeroGradeDesc grade;
    for (const auto& g : heroes_.grades) {
        if (g.grade == desc.grade) grade = g;
    }
    std::string skill = desc.skillType.empty() ? GeneratedHero(id).skillType : desc.skillType;
    Register("Hero/" + key, [body] { return FigurePicture(body, 256); });
    Register("Thumb/t_" + key, [body, nation, grade] {
        return Thumbnail(body, 128, Mix(Color::Hex(nation.main), Color::Hex(grade.card), 0.35f), Color::Hex(grade.frame));
    });
    Register("Thumb/ST_" + key, [id, skill, nation] { return SkillIcon(id, skill, nation, 96); });
    for (Clip clip : kFighterClips) {
        for (int f = 0; f < ClipFrames(clip); ++f) {
            Register("InGame/Hero/" + key + "/" + std::string(ClipName(clip)) + "_" + std::to_string(f),
                     [body, clip, f] { return BodyFrame(body, clip, f, kHeroFrame, kHeroUnit); });
        }
    }
}

void ArtLibrary::RegisterMonster(int id) {
    MonsterDesc desc = MonsterById(id);
    BodyLook body = MonsterLook(desc, monsters_);
    if (desc.boss && desc.look.weapon.empty() && body.look.weapon.empty()) body.look.weapon = "club";
    if (desc.boss && !body.boss) {
        // A boss the descriptions do not know: its kind's look, crowned, at boss size.
        body.boss = true;
        body.look.crown = true;
    }
    // Goes by body.boss, not desc.boss, so it must come after the adjustment above.
    int size = body.boss ? kBossFrame : kMonsterFrame;
    float unit = body.boss ? kBossUnit : kMonsterUnit;
    const std::string base = "InGame/Enemy/E_" + std::to_string(id) + "/";
    for (Clip clip : kMonsterClips) {
        for (int f = 0; f < ClipFrames(clip); ++f) {
            Register(base + std::string(ClipName(clip)) + "_" + std::to_string(f),
                     [body, clip, f, size, unit] { return BodyFrame(body, clip, f, size, unit); });
        }
    }
}

// Only creates closures, so it is cheap however many pictures there are. Since Register keeps the
// first of two equal names, the order here also settles clashes.
void ArtLibrary::RegisterAll() {
    for (const auto& s : soldiers_.soldiers) {
        BodyLook body;
        body.look = s.look;
        Color card = Color::Hex(s.card);
        Register("Soldier/" + SoldierKey(s.id), [body] { return FigurePicture(body, 160); });
        Register("Thumb/" + SoldierKey(s.id), [body, card] { return Thumbnail(body, 128, card, card.Shade(0.4f)); });
    }
    // Pictures first (the ImageManager sheets), battle frames after, in the order the header lists.
    for (int id : heroIds_) RegisterHero(id);
    // These three marks are registered even if the heroes file lacks the nation; the default
    // colours then apply.
    for (const char* n : {"W", "C", "O"}) {
        NationDesc nation;
        if (auto it = heroes_.nations.find(n); it != heroes_.nations.end()) nation = it->second;
        Register(std::string("Nation/") + n, [nation] { return NationMark(nation, 64); });
    }
    for (const auto& g : heroes_.grades) {
        Register("CardBg/" + std::to_string(g.grade), [g] { return CardBackground(g, 200, 260); });
    }
    for (const auto& s : soldiers_.soldiers) {
        BodyLook body;
        body.look = s.look;
        for (Clip clip : kFighterClips) {
            for (int f = 0; f < ClipFrames(clip); ++f) {
                Register("InGame/Soldier/" + SoldierKey(s.id) + "/" + std::string(ClipName(clip)) + "_" + std::to_string(f),
                         [body, clip, f] { return BodyFrame(body, clip, f, kSoldierFrame, kSoldierUnit); });
            }
        }
    }
    for (int id : monsterIds_) RegisterMonster(id);
    for (size_t i = 0; i < episodeIds_.size(); ++i) {
        int ep = episodeIds_[i];
        const auto& list = backgrounds_.backgrounds;
        if (list.empty()) break;
        auto it = std::find_if(list.begin(), list.end(), [ep](const BackgroundDesc& b) { return b.id == ep; });
        // An episode without its own background borrows one by position: with 3 backgrounds, the
        // episode at index 4 takes entry 4 % 3 = 1. The copy then carries the episode's id.
        BackgroundDesc desc = it != list.end() ? *it : list[i % list.size()];
        desc.id = ep;
        int w = backgrounds_.width, h = backgrounds_.height;
        Register("InGame/Background/E_" + std::to_string(ep), [desc, w, h] { return Background(desc, w, h); });
    }
    for (const auto& e : effects_.effects) {
        for (int f = 0; f < e.frames; ++f) {
            // The names have the shape Frames expects, so an effect can be fetched with body
            // "InGame/Effect" and the effect's name as clip.
            Register("InGame/Effect/" + e.name + "_" + std::to_string(f), [e, f] { return EffectFrame(e, f); });
        }
    }
    Register("InGame/Fence", [] { return Fence(720, 150, false); });
    Register("InGame/Fence_damaged", [] { return Fence(720, 150, true); });
    Register("InGame/Tower", [] { return Tower(140, 220); });
    for (const auto& sprite : vectors_.sprites) {
        Register(sprite.name, [sprite] { return RenderVector(sprite, sprite.colors); });
        for (const auto& v : sprite.variants) {
            // Starts from the sprite's colours, so a variant need only list the keys it changes.
            auto colors = sprite.colors;
            for (const auto& [k, c] : v.colors) colors[k] = c;
            Register(sprite.name + "_" + v.name, [sprite, colors] { return RenderVector(sprite, colors); });
        }
    }
    // The one builder that captures `this`: it reads the hero list and descriptions when it runs,
    // so those must not change while pictures are being built.
    Register("Title/title", [this] { return BuildTitle(); });
}

// Lets Get serve ids on no list by registering all pictures of that hero or monster. True means
// the id was accepted, not that this exact name now exists, so Get has to look again.
bool ArtLibrary::TryRegisterFromName(std::string_view name) {
    auto idAfter = [&](std::string_view prefix, int& id) {
        if (name.substr(0, prefix.size()) != prefix) return false;
        std::string_view rest = name.substr(prefix.size());
        // Digits must run to the end of the name or to a '/': "InGame/Hero/101/..." gives 101,
        // "Hero/101x" is refused. An overflowing number or no digits sets `ec`. The end test comes
        // before `*end` because a string_view may have nothing readable past its end.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        return ec == std::errc() && id > 0 && (end == rest.data() + rest.size() || *end == '/');
    };
    int id = 0;
    if (idAfter("Hero/", id) || idAfter("Thumb/t_", id) || idAfter("Thumb/ST_", id) || idAfter("InGame/Hero/", id)) {
        if (id < 100) return false;  // below 100 are soldiers, which are all described
        RegisterHero(id);
        return true;
    }
    if (idAfter("InGame/Enemy/E_", id)) {
        RegisterMonster(id);
        return true;
    }
    return false;
}

// Returns null for a name that cannot be built. The pointer belongs to the cache and stays valid
// until the next Load or the library's destruction.
const Image* ArtLibrary::Get(std::string_view name) {
    std::string key(name);
    {
        std::lock_guard lock(cacheMutex_);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second.get();
    }
    auto b = builders_.find(key);
    if (b == builders_.end()) {
        if (!TryRegisterFromName(name)) return nullptr;
        b = builders_.find(key);
        if (b == builders_.end()) return nullptr;
    }
    // Drawn outside the lock so a slow picture does not hold up other lookups. If another thread
    // stored the same name meanwhile, emplace keeps that image and this one is dropped, so callers
    // all get the same pointer.
    auto img = std::make_unique<Image>(b->second());
    std::lock_guard lock(cacheMutex_);
    auto [it, inserted] = cache_.emplace(key, std::move(img));
    return it->second.get();
}

// Counts up from 0 until a number has no picture, so frames must be numbered without gaps.
std::vector<const Image*> ArtLibrary::Frames(std::string_view body, std::string_view clip) {
    std::vector<const Image*> out;
    for (int f = 0;; ++f) {
        std::string name = std::string(body) + "/" + std::string(clip) + "_" + std::to_string(f);
        const Image* img = Get(name);
        if (!img) break;
        out.push_back(img);
    }
    return out;
}

// Returns how many pictures were missing at the start. Nothing may be registered while it runs,
// since the workers read builders_ without a lock.
size_t ArtLibrary::BuildAll(int threads) {
    std::vector<std::string> todo;
    {
        std::lock_guard lock(cacheMutex_);
        for (const auto& n : names_) {
            if (!cache_.count(n)) todo.push_back(n);
        }
    }
    // Largest first so the workers finish together.
    std::stable_sort(todo.begin(), todo.end(), [](const std::string& a, const std::string& b) {
        auto weight = [](const std::string& n) { return n.rfind("InGame/Background", 0) == 0 || n == "Title/title" ? 1 : 0; };
        return weight(a) > weight(b);
    });
    // Each increment hands an index to exactly one worker. With 3 pictures and 2 threads, they
    // take 0 and 1, the first to finish takes 2, and both stop on reading 3 or more.
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < todo.size(); i = next++) {
            auto img = std::make_unique<Image>(builders_.at(todo[i])());
            std::lock_guard lock(cacheMutex_);
            cache_.emplace(todo[i], std::move(img));
        }
    };
    // hardware_concurrency may return 0 when unknown, which the clamp raises to 1. The cap of 8
    // does not apply to a count the caller gives.
    int n = threads > 0 ? threads : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too; n = 1 creates no thread.
    for (int t = 1; t < n; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return todo.size();
}

Image ArtLibrary::BuildTitle() {
    const int w = 720, h = 1280;
    Canvas c(w, h);
    BackgroundDesc scene;
    // The last background with a castle wins; without one the plain defaults are painted.
    for (const auto& b : backgrounds_.backgrounds) {
        if (b.castle) scene = b;
    }
    scene.props.clear();
    scene.horizon = 0.42f;
    scene.id = 1;
    PaintBackground(c, scene);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Warm light from the castle gate, then the fence and the defenders in front.
    c.Glow(c.Ellipse({fw / 2, fh * 0.42f}, fw * 0.3f, 40), 160, Color::Hex("#ffb050").WithAlpha(0.35f));
    auto boss = MonsterLook(MonsterById(31005), monsters_);
    boss.boss = true;
    Image bossImg = BodyFrame(boss, Clip::Idle, 0, 256, 1.7f);
    // Centres the enlarged picture: 256 * 1.3 is about 333 pixels wide, so it starts 166 left of
    // the middle. It is drawn before the fence, which therefore covers whatever overlaps.
    c.Blit(bossImg, fw * 0.5f - 128 * 1.3f, fh * 0.43f - 256 * 1.3f * 0.9f + 20, 1.3f, 0.92f);
    Image fence = Fence(w, 150, false);
    c.Blit(fence, 0, fh * 0.62f - 150);
    std::vector<int> heroes;
    // Takes the first three heroes of grade 5 or more in id order; the second loop fills free
    // places with others, skipping those already chosen.
    for (int id : heroIds_) {
        if (HeroById(id).grade >= 5 && heroes.size() < 3) heroes.push_back(id);
    }
    for (int id : heroIds_) {
        if (heroes.size() < 3 && std::find(heroes.begin(), heroes.end(), id) == heroes.end()) heroes.push_back(id);
    }
    const float xs[3] = {0.5f, 0.22f, 0.78f};
    const float ys[3] = {0.8f, 0.74f, 0.74f};
    // Runs backwards so that hero 0, the large one in the middle, is drawn last and stands in
    // front. With fewer than three heroes the side places stay empty.
    for (int k = 2; k >= 0; --k) {
        if (static_cast<size_t>(k) >= heroes.size()) continue;
        Image fig = FigurePicture(HeroLook(HeroById(heroes[static_cast<size_t>(k)]), heroes_), 256);
        float scale = k == 0 ? 1.5f : 1.2f;
        c.Blit(fig, fw * xs[k] - 128 * scale, fh * ys[k] - 256 * scale * 0.75f, scale);
    }
    c.Fill(c.Box({fw / 2, fh * 0.94f}, fw + 4, fh * 0.14f, 0), c.Linear({0, fh * 0.86f}, {0, fh}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0.6f}));
    // The name, in the line font with a heavy rim and a gold fill.
    const char* title = "VARNHOLD";
    float th = 86, tw = TextWidth(title, th);
    Vec2 at{fw / 2 - tw / 2, fh * 0.1f};
    c.Glow(c.Box({fw / 2, at.y + th / 2}, tw, th, 20), 60, Color::Hex("#ffd060").WithAlpha(0.25f));
    // The shadow, 6 pixels lower, has to be drawn before the rimmed letters that cover it.
    DrawText(c, title, at + Vec2{0, 6}, th, 26, Color{0, 0, 0, 0.45f});
    DrawTextRimmed(c, title, at, th, 16, c.Linear({0, at.y}, {0, at.y + th}, Color::Hex("#fff6c0"), Color::Hex("#e09020")),
                   Color::Hex("#3a1a08"), 6);
    const char* sub = "MERGE  AND  DEFEND";
    float sh = 26;
    DrawTextRimmed(c, sub, {fw / 2 - TextWidth(sub, sh) / 2, at.y + th + 30}, sh, 5, Color::Hex("#fff8e8"), Color::Hex("#2a1a10"), 3);
    Image img = c.ToImage();
    // The title is shown as a backdrop: keep it opaque.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace art
