// The shop page, the rewards popup half revealed and the settings, name-change, ranking,
// attendance and notice popups, drawn offscreen with the game's pictures and fonts and compared
// with stored pictures that a person has looked at. VARNHOLD_UPDATE_SCREENSHOTS=1 rewrites them.
#include <cstdlib>
#include <map>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "render/ScreenshotCheck.h"

#include "LobbyFixture.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/render/SdlRenderer.h"
#include "screens/common/ToastPop.h"
#include "screens/popups/EventLoginPop.h"
#include "screens/popups/MissionNoticePop.h"
#include "screens/popups/NameChangePop.h"
#include "screens/popups/RankingPop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/SettingPop.h"
#include "screens/shop/ShopPage.h"

namespace {

// Builds lobby screens at 720 by 1280 in memory, runs a fixed number of frames and compares the
// result with a stored picture. The constructor makes the offscreen renderer and a plain canvas
// that lies behind whatever a test opens. A test sets the player data, opens its page or popup,
// steps some frames and calls Check, which runs one more frame before it compares. The frame count
// is therefore part of the picture, and changing it can catch a screen at another point of its
// motion.
class LobbyScreenshotTest : public LobbyFixture {
protected:
    LobbyScreenshotTest() {
        // The last argument, 0, keeps a video driver that the environment already names, so a run
        // can still choose its own.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::RegisterEngineRenderComponents();
        engine::SdlRenderer::Options o;
        o.width = 720;
        o.height = 1280;
        renderer = engine::SdlRenderer::CreateOffscreen(o);
        // Something to stand behind the popups, as the lobby does.
        engine::GameObject* back = engine::GameObject::CreateUI("Back");
        back->AddComponent<engine::Canvas>();
        auto* bg = engine::GameObject::CreateUI("Bg", back->transform());
        bg->rectTransform()->SetAnchorMin({0, 0});
        bg->rectTransform()->SetAnchorMax({1, 1});
        bg->rectTransform()->SetSizeDelta({0, 0});
        bg->AddComponent<engine::Image>()->SetColor(engine::Color(0.35f, 0.5f, 0.42f, 1));
    }
    // Releases the renderer while the lobby fixture still stands, because a base class is torn
    // down after its derived class.
    ~LobbyScreenshotTest() override { renderer.reset(); }

    /// Draws a frame and compares it with data/<name>.png (see render/ScreenshotCheck.h).
    void Check(const std::string& name) {
        // A constructor cannot hold a fatal assertion, so a renderer that failed to come up is
        // caught here. The assertion leaves only Check; the calling test goes on.
        ASSERT_NE(renderer, nullptr);
        Step();
        screenshots::ExpectFrameMatches(*renderer, VARNHOLD_TEST_DATA_DIR, name);
    }

    std::unique_ptr<engine::SdlRenderer> renderer;
};

TEST_F(LobbyScreenshotTest, ShopPage) {
    auto* page = engine::Resources::Instantiate<ShopPage>("UI/Pages/ShopPage");
    ASSERT_NE(page, nullptr);
    Step();
    page->Init();
    page->ShowPage(0);
    Step(2);
    Check("shop_special");
    page->ShowPage(3);
    Step(2);
    Check("shop_jewels");
}

TEST_F(LobbyScreenshotTest, RewardsHalfRevealed) {
    RewardsPop* pop = RewardsPop::ShowPop("구매 성공", {
        RewardData(RewardType::COIN, 0, 100000, false, false), RewardData(RewardType::JEWEL, 0, 4000, false, false),
        RewardData(RewardType::CARD_4, 10101, 15, false, true), RewardData(RewardType::HERO_3, 10001, 1, true, false),
        RewardData(RewardType::SOLDIER, 11, 1, false, false), RewardData(RewardType::COIN, 0, 5000, false, false),
        RewardData(RewardType::JEWEL, 0, 60, false, false)});
    ASSERT_NE(pop, nullptr);
    // The sum is 43 frames and Check adds the 44th. At that point three of the seven rewards are
    // out, which is the state the picture holds.
    Step(13 + 12 + 6 * 3);  // three cards out
    Check("rewards_half");
}

TEST_F(LobbyScreenshotTest, SettingPop) {
    engine::Application::SetTargetFrameRate(60);  // as the game manager sets it at start
    SettingPop::ShowPop();
    Step(14);
    Check("setting_pop");
}

TEST_F(LobbyScreenshotTest, NameChangePop) {
    NameChangePop* pop = NameChangePop::ShowPop(nullptr, false);
    pop->inputField->SetText("용사왕");
    Step(14);
    Check("name_change_pop");
}

TEST_F(LobbyScreenshotTest, RankingPop) {
    // Empties every slot first, so that only 10101 and 10203 are placed whatever the fixture
    // started with.
    for (HeroData& h : dm->Heroes()) h.slot = -1;
    dm->GetHero(10101)->slot = 0;
    dm->GetHero(10203)->slot = 1;
    dm->UserData().profileId = 10101;
    RankingPop* pop = RankingPop::ShowPop();
    for (ToastPop* toast : engine::FindObjectsOfType<ToastPop>(true)) engine::Destroy(toast->gameObject());
    levelRankingResponse answer;
    answer.code = 200;
    const char* names[] = {"붉은매", "StormRider", "은빛늑대", "별헤는밤", "Kestrel", "바람의검", "Nightjar"};
    const int heroes[] = {10001, 10102, 10203, 10304, 10105, 10206, 10301};
    for (int i = 0; i < 7; ++i) {
        StageRankingData e;
        e.nickname = names[i];
        e.rank = i + 1;
        e.score = 620 - i * 37;
        // Takes three neighbours and wraps at the end of the list: entry 6 gets 10301, 10001 and
        // 10102. Odd entries then drop their last hero, so decks of three and of two are both
        // drawn.
        e.data = {heroes[i], heroes[(i + 1) % 7], heroes[(i + 2) % 7]};
        if (i % 2 == 1) e.data.pop_back();
        answer.data.rankings.push_back(e);
    }
    answer.data.myInfo.nickname = "플레이어7";
    answer.data.myInfo.rank = 57;
    answer.data.myInfo.score = 120;
    // Hands the answer straight to the popup, so the picture depends on no server.
    pop->OnRanking(NetworkState::NORMAL, answer);
    Step(14);
    Check("ranking_pop");
}

TEST_F(LobbyScreenshotTest, EventLoginPop) {
    dm->UserData().eventLogin = 3;
    dm->UserData().evloginRewared = false;
    EventLoginPop::ShowPop();
    Step(14);
    Check("event_login_pop");
}

TEST_F(LobbyScreenshotTest, MissionNoticePop) {
    MissionNoticePop::ShowPop("일일 임무를 완료했습니다!");
    Step(32);
    Check("mission_notice_pop");
}

}  // namespace
