// The records of the art descriptions in assets/art/*.json. Colours are "#rrggbb" or "#rrggbbaa"
// text; in vector sprites a colour may also be "$key", looked up in the sprite's (or variant's) colours.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/JsonFwd.h"

namespace art {

// ---- bodies ------------------------------------------------------------------------------------

/// How a standing figure (soldier, hero, humanoid monster) looks; every field has a usable default.
struct FigureDesc {
    std::string skin = "#f2c9a0";
    std::string hair = "#5a3a22";
    std::string hairStyle = "short";  // short, long, spiky, bun, bald, hood
    std::string face = "plain";       // plain, beard, moustache, fierce, skull, cyclops
    std::string body = "tunic";       // tunic, armour, robe, rags, bones
    std::string tunic = "#8a6a48";
    std::string trim = "#d8c090";
    std::string pants = "#5a4632";
    std::string boots = "#3a2a1e";
    std::string metal = "#b8c0c8";
    std::string headgear = "none";    // none, band, hood, cap, kettle, plumed, sallet, wizard, great, winged, crown, horns
    std::string headColor = "#8a6a48";
    std::string plume = "#d03030";
    std::string weapon = "none";      // shortbow, longbow, crossbow, heavycrossbow, staff, orbstaff, sword, axe, club,
                                      // spear, sceptre, fan, book
    std::string weaponColor = "#8a5a30";
    std::string weaponAccent = "#e0e0e0";
    std::string cape;                 // empty = none
    std::string glow;                 // empty = none; a halo behind the figure
    std::string eyes = "#2a1e1a";
    std::string ears = "round";       // round, pointy, none
    std::string horns;                // empty, small, big
    std::string wings;                // empty = none, else the wing colour
    bool tusks = false;
    bool shield = false;
    std::string shieldColor = "#a03030";
    int stripes = 0;                  // rank chevrons on the chest
    bool crown = false;               // a small crown on top of any headgear
    float scale = 1.0f;               // overall size relative to a standard figure
    float bulk = 1.0f;                // body width factor (ogres > 1)

    template <class V>
    void Reflect(V& v) {
        v.Field("skin", skin), v.Field("hair", hair), v.Field("hairStyle", hairStyle), v.Field("face", face);
        v.Field("body", body), v.Field("tunic", tunic), v.Field("trim", trim), v.Field("pants", pants);
        v.Field("boots", boots), v.Field("metal", metal), v.Field("headgear", headgear);
        v.Field("headColor", headColor), v.Field("plume", plume), v.Field("weapon", weapon);
        v.Field("weaponColor", weaponColor), v.Field("weaponAccent", weaponAccent), v.Field("cape", cape);
        v.Field("glow", glow), v.Field("eyes", eyes), v.Field("ears", ears), v.Field("horns", horns);
        v.Field("wings", wings), v.Field("tusks", tusks), v.Field("shield", shield);
        v.Field("shieldColor", shieldColor), v.Field("stripes", stripes, {.min = 0, .max = 6});
        v.Field("crown", crown), v.Field("scale", scale, {.min = 0.3, .max = 3});
        v.Field("bulk", bulk, {.min = 0.5, .max = 2.5});
    }
};

struct SoldierDesc {
    int id = 0;
    std::string title;  // a word for the docs and the contact sheet
    FigureDesc look;
    std::string card = "#6a8aa0";  // background colour of the soldier's thumbnail

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id, {.min = 1, .max = 99}), v.Field("title", title), v.Field("look", look), v.Field("card", card);
    }
};

struct SoldierFile {
    std::vector<SoldierDesc> soldiers;
    template <class V>
    void Reflect(V& v) { v.Field("soldiers", soldiers); }
};

/// Colours of one kingdom; a hero's look is its nation's colours plus per-id variation.
struct NationDesc {
    std::string main = "#3060c0";
    std::string dark = "#203870";
    std::string accent = "#e0c060";
    std::string metal = "#c8d0d8";
    std::string mark = "shield";  // the emblem: shield, sun, leaf
    template <class V>
    void Reflect(V& v) {
        v.Field("main", main), v.Field("dark", dark), v.Field("accent", accent), v.Field("metal", metal);
        v.Field("mark", mark);
    }
};

/// What a hero's star grade adds.
struct HeroGradeDesc {
    int grade = 3;
    float scale = 1.1f;
    bool cape = false;
    std::string glow;         // empty = none
    std::string frame = "#a0a0a0";  // card and thumbnail rim
    std::string card = "#406080";   // card background
    template <class V>
    void Reflect(V& v) {
        v.Field("grade", grade), v.Field("scale", scale), v.Field("cape", cape), v.Field("glow", glow);
        v.Field("frame", frame), v.Field("card", card);
    }
};

