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
#include "render/ScreenshotCheck.h"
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

    /// Draws a frame and compares it with data/<name>.png (see render/ScreenshotCheck.h).
    void Check(const std::string& name) {
        screenshots::ExpectFrameMatches(*renderer, VARNHOLD_TEST_DATA_DIR, name);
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
    manager->AddMonster(*boss);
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
