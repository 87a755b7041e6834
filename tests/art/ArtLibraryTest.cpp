// The generated art as the game asks for it: every name the screens and the battle use exists and
// is a real picture, grades, heroes and monsters are told apart, and bad descriptions are reported.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "base/Json.h"
#include "core/TempDir.h"
#include "services/art/ArtLibrary.h"
#include "services/art/ImageIo.h"
#include "services/art/VectorSprite.h"

namespace art {
namespace {

// Loads the art descriptions once into a library shared by the fixture tests, then asks it for
// pictures by name and judges the pixels that come back. Ids are taken from the design document by
// a reader of the test's own, so a roster the library misreads cannot hide itself. Look-alikes are
// caught by two measures, the mean colour of the solid pixels and the share of pixels that differ.
// The tests of loading, of single sprites and of PNG files build their own objects, because they
// need broken or reduced input that must not reach the shared library.
const std::string kArt = std::string(VARNHOLD_ASSET_DIR) + "/art";
const std::string kDesign = std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json";

// Pads the number to three digits, so 1 gives "S_001" and 11 gives "S_011". The buffer holds ids
// of up to five digits; snprintf would cut a longer one short.
std::string Soldier(int id) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "S_%03d", id);
    return buf;
}

/// Ids of one table of the design document, read here independently of the library.
std::vector<int> DocumentIds(const char* table) {
    std::ifstream in(kDesign);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document doc;
    std::vector<int> ids;
    if (!base::ParseJson(text, doc) || !doc.HasMember(table)) return ids;
    for (const auto& row : doc[table].GetArray()) ids.push_back(row["id"].GetInt());
    return ids;
}

// Colour means are on the 0 to 255 scale of the pixel bytes. They stay 0 when no pixel counts as
// opaque.
struct Stats {
    double r = 0, g = 0, b = 0;  // mean colour of the opaque pixels
    int opaque = 0;
};

// Sums the channels of the solid pixels first and divides once at the end, so transparent
// surroundings do not pull the mean colour towards their own value.
Stats Measure(const Image& img) {
    Stats s;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.At(x, y);
            // Pixels under half opacity are left out. Soft edges and fading frames therefore lower
            // the opaque count, which the dying clip test relies on.
            if (p[3] < 128) continue;
            s.r += p[0], s.g += p[1], s.b += p[2];
            s.opaque++;
        }
    }
    // A picture without any opaque pixel would otherwise divide by zero.
    if (s.opaque) s.r /= s.opaque, s.g /= s.opaque, s.b /= s.opaque;
    return s;
}

/// Share of pixels whose colour or opacity differs noticeably.
double Difference(const Image& a, const Image& b) {
    // Pictures of unequal size count as wholly different. The check also keeps the loop below from
    // indexing past the end of the smaller one.
    if (a.width != b.width || a.height != b.height) return 1;
    int differ = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        int d = 0;
        // The largest of the four channel differences decides. Pixels (10,10,10,255) and
        // (10,60,10,255) differ by 50, which is over 40 and counts, while a shift of 30 in every
        // channel does not.
        for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(a.pixels[i + c] - b.pixels[i + c]));
        differ += d > 40 ? 1 : 0;
    }
    return static_cast<double>(differ) / (a.pixels.size() / 4);
}

class ArtLibraryTest : public ::testing::Test {
protected:
    // Runs once before the first test of the fixture. Messages are kept instead of checked here,
    // so that one test can report them all.
    static void SetUpTestSuite() {
        library_ = std::make_unique<ArtLibrary>();
        loaded_ = library_->Load(kArt, kDesign, &errors_);
    }
    static void TearDownTestSuite() { library_.reset(); }
    ArtLibrary& Lib() { return *library_; }
    // A missing picture is recorded as a failure under its name, but the test goes on with an
    // empty image. That image is static because the function returns a reference that must outlive
    // the call.
    const Image& Need(const std::string& name) {
        const Image* img = library_->Get(name);
        EXPECT_NE(img, nullptr) << name;
        static const Image empty;
        return img ? *img : empty;
    }