/// One hero; fields left empty are chosen from the nation, the grade and the id.
struct HeroDesc {
    int id = 0;
    int grade = 3;
    std::string nation = "W";
    std::string heroType = "MUGWAN";  // GUNJU, MUGWAN, MUNGWAN, ETC
    std::string atkType = "MELEE";    // MELEE, RANGE, MAGIC
    std::string skillType;            // ATTACK, BUFF, DEBUFF, SOLDIER_UP, SOLDIER_NEW; empty = from the id
    std::string weapon;
    std::string headgear;
    std::string hair;
    std::string skin;
    template <class V>
    void Reflect(V& v) {
        v.Field("id", id), v.Field("grade", grade, {.min = 1, .max = 9}), v.Field("nation", nation);
        v.Field("heroType", heroType), v.Field("atkType", atkType), v.Field("skillType", skillType);
        v.Field("weapon", weapon), v.Field("headgear", headgear), v.Field("hair", hair), v.Field("skin", skin);
    }
};

struct HeroFile {
    std::map<std::string, NationDesc> nations;
    std::vector<HeroGradeDesc> grades;
    std::vector<std::string> skins;  // palettes the per-id variation picks from
    std::vector<std::string> hairs;
    std::vector<HeroDesc> heroes;    // the roster used when no design document is given, and overrides
    template <class V>
    void Reflect(V& v) {
        v.Field("nations", nations), v.Field("grades", grades), v.Field("skins", skins), v.Field("hairs", hairs);
        v.Field("heroes", heroes);
    }
};

/// A monster family; monsters of one kind share a body plan and differ by palette and size.
struct MonsterKindDesc {
    std::string kind;
    std::string plan = "humanoid";  // humanoid, blob, flyer, golem, serpent
    FigureDesc look;                // humanoid plans; blob/flyer/golem use skin, eyes, metal, horns, wings
    std::vector<std::string> palette;  // alternative skin colours for members of the family
    std::vector<std::string> weapons;  // alternatives picked per id
    template <class V>
    void Reflect(V& v) {
        v.Field("kind", kind), v.Field("plan", plan), v.Field("look", look), v.Field("palette", palette);
        v.Field("weapons", weapons);
    }
};

struct MonsterDesc {
    int id = 0;
    std::string kind;
    bool boss = false;
    int variant = -1;  // palette index; -1 = from the id
    std::string weapon;  // normal monsters: overrides the kind's pick
    FigureDesc look;     // for bosses: the full look; for normal monsters ignored (the kind's look is used)
    std::string plan;    // bosses: overrides the kind's plan
    template <class V>
    void Reflect(V& v) {
        v.Field("id", id), v.Field("kind", kind), v.Field("boss", boss), v.Field("variant", variant);
        v.Field("weapon", weapon), v.Field("look", look), v.Field("plan", plan);
    }
};

struct MonsterFile {
    std::vector<MonsterKindDesc> kinds;
    std::vector<MonsterDesc> monsters;  // bosses and the roster used when no design document is given
    template <class V>
    void Reflect(V& v) { v.Field("kinds", kinds), v.Field("monsters", monsters); }
};

// ---- scenery ------------------------------------------------------------------------------------

struct PropDesc {
    std::string kind;   // tree, pine, bush, rock, flower, cactus, dune, snowman, ice, reed, lily, deadtree, lava,
                        // crystal, tomb, torch, banner, skull
    int count = 10;
    std::string color = "#40a040";
    std::string color2 = "#306030";
    float minSize = 20, maxSize = 40;  // pixels at the near edge
    bool sides = true;                 // keep off the road
    template <class V>
    void Reflect(V& v) {
        v.Field("kind", kind), v.Field("count", count, {.min = 0, .max = 400}), v.Field("color", color);
        v.Field("color2", color2), v.Field("minSize", minSize), v.Field("maxSize", maxSize), v.Field("sides", sides);
    }
};

struct BackgroundDesc {
    int id = 0;
    std::string title;
    std::string skyTop = "#80b0e0", skyBottom = "#d0e8f0";
    std::string far = "#6a9a70";              // hills on the horizon
    std::string groundFar = "#70a050", groundNear = "#4a8a3a";
    std::string road = "#c8b080", roadEdge = "#9a8460";
    std::string ambient = "#00000000";        // a tint over everything (night, heat)
    float horizon = 0.16f;                    // fraction of the height
    float grain = 0.08f;
    bool stars = false;
    bool castle = false;
    std::string castleColor = "#505070";
    std::vector<PropDesc> props;
    template <class V>
    void Reflect(V& v) {
        v.Field("id", id), v.Field("title", title), v.Field("skyTop", skyTop), v.Field("skyBottom", skyBottom);
        v.Field("far", far), v.Field("groundFar", groundFar), v.Field("groundNear", groundNear);
        v.Field("road", road), v.Field("roadEdge", roadEdge), v.Field("ambient", ambient);
        v.Field("horizon", horizon, {.min = 0.02, .max = 0.6}), v.Field("grain", grain), v.Field("stars", stars);
        v.Field("castle", castle), v.Field("castleColor", castleColor), v.Field("props", props);
    }
};

struct BackgroundFile {
    int width = 720, height = 1280;
    std::vector<BackgroundDesc> backgrounds;
    template <class V>
    void Reflect(V& v) {
        v.Field("width", width, {.min = 16, .max = 4096}), v.Field("height", height, {.min = 16, .max = 4096});
        v.Field("backgrounds", backgrounds);
    }
};

