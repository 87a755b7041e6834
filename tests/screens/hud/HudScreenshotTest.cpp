// The battle screen drawn offscreen with the game's own art and compared with stored pictures that
// a person has looked at. VARNHOLD_UPDATE_SCREENSHOTS=1 rewrites the stored pictures instead.
#include <algorithm>
#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

#include "HudFixture.h"
#include "battle/FenceTower.h"
#include "battle/Monster.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Sprites.h"
#include "screens/hud/KitePop.h"
#include "services/art/ArtLibrary.h"

namespace {

/// The pictures, built once per run and shared by every test.
art::ArtLibrary& Art() {
    static art::ArtLibrary library;
    static const bool loaded = library.Load(std::string(VARNHOLD_ASSET_DIR) + "/art",
                                            std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
    (void)loaded;
    return library;
}

class HudScreenshotTest : public HudFixture {
protected:
    HudScreenshotTest() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Sprites::SetProvider(std::make_shared<engine::LibraryImageProvider<art::ArtLibrary>>(Art()));
        engine::SdlRenderer::Options o;
        o.width = 720;
        o.height = 1280;
        renderer = engine::SdlRenderer::CreateOffscreen(o);
    }
    ~HudScreenshotTest() override {
        renderer.reset();
        engine::Sprites::SetProvider(nullptr);
    }

    /// A player with some progress, so that every part of the bar has something to show.
    void UsePlayer(int level) {
        UseDocument();
        UserData& user = dm->UserData();
        user.elv = level;
        user.bestlv = level;
        user.nickName = "바른홀드수비대";
        user.bp = 1280;
        dm->AddCoin(125300, CurrencyLocation::NONE);
        dm->AddJewel(1450, CurrencyLocation::NONE);
        dm->TimeData().doubleAtk = 754;
        dm->TimeData().doubleCoin = 1805;
    }

    /// The fence tower stops shooting, so the picture does not depend on when a shot lands.
    void HoldTheBattle() {
        for (auto* tower : battle->GetComponentsInChildren<FenceTower>(true)) tower->SetEnabled(false);
    }

    /// Draws a frame and compares it with data/<name>.png: every channel of at most 0.5% of the
    /// pixels may differ by more than 24 (anti-aliasing and font versions), none by more than 96.
    void Check(const std::string& name) {
        renderer->RenderFrame();
        auto cap = renderer->Capture();
        ASSERT_TRUE(cap.has_value());
        const std::string stored = std::string(VARNHOLD_TEST_DATA_DIR) + "/" + name + ".png";
        const char* update = std::getenv("VARNHOLD_UPDATE_SCREENSHOTS");
        if (update != nullptr && std::string(update) == "1") {
            ASSERT_TRUE(renderer->SaveScreenshot(stored));
            GTEST_SKIP() << "rewrote " << stored;
        }
        const std::string actual = std::string(VARNHOLD_BINARY_DIR) + "/" + name + ".actual.png";
        SDL_Surface* loaded = IMG_Load(stored.c_str());
        if (loaded == nullptr) {
            renderer->SaveScreenshot(actual);
            FAIL() << stored << " is missing (drawn frame: " << actual << "); run with VARNHOLD_UPDATE_SCREENSHOTS=1 and look at it";
        }
        SDL_Surface* want = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(want->w, cap->width);
        ASSERT_EQ(want->h, cap->height);
        size_t off = 0, far = 0;
        for (int y = 0; y < want->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(want->pixels) + static_cast<size_t>(y) * want->pitch;
            for (int x = 0; x < want->w; ++x) {
                int worst = 0;
                for (int c = 0; c < 4; ++c) {
                    const size_t at = (static_cast<size_t>(y) * cap->width + x) * 4 + c;
                    worst = std::max(worst, std::abs(int(row[x * 4 + c]) - int(cap->rgba[at])));
                }
                off += worst > 24;
                far += worst > 96;
            }
        }
        SDL_FreeSurface(want);
        const size_t total = static_cast<size_t>(cap->width) * cap->height;
        const bool ok = off * 200 <= total && far * 1000 <= total;
        if (!ok) renderer->SaveScreenshot(actual);
        EXPECT_TRUE(ok) << name << ": " << off << " pixels differ, " << far << " far off; drawn frame: " << actual;
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(HudScreenshotTest, BattleScreenAtLevelOne) {
    ASSERT_NE(renderer, nullptr);
    UsePlayer(1);
    CreateGameScene();
    HoldTheBattle();
    for (int id : {1, 2, 3, 1, 4, 2}) manager->CreateSoldier(nullptr, id, false);
    StepSeconds(3.0);  // past the episode banner
    Check("hud_level1");
}

TEST_F(HudScreenshotTest, BossFightWithItsBar) {
    ASSERT_NE(renderer, nullptr);
    UsePlayer(32);
    CreateGameScene();
    HoldTheBattle();
    for (int id : {5, 6, 7, 6, 8, 9, 11}) manager->CreateSoldier(nullptr, id, false);
    const int bossId = 31001;
    Monster* boss = engine::Resources::Instantiate<Monster>(InGameManager::MonsterPath(bossId));
    ASSERT_NE(boss, nullptr);
    MonsterData data;
    data.id = bossId;
    data.spec = std::shared_ptr<const MonsterMetaData>(spec->Document(), spec->GetMonsterMeta(bossId));
    data.lv = 32;
    boss->transform()->SetPosition({0, 0, 11});
    boss->Init(data);
    manager->monsters.emplace_back(boss);
    boss->curHp = boss->maxHp * 3 / 5;
    Step(3);
    boss->transform()->SetPosition({0, 0, 11});
    Step();
    Check("hud_boss");
}

TEST_F(HudScreenshotTest, KitePopupOverTheBattle) {
    ASSERT_NE(renderer, nullptr);
    UsePlayer(7);
    dm->UserData().accSpawn = 340;
    CreateGameScene();
    HoldTheBattle();
    for (int id : {2, 3, 3, 4}) manager->CreateSoldier(nullptr, id, false);
    StepSeconds(3.0);
    KitePop* pop = KitePop::ShowPop();
    ASSERT_NE(pop, nullptr);
    StepSeconds(0.5);  // fully open
    Check("hud_kite_popup");
}

}  // namespace