    // Static, since the test framework makes a new fixture object for each test while the loaded
    // library has to survive between them. References handed out by Need point into it and end
    // with the suite.
    static std::unique_ptr<ArtLibrary> library_;
    static bool loaded_;
    static std::vector<std::string> errors_;
};
std::unique_ptr<ArtLibrary> ArtLibraryTest::library_;
bool ArtLibraryTest::loaded_ = false;
std::vector<std::string> ArtLibraryTest::errors_;

TEST_F(ArtLibraryTest, EveryDescriptionParses) {
    EXPECT_TRUE(loaded_);
    // Each message becomes a failure of its own, so one run shows every bad description.
    for (const auto& e : errors_) ADD_FAILURE() << e;
}

TEST_F(ArtLibraryTest, EveryNameTheGameUsesExists) {
    // The names are gathered first and compared with the library's list at the end, so one run
    // reports every name that is absent.
    std::vector<std::string> required{"Nation/W", "Nation/C", "Nation/O", "InGame/Fence", "InGame/Tower", "Title/title"};
    for (int g = 1; g <= 5; ++g) required.push_back("CardBg/" + std::to_string(g));
    for (int id = 1; id <= 11; ++id) {
        required.push_back("Soldier/" + Soldier(id));
        required.push_back("Thumb/" + Soldier(id));
        for (const char* f : {"idle_0", "idle_1", "attack_0", "attack_1", "attack_2"}) {
            required.push_back("InGame/Soldier/" + Soldier(id) + "/" + f);
        }
    }
    std::vector<int> heroes = DocumentIds("Hero");
    ASSERT_FALSE(heroes.empty());
    // A few known ids are looked for by value, so a document that parses but holds the wrong rows
    // is noticed before the names are built from it.
    for (int id : {10101, 10103, 10206}) EXPECT_NE(std::find(heroes.begin(), heroes.end(), id), heroes.end());
    for (int id : heroes) {
        const std::string k = std::to_string(id);
        for (const std::string& n : {"Hero/" + k, "Thumb/t_" + k, "Thumb/ST_" + k, "InGame/Hero/" + k + "/idle_0",
                                     "InGame/Hero/" + k + "/attack_2"}) {
            required.push_back(n);
        }
    }
    std::vector<int> monsters = DocumentIds("Monster");
    for (int id = 31001; id <= 31005; ++id) EXPECT_NE(std::find(monsters.begin(), monsters.end(), id), monsters.end());
    for (int id : monsters) {
        // These are the highest frame numbers of the clips, counted from 0: walk_3 is the fourth
        // walking frame and die_2 the third dying one. A clip that is cut short loses exactly
        // these names.
        for (const char* f : {"idle_1", "walk_3", "attack_2", "die_2"}) required.push_back("InGame/Enemy/E_" + std::to_string(id) + "/" + f);
    }
    for (int id : DocumentIds("Episode")) required.push_back("InGame/Background/E_" + std::to_string(id));
    for (const char* p : {"arrow", "bolt", "bullet", "orb", "rock"}) required.push_back(std::string("InGame/Projectile/") + p);
    for (const char* fx : {"ingame_soldier_new", "ingame_soldier_merge", "ingame_soldier_power_up", "ingame_monster_damaged",
                           "ingame_monster_die", "ingame_fence_attack", "monster_spawn", "boss_attack"}) {
        required.push_back(std::string("InGame/Effect/") + fx + "_0");
    }
    for (const char* i : {"coin", "jewel", "boss", "star", "lock", "red_dot", "ad"}) required.push_back(std::string("Icon/") + i);
    for (const char* u : {"panel", "button_green", "button_blue", "button_red", "button_yellow", "gauge_back", "gauge_fill_red",
                          "tile", "hero_tile"}) {
        required.push_back(std::string("UI/") + u);
    }
    // The two iterators come from separate calls, so this depends on Names() returning a reference
    // to one lasting container. A list returned by value would give iterators into two different
    // temporaries.
    std::set<std::string> names(Lib().Names().begin(), Lib().Names().end());
    for (const auto& n : required) EXPECT_TRUE(names.count(n)) << n;
}

