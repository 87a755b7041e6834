/*
 * Turns hero and monster descriptions into resolved looks, then draws those looks and the card art
 * around them. HeroLook and MonsterLook fill a BodyLook from the description, the tables and a
 * hash of the id; BodyFrame, FigurePicture and Thumbnail then pass it with a pose to DrawBody on a
 * fresh Canvas and return its image. GeneratedHero and GeneratedMonster make a description from an
 * id alone, meant for the same first stage. No state carries over between calls, so the same id
 * and tables give the same picture again. Within a picture, the order of filling, masking and
 * stroking decides what shows.
 */
#include "services/art/Bodies.h"

#include <algorithm>
#include <cmath>

#include "services/art/Canvas.h"

namespace art {

namespace {

constexpr float kPi = 3.14159265358979f;

// Goes 78 % of the way to a near-black, so an outline keeps a hint of its base colour: white gives
// a red channel of 1 + (0.08 - 1) * 0.78 = 0.28.
Color Ink(const Color& base) { return Mix(base, {0.08f, 0.06f, 0.1f, 1}, 0.78f); }

// Returns a reference into the list or to the fallback itself. HeroLook passes a temporary as
// fallback, which lives only to the end of the full expression, so the result must be copied at
// once and not bound to a reference.
template <class T>
const T& Pick(const std::vector<T>& list, uint32_t h, const T& fallback) {
    return list.empty() ? fallback : list[h % list.size()];
}

// The first entry with the grade wins. An unlisted grade gets a default-constructed description,
// static so that the returned reference outlives the call.
const HeroGradeDesc& GradeOf(const HeroFile& file, int grade) {
    static const HeroGradeDesc fallback;
    for (const auto& g : file.grades) {
        if (g.grade == grade) return g;
    }
    return fallback;
}

// Looks hold colours as text, so computed colours are written back in the form Color::Hex reads.
// Alpha is dropped, and channels are rounded and clamped: 0.5 becomes lround(127.5) = 128, written
// as 80.
std::string Hex(const Color& c) {
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    for (float v : {c.r, c.g, c.b}) {
        int n = std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
        s += digits[n / 16];
        s += digits[n % 16];
    }
    return s;
}

void DrawSymbol(Canvas& c, const std::string& kind, int variant, Vec2 at, float s, const Color& ink);

}  // namespace

HeroDesc GeneratedHero(int id) {
    // The product is unsigned and may wrap, which is well defined. The fields below read the hash
    // at different shifts so that one pick does not dictate the next; changing a shift or a list
    // length changes the generated heroes.
    uint32_t h = Hash32(static_cast<uint32_t>(id) * 2654435761u);
    HeroDesc d;
    d.id = id;
    // Id 10101 gives 101 % 100 = 1 and so grade 4, while 10203 gives block 2 and grade 5. A block
    // above 2, as in 10512, takes a hashed grade from 3 to 5.
    int block = (id / 100) % 100;  // 100xx, 101xx, 102xx group heroes by grade in the usual numbering
    d.grade = block <= 2 ? 3 + block : 3 + static_cast<int>(h % 3);
    static const char* nations[] = {"W", "C", "O"};
    static const char* types[] = {"GUNJU", "MUGWAN", "MUNGWAN", "ETC"};
    static const char* atks[] = {"MELEE", "RANGE", "MAGIC"};
    static const char* skills[] = {"ATTACK", "BUFF", "DEBUFF", "SOLDIER_UP", "SOLDIER_NEW"};
    d.nation = nations[(h >> 3) % 3];
    d.heroType = types[(h >> 7) % 4];
    d.atkType = atks[(h >> 11) % 3];
    d.skillType = skills[(h >> 15) % 5];
    return d;
}

// Works in layers: colours from the nation, size and glow from the grade, body and gear from the
// hero type, and last the weapon and headgear the description names. Later layers overwrite
// earlier ones, so the order of the blocks matters.
BodyLook HeroLook(const HeroDesc& hero, const HeroFile& file) {
    uint32_t h = Hash32(static_cast<uint32_t>(hero.id) ^ 0x5bd1e995u);
    // The draws come in a fixed order, the tunic shade first and then the cape shade if the grade
    // has a cape. A new draw placed before them would recolour existing heroes.
    Rng rng(h);
    // An unknown nation leaves the default-constructed description in place, so the figure is
    // still drawn.
    NationDesc nation;
    if (auto it = file.nations.find(hero.nation); it != file.nations.end()) nation = it->second;
    const HeroGradeDesc& grade = GradeOf(file, hero.grade);
    Color main = Color::Hex(nation.main);
    // Per-id shift so two heroes of one nation never share the exact tunic.
    Color tunic = main.Shade(rng.Uniform(-0.25f, 0.2f));

    BodyLook out;
    FigureDesc& f = out.look;
    // The description's own value wins over the hashed pick. Pools are indexed by modulo, so
    // adding or removing an entry reshuffles the heroes that rely on them.
    f.skin = !hero.skin.empty() ? hero.skin : Pick(file.skins, h >> 2, std::string("#f2c9a0"));
    f.hair = !hero.hair.empty() ? hero.hair : Pick(file.hairs, h >> 6, std::string("#5a3a22"));
    // Repeated entries act as weights: short and long each take two slots of six, spiky and bun
    // one each.
    static const std::vector<std::string> styles{"short", "long", "spiky", "bun", "short", "long"};
    f.hairStyle = styles[(h >> 9) % styles.size()];
    f.tunic = Hex(tunic);
    f.trim = nation.accent;
    f.pants = nation.dark;
    f.boots = "#3a2a22";
    f.metal = nation.metal;
    f.headColor = Hex(Mix(Color::Hex(nation.dark), tunic, 0.5f));
    f.plume = nation.accent;
    f.weaponAccent = nation.metal;
    f.weaponColor = "#6a4424";
    f.scale = grade.scale;
    f.glow = grade.glow;
    if (grade.cape) f.cape = Hex(Color::Hex(nation.dark).Shade(0.1f * static_cast<float>(rng.Int(0, 3))));
    static const std::vector<std::string> faces{"plain", "plain", "beard", "moustache", "fierce"};
    f.face = faces[(h >> 13) % faces.size()];

    const std::string& t = hero.heroType;
    const std::string& a = hero.atkType;
    // The top 15 bits are kept for the picks that depend on the type. With v = 10 a melee MUGWAN
    // gets helms[10 % 5], "great", and arms[(10 >> 3) % 3], "axe", hence no shield.
    uint32_t v = h >> 17;
    if (t == "GUNJU") {
        f.body = v % 2 ? "armour" : "tunic";
        f.headgear = "crown";
        // Replaces whatever the grade decided above, so this type wears a cape at any grade.
        f.cape = Hex(Color::Hex(nation.dark));
        f.weapon = a == "MAGIC" ? "sceptre" : (a == "RANGE" ? "longbow" : "sword");
        f.weaponAccent = "#f0c850";
        f.shield = a == "MELEE" && v % 3 == 0;
    } else if (t == "MUGWAN") {
        f.body = "armour";
        static const std::vector<std::string> helms{"great", "plumed", "sallet", "winged", "horns"};
        f.headgear = helms[v % helms.size()];
        if (a == "MELEE") {
            static const std::vector<std::string> arms{"sword", "axe", "spear"};
            f.weapon = arms[(v >> 3) % arms.size()];
            // Among these three arms only the sword leaves room for a shield.
            f.shield = f.weapon == "sword";
        } else {
            f.weapon = a == "RANGE" ? ((v >> 3) % 2 ? "heavycrossbow" : "longbow") : "orbstaff";
        }
        f.face = (v >> 5) % 2 ? "fierce" : f.face;
        f.bulk = 1.1f;
    } else if (t == "MUNGWAN") {
        f.body = "robe";
        f.headgear = a == "MAGIC" ? "wizard" : ((v % 2) ? "cap" : "none");
        f.weapon = a == "MAGIC" ? ((v >> 2) % 2 ? "orbstaff" : "staff") : (a == "RANGE" ? "fan" : "book");
        // Spiky hair is swapped for a bun when the robe is worn bareheaded; under a cap or wizard
        // hat the hashed style stays.
        if (f.headgear == "none" && f.hairStyle == "spiky") f.hairStyle = "bun";
    } else {
        f.body = v % 2 ? "tunic" : "rags";
        f.headgear = (v >> 1) % 2 ? "hood" : "band";
        // The hair style has to follow the headgear here, since the two were picked from unrelated
        // bits of the hash.
        if (f.headgear == "hood") f.hairStyle = "hood";
        f.weapon = a == "MAGIC" ? "staff" : (a == "RANGE" ? "shortbow" : "spear");
    }
    // Staffs take the nation's accent instead of its metal, with one pale accent swapped for a
    // stronger blue. The comparison is on the exact text, so the same colour in upper case would
    // not match.
    if (f.weapon == "orbstaff" || f.weapon == "staff") f.weaponAccent = nation.accent == "#e8f0ff" ? "#70c0ff" : nation.accent;
    if (!hero.weapon.empty()) f.weapon = hero.weapon;
    if (!hero.headgear.empty()) f.headgear = hero.headgear;
    if (hero.grade >= 5 && f.headgear != "crown") f.crown = false;
    f.shieldColor = nation.main;
    return out;
}

// The kind is hashed over the table, so changing the number of kinds can move existing ids to
// another one. With no kinds the field keeps its default. The variant is always 0 to 6, which
// keeps MonsterLook from hashing its own.
MonsterDesc GeneratedMonster(int id, const MonsterFile& file) {
    MonsterDesc m;
    m.id = id;
    uint32_t h = Hash32(static_cast<uint32_t>(id) * 0x9E3779B1u);
    std::vector<const MonsterKindDesc*> kinds;
    for (const auto& k : file.kinds) kinds.push_back(&k);
    if (!kinds.empty()) m.kind = kinds[h % kinds.size()]->kind;
    m.variant = static_cast<int>((h >> 8) % 7);
    return m;
}

BodyLook MonsterLook(const MonsterDesc& monster, const MonsterFile& file) {
    BodyLook out;
    out.boss = monster.boss;
    // A boss takes its look as written and leaves early, so the palette, weapon list and size
    // variation below do not touch it.
    if (monster.boss) {
        out.look = monster.look;
        out.plan = monster.plan.empty() ? "humanoid" : monster.plan;
        return out;
    }
    const MonsterKindDesc* kind = nullptr;
    // The loop runs to the end, so the last of several entries with the same kind name is used.
    for (const auto& k : file.kinds) {
        if (k.kind == monster.kind) kind = &k;
    }
    // An unknown kind falls back to one hashed from the id; with no kinds at all the default look
    // is returned.
    if (kind == nullptr) {
        if (file.kinds.empty()) return out;
        kind = &file.kinds[Hash32(static_cast<uint32_t>(monster.id)) % file.kinds.size()];
    }
    uint32_t h = Hash32(static_cast<uint32_t>(monster.id));
    out.plan = kind->plan;
    // This is a copy, so the changes below, above all the scale multiplication, do not build up in
    // the shared table.
    out.look = kind->look;
    // A negative variant means none was given. It is wrapped to the palette's length, so variant 5
    // with three colours picks entry 5 % 3 = 2.
    int variant = monster.variant >= 0 ? monster.variant : static_cast<int>(h % 7);
    if (!kind->palette.empty()) out.look.skin = kind->palette[static_cast<size_t>(variant) % kind->palette.size()];
    // Must come after the palette pick, because the wings are the chosen skin darkened by 30 %.
    if (kind->plan == "flyer" && !kind->palette.empty()) out.look.wings = Hex(Color::Hex(out.look.skin).Shade(-0.3f));
    // Adding hash bits to the variant lets two monsters with the same palette colour carry
    // different weapons. A weapon in the monster's own description still wins on the next line.
    if (!kind->weapons.empty()) out.look.weapon = kind->weapons[static_cast<size_t>(variant + (h >> 5)) % kind->weapons.size()];
    if (!monster.weapon.empty()) out.look.weapon = monster.weapon;
    // The id also varies the size in three steps: 1.00, 1.03 or 1.06 times the kind's scale.
    out.look.scale *= 1.0f + 0.03f * static_cast<float>(h % 3);
    return out;
}

Image BodyFrame(const BodyLook& body, Clip clip, int frame, int size, float unit) {
    Canvas c(size, size);
    Pose pose = PoseFor(clip, frame, body.look.weapon);
    float groundY = static_cast<float>(size) * 0.9f;
    // Translating before scaling puts figure unit (0, 0) on the ground line, at y = 180 for a size
    // of 200. The 0.9 must match the pivot given to ToImage, or feet would drift from the point
    // where the frame is placed.
    c.Translate(static_cast<float>(size) * 0.5f, groundY);
    c.Scale(unit);
    DrawBody(c, body.plan, body.look, pose);
    // Fading the finished canvas dims the figure as one picture; translucent parts drawn one by
    // one would show through where they overlap.
    if (pose.alpha < 1 && body.plan != "blob" && body.plan != "flyer") c.Fade(pose.alpha);
    return c.ToImage(0.5f, 0.9f);
}

Image FigurePicture(const BodyLook& body, int size) {
    // Figures are about 1.25 units of height per unit of scale with headgear; keep a margin.
    float unit = static_cast<float>(size) * 0.78f / (110.0f * std::max(body.look.scale, 1.0f));
    Canvas c(size, size);
    c.Translate(static_cast<float>(size) * 0.5f, static_cast<float>(size) * 0.93f);
    c.Scale(unit);
    DrawBody(c, body.plan, body.look, PoseFor(Clip::Idle, 0, body.look.weapon));
    return c.ToImage(0.5f, 0.5f);
}

Image Thumbnail(const BodyLook& body, int size, const Color& bg, const Color& rim) {
    float s = static_cast<float>(size);
    Canvas card(size, size);
    float r = s * 0.16f;
    auto frame = card.Box({s / 2, s / 2}, s - 4, s - 4, r);
    card.Fill(frame, card.Radial({s * 0.5f, s * 0.35f}, s * 0.8f, bg.Shade(0.35f), bg.Shade(-0.35f)));
    // Soft light rays behind the bust.
    for (int i = 0; i < 8; ++i) {
        float a = static_cast<float>(i) * kPi / 4 + 0.2f;
        Vec2 o{s * 0.5f, s * 0.42f};
        card.Fill(card.Polygon({o, o + Vec2{std::cos(a - 0.14f), std::sin(a - 0.14f)} * s, o + Vec2{std::cos(a + 0.14f), std::sin(a + 0.14f)} * s}),
                  Color{1, 1, 1, 0.07f}, 2);
    }
    // The figure gets its own canvas so that it can be clipped to the window without cutting the
    // card. The window is built before Translate and Scale because a shape keeps the transform in
    // force when it is made.
    Canvas fig(size, size);
    const Shape window = fig.Box({s / 2, s / 2}, s - 8, s - 8, r - 2);
    // The unit sets the zoom and feet the ground line. For a humanoid at size 62 and scale 1, the
    // unit is 1 and the ground lies near y = 97, well below the card, which leaves the upper body
    // in view.
    float unit = s / 62.0f;
    if (body.plan == "blob") unit = s / 70.0f;
    float feet = body.plan == "humanoid" ? s * 0.5f + 70 * unit * body.look.scale : s * 0.95f;
    if (body.plan == "flyer") feet = s * 0.5f + 46 * unit * body.look.scale;
    if (body.plan == "golem") feet = s * 0.5f + 66 * unit * body.look.scale;
    fig.Translate(s * 0.5f, feet - s * 0.06f);
    fig.Scale(unit);
    DrawBody(fig, body.plan, body.look, PoseFor(Clip::Idle, 0, body.look.weapon));
    fig.Mask(window);
    card.Blit(fig.ToImage(), 0, 0);
    // Darkens the lower edge over the figure, so it has to follow the Blit.
    card.Fill(card.Box({s / 2, s * 0.86f}, s - 8, s * 0.22f, 0), card.Linear({0, s * 0.75f}, {0, s}, Color{0, 0, 0, 0}, Color{0, 0, 0, 0.35f}));
    // Trims rays and shading to the rounded card. The rims are stroked afterwards, otherwise the
    // mask would eat into their outer edge.
    card.Mask(frame);
    card.Stroke(card.Box({s / 2, s / 2}, s - 5, s - 5, r), 4, card.Linear({0, 0}, {s, s}, rim.Shade(0.45f), rim.Shade(-0.3f)));
    card.Stroke(card.Box({s / 2, s / 2}, s - 1.5f, s - 1.5f, r + 1), 1.5f, rim.Shade(-0.6f));
    return card.ToImage();
}

namespace {

// Coordinates reach about 22 units from o, with y pointing down and s as pixels per unit. The ink
// width is in canvas pixels and does not grow with s. A kind that matches no branch gets the
// helmet.
void DrawSymbol(Canvas& c, const std::string& kind, int variant, Vec2 o, float s, const Color& ink) {
    Color white{1, 1, 1, 1};
    Color gold = Color::Hex("#ffd84a");
    auto part = [&](const Shape& sh, const Paint& p) { c.Part(sh, p, ink, 2.0f); };
    if (kind == "ATTACK") {
        switch (variant % 3) {
            case 0: {  // crossed blades
                // After the translation o is the origin, so the same upright sword is turned 40
                // degrees either way about the centre. The second sword covers the first where
                // they cross.
                for (float side : {-1.0f, 1.0f}) {
                    c.Push();
                    c.Translate(o.x, o.y);
                    c.Rotate(side * 40);
                    part(c.Polygon({{-3.5f * s, 12 * s}, {-3.5f * s, -16 * s}, {0, -22 * s}, {3.5f * s, -16 * s}, {3.5f * s, 12 * s}}),
                         c.Linear({-4 * s, 0}, {4 * s, 0}, white, Color::Hex("#b8c8d8")));
                    part(c.Box({0, 13 * s}, 16 * s, 4 * s, 2 * s), gold);
                    part(c.Box({0, 19 * s}, 4 * s, 9 * s, 1.5f * s), Color::Hex("#8a5a2a"));
                    c.Pop();
                }
                break;
            }
            case 1: {  // fireball
                // The glow adds light, so it goes down first and the flame and core are painted
                // over it.
                c.Glow(c.Circle(o + Vec2{3 * s, 3 * s}, 10 * s), 10 * s, Color::Hex("#ff8020").WithAlpha(0.7f));
                part(c.Polygon({o + Vec2{-18 * s, -16 * s}, o + Vec2{-2 * s, -7 * s}, o + Vec2{-10 * s, -20 * s}, o + Vec2{8 * s, -6 * s},
                                o + Vec2{14 * s, 4 * s}, o + Vec2{6 * s, 14 * s}, o + Vec2{-6 * s, 12 * s}, o + Vec2{-8 * s, 0}}),
                     c.Linear(o + Vec2{-16 * s, -16 * s}, o + Vec2{10 * s, 10 * s}, Color::Hex("#ffe060"), Color::Hex("#ff4010")));
                part(c.Circle(o + Vec2{3 * s, 3 * s}, 8 * s), c.Radial(o, 10 * s, Color::Hex("#fff8c0"), Color::Hex("#ffa020")));
                break;
            }
            default: {  // lightning
                part(c.Polygon({o + Vec2{4 * s, -22 * s}, o + Vec2{-10 * s, 2 * s}, o + Vec2{-1 * s, 2 * s}, o + Vec2{-6 * s, 22 * s},
                                o + Vec2{12 * s, -5 * s}, o + Vec2{3 * s, -5 * s}, o + Vec2{10 * s, -22 * s}}),
                     c.Linear(o + Vec2{0, -22 * s}, o + Vec2{0, 22 * s}, Color::Hex("#fffbe0"), Color::Hex("#ffc020")));
                break;
            }
        }
    } else if (kind == "BUFF") {
        if (variant % 2 == 0) {  // shield with a plus
            part(c.Polygon({o + Vec2{-15 * s, -17 * s}, o + Vec2{15 * s, -17 * s}, o + Vec2{15 * s, 2 * s}, o + Vec2{0, 20 * s},
                            o + Vec2{-15 * s, 2 * s}}),
                 c.Linear(o + Vec2{-15 * s, 0}, o + Vec2{15 * s, 0}, Color::Hex("#f0f4ff"), Color::Hex("#a0b4d0")));
            c.Fill(c.Box(o + Vec2{0, -1 * s}, 16 * s, 5 * s, 1.5f * s), Color::Hex("#40c060"));
            c.Fill(c.Box(o + Vec2{0, -1 * s}, 5 * s, 16 * s, 1.5f * s), Color::Hex("#40c060"));
        } else {  // rising arrow
            part(c.Polygon({o + Vec2{0, -22 * s}, o + Vec2{16 * s, -4 * s}, o + Vec2{6 * s, -4 * s}, o + Vec2{6 * s, 18 * s},
                            o + Vec2{-6 * s, 18 * s}, o + Vec2{-6 * s, -4 * s}, o + Vec2{-16 * s, -4 * s}}),
                 c.Linear(o + Vec2{0, -22 * s}, o + Vec2{0, 18 * s}, Color::Hex("#c0ffb0"), Color::Hex("#30b040")));
        }
    } else if (kind == "DEBUFF") {
        if (variant % 2 == 0) {  // snowflake: slows
            // Three full-length bars at 0, 60 and 120 degrees make six arms; the disc drawn after
            // them hides the crossing.
            for (int i = 0; i < 3; ++i) {
                c.Push();
                c.Translate(o.x, o.y);
                c.Rotate(static_cast<float>(i) * 60);
                part(c.Line({0, -19 * s}, {0, 19 * s}, 4.5f * s), Color::Hex("#d8f4ff"));
                c.Pop();
            }
            c.Part(c.Circle(o, 5 * s), Color::Hex("#80d0ff"), ink, 2);
        } else {  // falling arrow
            part(c.Polygon({o + Vec2{0, 22 * s}, o + Vec2{16 * s, 4 * s}, o + Vec2{6 * s, 4 * s}, o + Vec2{6 * s, -18 * s},
                            o + Vec2{-6 * s, -18 * s}, o + Vec2{-6 * s, 4 * s}, o + Vec2{-16 * s, 4 * s}}),
                 c.Linear(o + Vec2{0, -18 * s}, o + Vec2{0, 22 * s}, Color::Hex("#e0b0ff"), Color::Hex("#8030c0")));
        }
    } else if (kind == "SOLDIER_UP") {
        for (int i = 0; i < 2; ++i) {
            // The chevrons sit 13 units apart, at y = -4 and 9 before scaling, and the lower one
            // overlaps the upper.
            float y = static_cast<float>(i) * 13 * s - 4 * s;
            part(c.Polygon({o + Vec2{-16 * s, y + 6 * s}, o + Vec2{0, y - 9 * s}, o + Vec2{16 * s, y + 6 * s}, o + Vec2{16 * s, y + 13 * s},
                            o + Vec2{0, y - 2 * s}, o + Vec2{-16 * s, y + 13 * s}}),
                 c.Linear(o + Vec2{0, y - 9 * s}, o + Vec2{0, y + 13 * s}, gold.Shade(0.4f), Color::Hex("#e08a10")));
        }
    } else {  // SOLDIER_NEW: a helmet with a plus
        part(c.Polygon({o + Vec2{-16 * s, 10 * s}, o + Vec2{-14 * s, -6 * s}, o + Vec2{-6 * s, -15 * s}, o + Vec2{6 * s, -15 * s},
                        o + Vec2{14 * s, -6 * s}, o + Vec2{16 * s, 10 * s}}),
             c.Linear(o + Vec2{0, -15 * s}, o + Vec2{0, 10 * s}, Color::Hex("#f0f4f8"), Color::Hex("#8a98a8")));
        c.Fill(c.Box(o + Vec2{0, 2 * s}, 24 * s, 4 * s, 1.5f * s), Color::Hex("#2a2a34"));
        Vec2 p = o + Vec2{12 * s, 12 * s};
        c.Part(c.Circle(p, 9 * s), Color::Hex("#40c060"), ink, 2);
        c.Fill(c.Box(p, 11 * s, 3.5f * s, 1 * s), white);
        c.Fill(c.Box(p, 3.5f * s, 11 * s, 1 * s), white);
    }
}

}  // namespace

Image SkillIcon(int heroId, const std::string& skillType, const NationDesc& nation, int size) {
    float s = static_cast<float>(size);
    uint32_t h = Hash32(static_cast<uint32_t>(heroId) + 77u);
    Canvas c(size, size);
    Color main = Color::Hex(nation.main), dark = Color::Hex(nation.dark), accent = Color::Hex(nation.accent);
    // Each skill type has its own ground so the kind reads before the symbol does.
    Color ground = main;
    if (skillType == "ATTACK") ground = Mix(main, Color::Hex("#e04020"), 0.45f);
    if (skillType == "BUFF") ground = Mix(main, Color::Hex("#30b050"), 0.45f);
    if (skillType == "DEBUFF") ground = Mix(main, Color::Hex("#7030b0"), 0.45f);
    if (skillType == "SOLDIER_UP" || skillType == "SOLDIER_NEW") ground = Mix(main, Color::Hex("#e0a020"), 0.45f);
    auto box = c.Box({s / 2, s / 2}, s - 4, s - 4, s * 0.2f);
    c.Fill(box, c.Radial({s * 0.4f, s * 0.3f}, s, ground.Shade(0.35f), ground.Shade(-0.45f)));
    Rng rng(h);
    for (int i = 0; i < 5; ++i) {
        c.Fill(c.Circle({rng.Uniform(0, s), rng.Uniform(0, s)}, rng.Uniform(s * 0.05f, s * 0.18f)), Color{1, 1, 1, 0.06f}, 3);
    }
    // Six variants divide evenly by both 3 and 2, the moduli used in DrawSymbol. Variant 4, for
    // example, is the fireball for ATTACK and the shield for BUFF.
    DrawSymbol(c, skillType, static_cast<int>(h % 6), {s / 2, s / 2}, s / 64.0f, Ink(dark));
    // Removes the parts of the random discs that stick out past the rounded corners, before the
    // border goes on.
    c.Mask(box);
    c.Stroke(c.Box({s / 2, s / 2}, s - 5, s - 5, s * 0.2f), 3, c.Linear({0, 0}, {s, s}, accent, dark));
    return c.ToImage();
}

Image CardBackground(const HeroGradeDesc& grade, int width, int height) {
    float w = static_cast<float>(width), h = static_cast<float>(height);
    Canvas c(width, height);
    Color bg = Color::Hex(grade.card), rim = Color::Hex(grade.frame);
    float r = w * 0.1f;
    auto card = c.Box({w / 2, h / 2}, w - 4, h - 4, r);
    c.Fill(card, c.Linear3({0, 0}, {0, h}, bg.Shade(0.3f), bg, bg.Shade(-0.45f)));
    // Diagonal sheen stripes, more of them on higher grades.
    for (int i = 0; i < grade.grade + 1; ++i) {
        float x = w * (0.1f + 0.22f * static_cast<float>(i));
        c.Fill(c.Polygon({{x, 0}, {x + w * 0.08f, 0}, {x - w * 0.5f, h}, {x - w * 0.58f, h}}), Color{1, 1, 1, 0.06f}, 2);
    }
    c.Fill(c.Ellipse({w / 2, h * 0.45f}, w * 0.42f, h * 0.3f), c.Radial({w / 2, h * 0.45f}, w * 0.45f, Color{1, 1, 1, 0.22f}, Color{1, 1, 1, 0}), 3);
    c.Mask(card);
    c.Stroke(c.Box({w / 2, h / 2}, w - 7, h - 7, r), 6, c.Linear({0, 0}, {w, h}, rim.Shade(0.5f), rim.Shade(-0.35f)));
    c.Stroke(c.Box({w / 2, h / 2}, w - 15, h - 15, r * 0.7f), 1.5f, rim.Shade(0.3f).WithAlpha(0.7f));
    c.Stroke(c.Box({w / 2, h / 2}, w - 1.5f, h - 1.5f, r + 1), 1.5f, rim.Shade(-0.6f));
    // The four corner stars come after the mask and the rims so that they lie on top of both.
    for (float x : {w * 0.12f, w * 0.88f}) {
        for (float y : {h * 0.09f, h * 0.91f}) c.Part(c.Star({x, y}, w * 0.045f, 4, 0.4f), rim.Shade(0.5f), rim.Shade(-0.5f), 1);
    }
    return c.ToImage();
}

Image NationMark(const NationDesc& nation, int size) {
    float s = static_cast<float>(size);
    Canvas c(size, size);
    Color main = Color::Hex(nation.main), dark = Color::Hex(nation.dark), accent = Color::Hex(nation.accent);
    Color metal = Color::Hex(nation.metal);
    Color ink = Ink(dark);
    Vec2 o{s / 2, s / 2};
    // The marks are laid out on a 64-unit square and stacked from the largest piece to the
    // smallest. A mark other than sun or leaf gets the shield.
    float k = s / 64.0f;
    if (nation.mark == "sun") {
        c.Part(c.Star(o, 29 * k, 12, 0.72f), c.Radial(o, 30 * k, metal.Shade(0.4f), metal.Shade(-0.2f)), ink, 2);
        c.Part(c.Circle(o, 19 * k), c.Radial(o + Vec2{-5 * k, -5 * k}, 24 * k, main.Shade(0.35f), main.Shade(-0.25f)), ink, 2);
        c.Part(c.Star(o, 11 * k, 5, 0.45f), accent, ink, 1.5f);
    } else if (nation.mark == "leaf") {
        c.Part(c.Circle(o, 28 * k), c.Radial(o, 30 * k, metal.Shade(0.3f), metal.Shade(-0.3f)), ink, 2);
        c.Part(c.Circle(o, 22 * k), c.Radial(o + Vec2{-5 * k, -5 * k}, 26 * k, main.Shade(0.3f), main.Shade(-0.3f)), ink, 1.5f);
        c.Part(c.Polygon({o + Vec2{0, -17 * k}, o + Vec2{11 * k, -4 * k}, o + Vec2{8 * k, 9 * k}, o + Vec2{0, 15 * k}, o + Vec2{-8 * k, 9 * k},
                          o + Vec2{-11 * k, -4 * k}}),
               c.Linear(o + Vec2{0, -17 * k}, o + Vec2{0, 15 * k}, accent, accent.Shade(-0.3f)), ink, 1.5f);
        c.Fill(c.Line(o + Vec2{0, -12 * k}, o + Vec2{0, 18 * k}, 2 * k), ink);
        // Each pass adds a pair of veins rising outwards from the midrib: for -5 they run from y =
        // -1 at the centre to y = -5 at the tips.
        for (float y : {-5.0f, 2.0f}) {
            c.Fill(c.Line(o + Vec2{0, (y + 4) * k}, o + Vec2{-6 * k, y * k}, 1.5f * k), ink);
            c.Fill(c.Line(o + Vec2{0, (y + 4) * k}, o + Vec2{6 * k, y * k}, 1.5f * k), ink);
        }
    } else {
        auto shield = c.Polygon({o + Vec2{-24 * k, -26 * k}, o + Vec2{24 * k, -26 * k}, o + Vec2{24 * k, 2 * k}, o + Vec2{0, 28 * k},
                                 o + Vec2{-24 * k, 2 * k}});
        c.Part(shield, c.Linear(o + Vec2{-24 * k, 0}, o + Vec2{24 * k, 0}, metal.Shade(0.4f), metal.Shade(-0.3f)), ink, 2);
        // Smaller than the plate beneath it, so a band of metal stays visible as the shield's
        // border.
        c.Fill(c.Polygon({o + Vec2{-18 * k, -20 * k}, o + Vec2{18 * k, -20 * k}, o + Vec2{18 * k, 1 * k}, o + Vec2{0, 21 * k},
                          o + Vec2{-18 * k, 1 * k}}),
               c.Linear(o + Vec2{0, -20 * k}, o + Vec2{0, 21 * k}, main.Shade(0.3f), main.Shade(-0.3f)));
        c.Part(c.Star(o + Vec2{0, -2 * k}, 11 * k, 4, 0.38f), accent, ink, 1.5f);
    }
    return c.ToImage();
}

}  // namespace art
