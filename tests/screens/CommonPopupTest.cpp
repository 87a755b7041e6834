// The message, toast and loading popups from their shipped layouts, at 1/60 s per frame.
#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "screens/common/CommonPopups.h"
#include "screens/common/LoadingPop.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"

namespace {

using engine::TouchPhase;

class CommonPopupTest : public engine::testing::EngineFixture {
protected:
    // GoogleTest makes a new fixture object for each test, so the registration has run before any
    // test body shows a popup.
    CommonPopupTest() { RegisterCommonPopupComponents(); }

    // Press and release each get a frame of their own, so a tap takes two frames, which counts
    // wherever a test measures time. The finger is always 0.
    void Tap(engine::Vector2 screen) {
        engine::Input::InjectTouch(0, TouchPhase::Began, screen);
        Step();
        engine::Input::InjectTouch(0, TouchPhase::Ended, screen);
        Step();
    }
    // Screen points of the message layout on a 720 x 1280 screen (the panel is centred).
    const engine::Vector2 kBackdrop{360, 120};
    // The two buttons lie 140 pixels to either side of the screen's centre at x = 360.
    const engine::Vector2 kLeftButton{220, 504};
    const engine::Vector2 kRightButton{500, 504};
};

TEST_F(CommonPopupTest, LayoutsResolve) {
    for (const char* path : {"UI/Popups/MessagePop", "UI/Popups/ToastPop", "UI/Popups/LoadingPop"}) {
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

TEST_F(CommonPopupTest, TwoButtonMessageDrivenByTouches) {
    int no = 0, yes = 0, closed = 0;
    MessagePop* pop = MessagePop::ShowPop("코인이 부족합니다.", "아니오", [&] { ++no; }, "예", [&] { ++yes; });
    ASSERT_NE(pop, nullptr);
    // Becomes false once the popup is destroyed. The raw pointer may be used only while this still
    // holds.
    engine::Weak<MessagePop> weak = pop;
    pop->SetOnCompleteHide([&] { ++closed; });
    EXPECT_EQ(pop->msgText->text(), "코인이 부족합니다.");
    EXPECT_EQ(pop->leftBtnText->text(), "아니오");
    EXPECT_EQ(pop->rightBtnText->text(), "예");
    EXPECT_FALSE(pop->canBackgroundClose);
    // 14 frames are about 0.23 s, enough for the opening to finish; the taps below rely on
    // CompleteShow.
    Step(14);
    ASSERT_TRUE(pop->CompleteShow());

    Tap(kBackdrop);  // buttons shown: the backdrop does not close it
    Step(10);
    EXPECT_TRUE(pop->Showing());

    // The answer is given during the tap, while the popup is still closing. The object therefore
    // still exists for the direct call below, and is gone only after the ten frames that follow.
    Tap(kRightButton);
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_FALSE(pop->Showing());
    pop->OnClickRightButton();  // a second press while closing does not answer again
    EXPECT_EQ(yes, 1);
    Step(10);
    EXPECT_FALSE(weak);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(UEPopup::HasPopup());
}

TEST_F(CommonPopupTest, BackdropClosesOnlyAMessageWithoutButtons) {
    // A label of nullopt hides its button. With both hidden, the backdrop is the way to close the
    // message.
    MessagePop* bare = MessagePop::ShowPop("bare", std::nullopt, nullptr, std::nullopt, nullptr);
    engine::Weak<MessagePop> weakBare = bare;
    EXPECT_FALSE(bare->leftBtn->activeSelf());
    EXPECT_FALSE(bare->rightBtn->activeSelf());
    Step(14);
    Tap(kBackdrop);
    Step(10);
    EXPECT_FALSE(weakBare);

    int confirmed = 0;
    MessagePop* one = MessagePop::ShowPop("one", "확인", [&] { ++confirmed; });
    engine::Weak<MessagePop> weakOne = one;
    EXPECT_TRUE(one->leftBtn->activeSelf());
    EXPECT_FALSE(one->rightBtn->activeSelf());
    EXPECT_EQ(one->leftBtn->rectTransform()->anchoredPosition().x, 0.0f);  // a lone button is centred
    Step(14);
    Tap(kBackdrop);
    Step(10);
    EXPECT_TRUE(weakOne);
    // The lone button sits at offset 0 from the centre, which is x = 360 on a screen 720 wide.
    Tap({360, 504});
    Step(10);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(weakOne);
}

TEST_F(CommonPopupTest, ToastStaysForItsDurationAndSkipsOnlyOnceShown) {
    struct Case {
        ToastPop::Duration duration;
        float stay;
    } cases[] = {{ToastPop::Duration::SHORT, 0.5f}, {ToastPop::Duration::NORMAL, 0.75f}, {ToastPop::Duration::LONG, 1.25f}};
    // Each toast grows for 12 frames, stays, and folds for another 12. For SHORT the stay is 0.5 s
    // or 30 frames, so folding is expected near frame 42. LONG stays 75 frames and ends near frame
    // 99, well below the limit of 200 that keeps a stuck toast from hanging the test.
    for (const auto& c : cases) {
        ToastPop* toast = ToastPop::ShowPop("공간이 부족합니다.", c.duration);
        ASSERT_NE(toast, nullptr);
        engine::Weak<ToastPop> weak = toast;
        EXPECT_EQ(toast->popBody->localScale().y, 0.0f);
        int frame = 0;
        int shownFrame = -1, foldFrame = -1;
        while (weak && frame < 200) {
            Step();
            ++frame;
            // The step may have destroyed the toast, so this must come before its scale is read.
            if (!weak) break;
            float y = toast->popBody->localScale().y;
            if (shownFrame < 0 && y == 1.0f) shownFrame = frame;
            // Counts only after the full scale was reached; otherwise the growing phase, also
            // below 1, would be taken for the fold.
            if (shownFrame > 0 && foldFrame < 0 && y < 1.0f) foldFrame = frame;
        }
        EXPECT_EQ(shownFrame, 12);  // 0.2 s
        // Fully shown for the stay time (within a frame), then folded over 0.2 s.
        EXPECT_NEAR((foldFrame - shownFrame) / 60.0f, c.stay, 1.5f / 60.0f) << static_cast<int>(c.duration);
        EXPECT_NEAR((frame - foldFrame) / 60.0f, 0.2f, 1.5f / 60.0f);
        EXPECT_FALSE(weak);
    }
    EXPECT_EQ(UEPopup::popupCount, 0);

    ToastPop* toast = ToastPop::ShowPop("tap", ToastPop::Duration::LONG);
    engine::Weak<ToastPop> weak = toast;
    // Halfway through the 12 growing frames. The 8 frames after the ignored skip bring it to frame
    // 14: fully shown, but far from the end of LONG's 75-frame stay, so what closes it below is
    // the tap.
    Step(6);
    toast->OnClickSkip();  // growing: ignored
    Step(8);
    EXPECT_TRUE(weak);
    EXPECT_TRUE(toast->canClose);
    engine::Input::InjectTouch(0, TouchPhase::Began, {360, 280});
    Step();
    engine::Input::InjectTouch(0, TouchPhase::Ended, {360, 280});
    Step();  // the tap closes it at once
    EXPECT_FALSE(weak);
    EXPECT_FALSE(UEPopup::HasPopup());
}

// Shows are not counted: a second ShowPopup keeps the popup that is already there, and a single
// HidePopup ends it.
TEST_F(CommonPopupTest, OneHideEndsAnyNumberOfLoadingShows) {
    LoadingPop::ShowPopup();
    LoadingPop* first = LoadingPop::Current();
    ASSERT_NE(first, nullptr);
    engine::Weak<LoadingPop> weak = first;
    LoadingPop::ShowPopup();
    EXPECT_EQ(LoadingPop::Current(), first);
    EXPECT_EQ(UEPopup::popupCount, 1);
    Step(14);
    EXPECT_EQ(first->popBody->localScale(), engine::Vector3(1, 1, 1));  // fades, never scales
    first->OnClickDarkBackground();  // the indicator is not the player's to close
    EXPECT_TRUE(first->Showing());
    LoadingPop::HidePopup();
    // The popup stops being the current one as soon as it is hidden, although its object lives on
    // for the frames of the fade.
    EXPECT_EQ(LoadingPop::Current(), nullptr);
    Step(8);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(UEPopup::HasPopup());
    LoadingPop::HidePopup();  // nothing to hide
}

}  // namespace