TEST_F(ArtLibraryTest, EveryPictureIsRealAndShapedForItsUse) {
    Lib().BuildAll();
    for (const auto& name : Lib().Names()) {
        const Image& img = Need(name);
        // Asserted and not merely expected, because the checks that follow read the pixels and
        // make no sense on an empty picture.
        ASSERT_FALSE(img.Empty()) << name;
        ASSERT_EQ(img.pixels.size(), static_cast<size_t>(img.width) * img.height * 4) << name;
        // Effects fade out over their frames, so "not blank" counts faint pixels too.
        EXPECT_GT(img.CountOpaque(8), img.width * img.height / 200) << name << " is (nearly) blank";
        // A picture that is one flat colour is a fill, not art.
        std::set<uint32_t> colours;
        // Looks at every seventh pixel, 28 bytes apart, and stops at eight colours, as three are
        // enough to pass. This keeps a background of 921,600 pixels cheap to test.
        for (size_t i = 0; i < img.pixels.size() && colours.size() < 8; i += 4 * 7) {
            // Packs red, green and blue into one number, so (16,32,48) becomes 0x102030. Opacity
            // is left out: one colour at several opacities still counts as one.
            colours.insert(static_cast<uint32_t>(img.pixels[i] << 16 | img.pixels[i + 1] << 8 | img.pixels[i + 2]));
        }
        if (name != "UI/dim" && name != "UI/tile_selected") {  // a plain veil and a plain ring
            EXPECT_GE(colours.size(), 3u) << name;
        }
    }
    const Image& bg = Need("InGame/Background/E_80001");
    EXPECT_EQ(bg.width, 720);
    EXPECT_EQ(bg.height, 1280);
    // All 921,600 pixels have to be at least half opaque, so a background with a hole in it fails.
    EXPECT_EQ(Measure(bg).opaque, 720 * 1280);
    EXPECT_EQ(Measure(Need("Title/title")).opaque, 720 * 1280);
    // Bodies stand on their pivot; sliced widgets say where to cut.
    EXPECT_FLOAT_EQ(Need("InGame/Soldier/S_001/idle_0").pivotY, 0.9f);
    const Image& panel = Need("UI/panel");
    EXPECT_GT(panel.slice[0], 0);
    // Elements 0 and 2 are the two cuts across the width. Their sum must stay below it, or no
    // middle part would remain to stretch.
    EXPECT_LT(panel.slice[0] + panel.slice[2], panel.width);
}

TEST_F(ArtLibraryTest, SoldierGradesAreToldApartAtAGlance) {
    std::vector<Stats> grades;
    // Index 0 holds grade 1 and index 10 holds grade 11, hence the + 1 wherever an index turns
    // back into an id or a message.
    for (int id = 1; id <= 11; ++id) grades.push_back(Measure(Need("Soldier/" + Soldier(id))));
    for (size_t a = 0; a < grades.size(); ++a) {
        for (size_t b = a + 1; b < grades.size(); ++b) {
            // Straight-line distance between the mean colours. Means of (100,100,100) and
            // (110,105,110) lie 15 apart, which passes the limit of 12 alone; closer pairs must
            // differ in more than 4 % of their pixels.
            double d = std::hypot(grades[a].r - grades[b].r, grades[a].g - grades[b].g, grades[a].b - grades[b].b);
            double pixels = Difference(Need("Soldier/" + Soldier(static_cast<int>(a) + 1)), Need("Soldier/" + Soldier(static_cast<int>(b) + 1)));
            EXPECT_TRUE(d > 12 || pixels > 0.04) << "grades " << a + 1 << " and " << b + 1 << " look alike";
        }
    }
    // Higher grades stand taller; the elite is the biggest.
    EXPECT_GT(grades[9].opaque, grades[0].opaque);
    // Compares the last grade with each of the ten before it, not just with its neighbour, since
    // the sizes between need not rise steadily.
    for (size_t g = 0; g < 10; ++g) EXPECT_GT(grades[10].opaque, grades[g].opaque) << g + 1;
}