// ---- vector sprites -----------------------------------------------------------------------------

/// A fill: a colour text, or {"linear": [x0, y0, x1, y1] | "radial": [cx, cy, r], "stops": [colours]}.
struct PaintDesc {
    std::string color;               // set for a flat colour
    std::vector<float> linear;       // 4 numbers
    std::vector<float> radial;       // 3 numbers
    std::vector<std::string> stops;  // 2 to 4 colours, evenly spaced
    bool Empty() const { return color.empty() && stops.empty(); }
    template <class V>
    void Reflect(V& v) {
        v.Field("color", color), v.Field("linear", linear), v.Field("radial", radial), v.Field("stops", stops);
    }
};

struct LayerDesc {
    std::string shape;            // circle, ellipse, box, line, polygon, star, text
    std::vector<float> at;        // centre (x, y)
    std::vector<float> size;      // box: w, h; ellipse: rx, ry
    float r = 0;                  // circle radius, box corner radius, star outer radius
    float angle = 0;              // degrees
    std::vector<float> points;    // polygon and line: x0, y0, x1, y1, ...
    float thickness = 2;          // line and text strokes
    int n = 5;                    // star points
    float inner = 0.5f;           // star inner radius factor
    std::string text;             // text layers: drawn with the line font, centred on `at`
    float height = 10;            // text capital height
    PaintDesc fill;
    std::string ink;              // outline under the fill
    float inkWidth = 0;
    std::string stroke;           // band on the edge
    float strokeWidth = 0;
    std::string shadow;           // soft drop shadow
    float shadowBlur = 4;
    std::vector<float> shadowOffset;
    std::string glow;             // additive halo
    float glowRadius = 0;
    float soft = 1;               // edge softness of the fill
    bool add = false;             // additive fill
    template <class V>
    void Reflect(V& v) {
        v.Field("shape", shape), v.Field("at", at), v.Field("size", size), v.Field("r", r), v.Field("angle", angle);
        v.Field("points", points), v.Field("thickness", thickness), v.Field("n", n), v.Field("inner", inner);
        v.Field("text", text), v.Field("height", height), v.Field("fill", fill), v.Field("ink", ink);
        v.Field("inkWidth", inkWidth), v.Field("stroke", stroke), v.Field("strokeWidth", strokeWidth);
        v.Field("shadow", shadow), v.Field("shadowBlur", shadowBlur), v.Field("shadowOffset", shadowOffset);
        v.Field("glow", glow), v.Field("glowRadius", glowRadius), v.Field("soft", soft), v.Field("add", add);
    }
};

struct VariantDesc {
    std::string name;
    std::map<std::string, std::string> colors;
    template <class V>
    void Reflect(V& v) { v.Field("name", name), v.Field("colors", colors); }
};

struct VectorSpriteDesc {
    std::string name;
    std::vector<int> size{64, 64};
    std::vector<float> pivot{0.5f, 0.5f};
    std::vector<int> slice;                     // 9-slice borders: left, top, right, bottom
    std::map<std::string, std::string> colors;  // "$key" values
    std::vector<VariantDesc> variants;          // more sprites: same layers, other colours
    std::vector<LayerDesc> layers;
    template <class V>
    void Reflect(V& v) {
        v.Field("name", name), v.Field("size", size), v.Field("pivot", pivot), v.Field("slice", slice);
        v.Field("colors", colors), v.Field("variants", variants), v.Field("layers", layers);
    }
};

struct VectorFile {
    std::vector<VectorSpriteDesc> sprites;
    template <class V>
    void Reflect(V& v) { v.Field("sprites", sprites); }
};

// ---- effects -------------------------------------------------------------------------------------

/// A short particle animation rendered to frames: bursts, rings, sparkles, smoke, slashes.
struct EffectDesc {
    std::string name;
    std::string kind = "burst";  // burst, ring, sparkle, smoke, slash, flame, rise
    int frames = 5;
    int size = 128;
    int count = 10;
    std::vector<std::string> colors{"#ffffff", "#ffd040"};
    uint32_t seed = 1;
    template <class V>
    void Reflect(V& v) {
        v.Field("name", name), v.Field("kind", kind), v.Field("frames", frames, {.min = 1, .max = 16});
        v.Field("size", size, {.min = 8, .max = 512}), v.Field("count", count, {.min = 1, .max = 200});
        v.Field("colors", colors), v.Field("seed", seed);
    }
};

struct EffectFile {
    std::vector<EffectDesc> effects;
    template <class V>
    void Reflect(V& v) { v.Field("effects", effects); }
};

}  // namespace art

// PaintDesc accepts a bare colour text as well as an object.
template <>
struct base::JsonCodec<art::PaintDesc> {
    static bool Read(const base::JsonView& v, art::PaintDesc& out, base::JsonReadContext& ctx, const base::FieldOptions&);
    static void Write(base::JsonWriter& w, const art::PaintDesc& p, const base::FieldOptions&);
};
