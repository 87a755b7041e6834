// Every lobby layout resolves: types, fields, references and nested templates.
#include "LobbyFixture.h"
#include "engine/testing/TemplateCheck.h"
#include "ui/PageUI.h"

namespace {

// Checks the lobby layouts in two ways: each template is checked by path without being opened,
// then the four pages are created, opened and closed by their own button. Nothing is added to the
// lobby fixture.
class LobbyLayoutTest : public LobbyFixture {};

TEST_F(LobbyLayoutTest, LayoutsResolve) {
    for (const char* path : {"UI/Pages/BarracksPage", "UI/Pages/ChroniclePage", "UI/Pages/RecordPage", "UI/Pages/UpgradePage",
                             "UI/Pages/Dev/ChronicleDevPanel", "UI/Pages/Dev/DevButton", "UI/Items/BarracksHeroItem",
                             "UI/Items/BarracksSlotItem", "UI/Items/BarracksSoldierItem", "UI/Items/RecordPageItem",
                             "UI/Items/UpgradePageItem", "UI/Items/LevelRewardItem"}) {
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

TEST_F(LobbyLayoutTest, PagesStartClosedAndShowPageOpensThem) {
    dm->UserData().nickChanaged = true;  // no name prompt over the chronicle
    for (const char* path : {"UI/Pages/BarracksPage", "UI/Pages/ChroniclePage", "UI/Pages/RecordPage", "UI/Pages/UpgradePage"}) {
        // Created through the base type, so one loop can cover all four pages.
        auto* page = engine::Resources::Instantiate<PageUI>(path);
        ASSERT_NE(page, nullptr) << path;
        EXPECT_FALSE(page->IsOpen()) << path;
        page->Init();
        // Refreshing a closed page must not open it; only `ShowPage` may.
        page->RefreshData();
        EXPECT_FALSE(page->IsOpen()) << path;
        page->ShowPage();
        EXPECT_TRUE(page->IsOpen()) << path;
        Tap(page->body->transform()->Find("Header/Close")->gameObject());
        EXPECT_FALSE(page->IsOpen()) << path;
        // Each page is removed, with a frame to go, before the next one takes taps on the same
        // screen.
        engine::Destroy(page->gameObject());
        Step();
    }
}

}  // namespace
