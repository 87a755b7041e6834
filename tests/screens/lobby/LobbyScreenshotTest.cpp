// Each lobby page drawn offscreen with the game's own pictures and fonts on a 720 x 1280 screen,
// compared with stored pictures that a person has looked at. VARNHOLD_UPDATE_SCREENSHOTS=1
// rewrites them instead.
#include <cstdlib>
#include <memory>

#include <SDL.h>
#include <SDL_image.h>

#include "render/ScreenshotCheck.h"
#include "LobbyFixture.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Sprites.h"
#include "screens/lobby/BarracksPage.h"
#include "screens/lobby/ChroniclePage.h"
#include "screens/lobby/RecordPage.h"
#include "screens/lobby/UpgradePage.h"
#include "services/art/ArtLibrary.h"

namespace {

// Renders lobby pages offscreen and compares each frame with a stored picture. The constructor
// fixes everything that shows, namely the screen size, picture source and player data, because any
// change there changes the pictures. Each test sets its extra data, opens its page and ends in
// `Check`.
class LobbyScreenshotTest : public LobbyFixture {
protected:
    LobbyScreenshotTest() {
        // The last argument, 0, keeps a value already set in the environment. Both variables have
        // to be in place before the renderer starts SDL below.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // One library for the run: pictures are built on first use and kept.
        static art::ArtLibrary* library = [] {
            static art::ArtLibrary lib;
            const std::string assets = VARNHOLD_ASSET_DIR;
            EXPECT_TRUE(lib.Load(assets + "/art", assets + "/design/quilmark-spec-1.json"));
            return &lib;
        }();
        // Set again for each test, because the destructor clears it, while the library behind it
        // is loaded just once.
        engine::Sprites::SetProvider(std::make_shared<engine::LibraryImageProvider<art::ArtLibrary>>(*library));
        engine::SdlRenderer::Options o;
        o.width = 720;
        o.height = 1280;
        renderer = engine::SdlRenderer::CreateOffscreen(o);
        // A player some way in: heroes, cards, coins and progress to show.
        UserData& user = dm->UserData();
        user.nickName = "바람의군주";
        user.nickChanaged = true;
        user.bestlv = 25;
        user.bp = 12840;
        user.soMaxLv = 6;
        user.spawnId = 3;
        dm->AddCoin(23450, CurrencyLocation::NONE);
        dm->AddJewel(1200, CurrencyLocation::NONE);
        std::vector<HeroData>& heroes = dm->Heroes();
        for (size_t i = 0; i < heroes.size(); ++i) {
            // Every third hero is owned, and the numbers follow from the index: hero 6 is owned at
            // level 13 with 42 % 20 = 2 cards, hero 1 is not owned, has level 0 and 7 cards.
            heroes[i].have = i % 3 == 0;
            heroes[i].lv = heroes[i].have ? static_cast<int>(1 + i * 2) : 0;
            heroes[i].card = static_cast<int>((i * 7) % 20);
        }
        // Heroes 0 and 3 both fall on the owned third, so they can fill slots.
        heroes[0].slot = 0;
        heroes[3].slot = 1;
        user.profileId = heroes[0].id;
    }
    ~LobbyScreenshotTest() override {
        renderer.reset();
        // The provider is global, so it is taken away before another test can draw with it.
        engine::Sprites::Clear();
    }

    /// Draws a frame and compares it with data/<name>.png (see render/ScreenshotCheck.h).
    void Check(const std::string& name) {
        ASSERT_NE(renderer, nullptr);
        // One more frame, so that what the test changed last is in the picture.
        Step();
        screenshots::ExpectFrameMatches(*renderer, VARNHOLD_TEST_DATA_DIR, name);
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(LobbyScreenshotTest, BarracksSoldiers) {
    OpenPage<BarracksPage>("UI/Pages/BarracksPage");
    Check("barracks_soldiers");
}

TEST_F(LobbyScreenshotTest, BarracksHeroes) {
    auto* page = OpenPage<BarracksPage>("UI/Pages/BarracksPage");
    page->OnClickHeroTab();
    Step(2);
    Check("barracks_heroes");
}

TEST_F(LobbyScreenshotTest, BarracksSlotSelection) {
    auto* page = OpenPage<BarracksPage>("UI/Pages/BarracksPage");
    page->OnClickHeroTab();
    // Hero 6 is owned but in no slot, which makes it a candidate for choosing one.
    page->RequestSelectMode(dm->Heroes()[6]);
    Step(2);
    Check("barracks_select");
}

TEST_F(LobbyScreenshotTest, Chronicle) {
    // A fixed price text keeps the picture independent of any shop. It is set before the page
    // opens and draws.
    LobbyHooks::Get().productPriceText = [](PurchaseProductID) { return std::string("₩5,500"); };
    dm->LevelRewards()[0].nor = "Y";
    OpenPage<ChroniclePage>("UI/Pages/ChroniclePage");
    Check("chronicle");
}

TEST_F(LobbyScreenshotTest, Records) {
    // Set before opening, because the page sorts the records by progress when it opens.
    dm->GetRecord(RecordType::SOLDIER_MERGE)->cur = 12;
    dm->GetRecord(RecordType::MONSTER)->cur = 64;
    dm->GetRecord(RecordType::LEVEL)->cur = 25;
    OpenPage<RecordPage>("UI/Pages/RecordPage");
    Check("records");
}

TEST_F(LobbyScreenshotTest, Upgrades) {
    dm->GetUpgrade(static_cast<int>(UpgradeID::SOLDIER_MERGE_PLUS_1_COIN))->lv = 3;
    dm->GetUpgrade(static_cast<int>(UpgradeID::FENCE_RANGE_UP_COIN))->lv = 10;
    OpenPage<UpgradePage>("UI/Pages/UpgradePage");
    Check("upgrades");
}

}  // namespace