TEST_F(ArtLibraryTest, HeroesAndMonstersEachHaveTheirOwnLook) {
    // Compares each pair once, as b starts after a. The message names both pictures, so a failure
    // tells which two look alike.
    auto distinct = [&](const std::vector<std::string>& names, double minShare) {
        for (size_t a = 0; a < names.size(); ++a) {
            for (size_t b = a + 1; b < names.size(); ++b) {
                EXPECT_GT(Difference(Need(names[a]), Need(names[b])), minShare) << names[a] << " vs " << names[b];
            }
        }
    };
    std::vector<std::string> heroes, thumbs, monsters;
    for (int id : DocumentIds("Hero")) heroes.push_back("Hero/" + std::to_string(id)), thumbs.push_back("Thumb/t_" + std::to_string(id));
    for (int id : DocumentIds("Monster")) monsters.push_back("InGame/Enemy/E_" + std::to_string(id) + "/idle_0");
    // The shares are low because bodies may have a common build and pose; thumbnails have to
    // differ over twice the share.
    distinct(heroes, 0.01);
    distinct(thumbs, 0.02);
    distinct(monsters, 0.01);
    // Bosses are drawn bigger than the monsters they lead.
    int normal = 0;
    for (int id : DocumentIds("Monster")) {
        // Ids below 31000 are the ordinary monsters. The largest of them sets the mark, so each
        // boss is measured against the hardest case and not an average.
        if (id < 31000) normal = std::max(normal, Measure(Need("InGame/Enemy/E_" + std::to_string(id) + "/idle_0")).opaque);
    }
    for (int id = 31001; id <= 31005; ++id) {
        EXPECT_GT(Measure(Need("InGame/Enemy/E_" + std::to_string(id) + "/idle_0")).opaque, normal * 2) << id;
    }
}

TEST_F(ArtLibraryTest, ClipsHaveTheirFramesAndTheFramesMove) {
    struct Case {
        std::string body, clip;
        size_t frames;
    };
    // The last row asks for a clip that soldiers do not have and expects an empty list, not a
    // failure or a substitute.
    const Case cases[] = {{"InGame/Soldier/S_004", "idle", 2}, {"InGame/Soldier/S_004", "attack", 3}, {"InGame/Hero/10101", "attack", 3},
                          {"InGame/Enemy/E_30101", "walk", 4}, {"InGame/Enemy/E_30101", "die", 3}, {"InGame/Enemy/E_31004", "attack", 3},
                          {"InGame/Soldier/S_004", "walk", 0}};
    for (const auto& k : cases) {
        auto frames = Lib().Frames(k.body, k.clip);
        ASSERT_EQ(frames.size(), k.frames) << k.body << " " << k.clip;
        // Each frame is compared with the first one, not with the one before. In a picture of 100
        // by 100, more than 20 pixels have to change.
        for (size_t i = 1; i < frames.size(); ++i) EXPECT_GT(Difference(*frames[0], *frames[i]), 0.002) << k.body << " " << k.clip << i;
    }
    // Dying fades out.
    auto die = Lib().Frames("InGame/Enemy/E_30601", "die");
    // Asserted because the next line indexes the frames directly.
    ASSERT_EQ(die.size(), 3u);
    EXPECT_LT(Measure(*die[2]).opaque, Measure(*die[0]).opaque);
}

TEST_F(ArtLibraryTest, IdsNobodyDescribedStillGetAPicture) {
    const Image* stranger = Lib().Get("Hero/19999");
    ASSERT_NE(stranger, nullptr);
    // The pointer is used after a further lookup, so pictures already handed out must stay where
    // they are while others are fetched.
    EXPECT_GT(Difference(*stranger, Need("Hero/10001")), 0.01);
    EXPECT_NE(Lib().Get("Thumb/ST_19999"), nullptr);
    EXPECT_EQ(Lib().Frames("InGame/Enemy/E_39999", "walk").size(), 4u);
    // The fallback has limits: an unknown soldier, an id that is no number, a monster with id 0
    // and a name of no known kind all give null.
    for (const char* missing : {"Nation/G", "Soldier/S_099", "Thumb/t_42", "Hero/abc", "Nonsense", "InGame/Enemy/E_0/walk_0"}) {
        EXPECT_EQ(Lib().Get(missing), nullptr) << missing;
    }
}

