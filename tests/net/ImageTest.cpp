// Remote pictures cached under the data directory, and the built-in sprite lookups.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "NetFixture.h"
#include "engine/ui/Sprites.h"
#include "net/ImageCache.h"
#include "net/ImageManager.h"

namespace {

namespace fs = std::filesystem;

// The sprite table is reached through static calls, so the destructor empties it; a picture left
// there could still be found by a later test.
class ImageCacheTest : public NetFixture {
protected:
    ImageCacheTest() { root = Create("Root"); }
    ~ImageCacheTest() override {
        // This body runs before NetFixture's destructor, so the engine goes while the preference
        // store and hooks set up there are still in place.
        ResetEngine();
        engine::Sprites::Clear();
    }

    struct Report {
        std::optional<ImageCache::Sprite> sprite;
        std::string url;
    };
    // The file keeps the last part of the URL as its name, .jpeg included, although the bytes
    // stored in it are PNG.
    fs::path CacheFile() { return fs::path(device().persistentDataPath()) / "COMMON" / "title1591325240815.jpeg"; }

    engine::GameObject* root = nullptr;
};

TEST_F(ImageCacheTest, ADownloadIsCachedAsPngAndReportedAgainFromTheCacheThenAbsentOffline) {
    RegisterCoreComponents();
    Create("RoutineHost", root)->AddComponent("RoutineHost");
    nettest::GameServer server(false);
    const std::string url = server.Host() + "/images/quilmark/title1591325240815.jpeg";

    // Reports are collected rather than overwritten, so a repeated callback shows up as a wrong
    // count.
    std::vector<Report> first;
    ImageCache::LoadSprite(ImageType::COMMON, url, [&](std::optional<ImageCache::Sprite> s, const std::string& u) {
        first.push_back({std::move(s), u});
    });
    EXPECT_TRUE(first.empty());  // nothing cached yet
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return !first.empty(); }));
    // Extra frames give an unwanted second report time to arrive before the count is checked.
    nettest::PumpFrames(engine(), 3);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0].sprite);
    EXPECT_EQ(first[0].url, url);
    // 24 by 16 is the size WriteTitlePicture draws for the content host.
    EXPECT_EQ(first[0].sprite->width, 24);
    EXPECT_EQ(first[0].sprite->height, 16);
    EXPECT_TRUE(engine::Sprites::Find(first[0].sprite->name));
    std::ifstream in(CacheFile(), std::ios::binary);
    // Zeroed, so a missing or short file compares unequal to the PNG signature.
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic, 8), std::string("\x89PNG\r\n\x1a\n", 8));

    device().reachability = engine::NetworkReachability::NotReachable;
    std::vector<Report> second;
    ImageCache::LoadSprite(ImageType::COMMON, url, [&](std::optional<ImageCache::Sprite> s, const std::string& u) {
        second.push_back({std::move(s), u});
    });
    ASSERT_GE(second.size(), 1u);  // from the cache, before the call returned
    EXPECT_TRUE(second[0].sprite);
    // The later report is the download failing offline. One call thus answers twice here: the
    // cached sprite first, then the same URL without a sprite.
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return second.size() == 2; }));
    EXPECT_FALSE(second[1].sprite);
    EXPECT_EQ(second[1].url, url);
    // The server is a local, destroyed when this body ends and so before the fixture's destructor;
    // the reset there would come too late.
    ResetEngine();  // closes the kept-alive connection before the server stops
}

TEST(ImageCacheNameTest, TheFileNameIsTheLastPartAndUnsafeNamesAreRefused) {
    struct Case {
        const char* url;
        std::optional<std::string> name;
    };
    // Only what follows the last slash counts, and a query stays part of the name. The last case
    // has no slash after the host, so its backslashes reach the name and it is refused.
    const Case cases[] = {
        {"http://h/images/title.jpeg", "title.jpeg"}, {"title.jpeg", "title.jpeg"},
        {"http://h/a/b.png?x=1", "b.png?x=1"},        {"http://h/", std::nullopt},
        {"", std::nullopt},                           {"http://h/.", std::nullopt},
        {"http://h/..", std::nullopt},                {"..", std::nullopt},
        {"http://h/..\\..\\etc", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageCache::FileName(c.url), c.name) << c.url;
}

class ImageManagerTest : public engine::testing::EngineFixture {
protected:
    ImageManagerTest() {
        RegisterNetComponents();
        for (const char* name : {"Hero/10101", "Soldier/S_007", "Thumb/S_007", "Thumb/t_10101", "Thumb/ST_10101",
                                 "Nation/W", "CardBg/1", "CardBg/5"}) {
            engine::Sprites::Add(name, engine::SpriteImage::Solid(2, 2, {1, 2, 3, 255}));
        }
        images = Create("ImageManager")->AddComponent<ImageManager>();
    }
    ~ImageManagerTest() override { engine::Sprites::Clear(); }
    ImageManager* images = nullptr;
};

TEST_F(ImageManagerTest, LooksSpritesUpByTheirSheetNames) {
    using S = std::optional<std::string>;
    EXPECT_EQ(images->GetHeroSprite(10101), S("Hero/10101"));
    EXPECT_EQ(images->GetSoldierSprite(7), S("Soldier/S_007"));
    // The id picks the prefix: 7 is padded to three digits as S_007, while 10101 becomes t_10101.
    EXPECT_EQ(images->GetHeroThumbSprite(7), S("Thumb/S_007"));
    EXPECT_EQ(images->GetHeroThumbSprite(10101), S("Thumb/t_10101"));
    EXPECT_EQ(images->GetHeroSkillSprite(10101), S("Thumb/ST_10101"));
    EXPECT_EQ(images->GetHeroCardBg(1), S("CardBg/1"));
    EXPECT_EQ(images->GetHeroCardBg(5), S("CardBg/5"));
    EXPECT_EQ(images->GetHeroCardBg(0), std::nullopt);
    EXPECT_EQ(images->GetKingdomMark(NationType::W), S("Nation/W"));
    EXPECT_EQ(images->GetKingdomMark(NationType::G), std::nullopt);
    // A name the sheet lacks gives no sprite.
    EXPECT_EQ(images->GetHeroSprite(99999), std::nullopt);
    EXPECT_EQ(images->GetKingdomMark(NationType::C), std::nullopt);
}

}  // namespace