TEST(ArtLibraryLoad, WithoutTheDesignDocumentTheRostersAreUsed) {
    ArtLibrary lib;
    // A missing design document is not an error. Load still succeeds and the ids come from the art
    // descriptions alone.
    ASSERT_TRUE(lib.Load(kArt, "/nonexistent/doc.json"));
    EXPECT_EQ(lib.HeroIds().size(), lib.Heroes().heroes.size());
    EXPECT_EQ(lib.EpisodeIds().size(), 6u);
    EXPECT_NE(lib.Get("Hero/" + std::to_string(lib.HeroIds().front())), nullptr);
}

TEST(ArtLibraryLoad, BrokenDescriptionsAreReportedWithTheirPlace) {
    TempDir temp;  // a name of its own: two copies of the suite may run at once
    const auto& dir = temp.Path();
    // The full set is copied so that the two files overwritten next are the only broken ones, and
    // the other descriptions can show that they still load.
    std::filesystem::copy(kArt, dir, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // Load reads the file. The JSON is valid but has text where a number belongs, so the error can
    // name the exact field.
    std::ofstream(dir / "soldiers.json") << R"({"soldiers": [{"id": 1, "look": {"scale": "big"}}]})";
    // This text breaks off inside the array. Nothing in it can be parsed, so the report can only
    // be expected to name the file.
    std::ofstream(dir / "effects.json") << R"({"effects": [)";
    ArtLibrary lib;
    std::vector<std::string> errors;
    // False means that something was wrong, not that the library is unusable; the lookup at the
    // end depends on that.
    EXPECT_FALSE(lib.Load(dir.string(), "", &errors));
    auto mentions = [&](const std::string& what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(mentions("soldiers[0].look.scale")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(mentions("effects.json")) << ::testing::PrintToString(errors);
    // What did parse is still there.
    EXPECT_NE(lib.Get("Icon/coin"), nullptr);
}

TEST(VectorSprites, BadLayersAreReportedAndSkipped) {
    VectorSpriteDesc sprite;
    sprite.name = "Test/sprite";
    sprite.size = {32, 32};
    LayerDesc good;
    good.shape = "circle";
    good.at = {16, 16};
    good.r = 8;
    good.fill.color = "$main";
    // Both bad layers are copies of the good one with a single field changed, so each can cause
    // just one error and the expected total is two.
    LayerDesc unknown = good;
    unknown.shape = "hexagon";
    LayerDesc badColour = good;
    badColour.fill.color = "$missing";
    sprite.layers = {good, unknown, badColour};
    std::vector<std::string> errors;
    Image img = RenderVector(sprite, {{"main", "#20c040"}}, &errors);
    EXPECT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    // The green byte of #20c040 at the centre shows that "$main" was looked up in the palette and
    // that neither faulty layer painted over the good one.
    EXPECT_EQ(img.At(16, 16)[1], 0xc0);
}

TEST(ImageIo, PngFilesRoundTrip) {
    ArtLibrary lib;
    ASSERT_TRUE(lib.Load(kArt));
    const Image* coin = lib.Get("Icon/coin");
    ASSERT_NE(coin, nullptr);
    TempDir temp;
    auto path = (temp.Path() / "coin.png").string();
    ASSERT_TRUE(SavePng(*coin, path));
    Image back = LoadImageFile(path);
    EXPECT_EQ(back.width, coin->width);
    EXPECT_EQ(back.height, coin->height);
    // PNG is lossless, so the bytes must match exactly, opacity included, and no tolerance is
    // needed.
    EXPECT_EQ(back.pixels, coin->pixels);
}

}  // namespace
}  // namespace art
