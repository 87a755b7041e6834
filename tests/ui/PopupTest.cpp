// Popup opening and closing on a fixed step of 1/60 s: at that step 0.1 s is reached after 6
// frames and 0.2 s after 12, so each completion is expected one frame later (7 and 13).
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Camera.h"
#include "engine/testing/EngineFixture.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Input.h"
#include "ui/UEPopup.h"
#include "ui/UiComponents.h"

namespace {

// Opens and closes popups frame by frame and compares their opacity, scale and backdrop with
// values worked out from the elapsed time. Open builds a popup from the layout and starts its
// opening. A close runs for six frames, and in the seventh the popup calls back and is destroyed.
// From then on the raw pointer is dead, so tests hold an engine::Weak and ask it whether the popup
// still lives. The popup class also keeps a static count and a current instance, which the tests
// check as popups come and go.
constexpr const char* kLayout = "Test/UIFramework/TestPop";

class PopupTest : public engine::testing::EngineFixture {
protected:
    // Registers the component types before a test builds a popup from its layout.
    PopupTest() { RegisterUiComponents(); }

    UEPopup* Open() {
        UEPopup* pop = UEPopup::GetInstantiateComponent<UEPopup>(kLayout);
        // GoogleTest's ASSERT macros need a function that returns void, so this one only records
        // the failure and guards the next line itself.
        EXPECT_NE(pop, nullptr);
        if (pop) pop->Show(0.2f, true);
        return pop;
    }
    static engine::CanvasGroup* BodyGroup(UEPopup* pop) { return pop->popBody->GetComponent<engine::CanvasGroup>(); }
    static engine::CanvasGroup* DarkGroup(UEPopup* pop) { return pop->darkBackground->GetComponent<engine::CanvasGroup>(); }
};

TEST_F(PopupTest, OpeningFollowsTheTimingTable) {
    UEPopup* pop = Open();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(UEPopup::instance.get(), pop);
    EXPECT_TRUE(UEPopup::HasPopup());
    // Show sets opacity and scale to 0 at once, before a frame has run.
    EXPECT_EQ(BodyGroup(pop)->alpha, 0.0f);
    EXPECT_EQ(pop->popBody->localScale(), engine::Vector3(0, 0, 0));

    for (int frame = 1; frame <= 13; ++frame) {
        Step();
        // Opacity and scale run over 0.2 s, the backdrop over 0.1 s up to 0.8. At frame 3, t is
        // 0.05, so the body is at 0.25 and the backdrop at 0.4. The min calls keep rounding from
        // carrying a value past its end.
        float t = static_cast<float>(frame) / 60.0f;
        if (frame <= 12) {
            float scale = EasingObject::BackEasingInOut(0, 1, std::min(t, 0.2f), 0.2f, 1.70158f, 0);
            EXPECT_NEAR(pop->popBody->localScale().x, scale, 1e-4f) << frame;
            EXPECT_NEAR(BodyGroup(pop)->alpha, std::min(t / 0.2f, 1.0f), 1e-4f) << frame;
        }
        if (frame <= 6) {
            EXPECT_NEAR(DarkGroup(pop)->alpha, 0.8f * std::min(t / 0.1f, 1.0f), 1e-4f) << frame;
        }
        EXPECT_EQ(DarkGroup(pop)->blocksRaycasts, frame >= 7) << frame;  // one frame after 0.8
        EXPECT_EQ(pop->CompleteShow(), frame >= 13) << frame;            // one frame after opacity 1
    }
    // The back easing overshoots the open size before settling on it.
    EXPECT_EQ(pop->popBody->localScale(), engine::Vector3(1, 1, 1));
    EXPECT_TRUE(pop->Showing());
    EXPECT_EQ(UEPopup::popupCount, 1);
}

TEST_F(PopupTest, ClosingEndsOneFrameAfterTheLastValueAndCountsOnlyOthers) {
    UEPopup* pop = Open();
    Step(13);
    engine::Weak<UEPopup> weak = pop;
    int calls = 0;
    // Starts as true so that the check below fails if the callback does not set it.
    bool hadPopupInside = true;
    pop->SetOnCompleteHide([&] {
        ++calls;
        hadPopupInside = UEPopup::HasPopup();
    });
    pop->OnClickClose();
    EXPECT_FALSE(pop->Showing());
    for (int frame = 1; frame <= 6; ++frame) {
        Step();
        ASSERT_TRUE(weak) << frame;
        float t = static_cast<float>(frame) / 60.0f;
        EXPECT_NEAR(BodyGroup(pop)->alpha, 1.0f - std::min(t / 0.1f, 1.0f), 1e-4f) << frame;
        // The closing takes 0.1 s, half the opening. Back-in first goes below 0, so the body grows
        // before it shrinks: at frame 3 the easing is about -0.088 and the scale about 1.088.
        EXPECT_NEAR(pop->popBody->localScale().y, 1.0f - EasingObject::BackEasingIn(0, 1, t, 0.1f, 1.70158f, 0), 1e-4f);
        EXPECT_NEAR(DarkGroup(pop)->alpha, 0.8f * (1.0f - std::min(t / 0.1f, 1.0f)), 1e-4f);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(UEPopup::HasPopup());
    Step();  // frame 7: close-out
    EXPECT_EQ(calls, 1);
    // The count has already dropped when the callback runs, so a popup does not see itself as
    // still open.
    EXPECT_FALSE(hadPopupInside);
    EXPECT_FALSE(weak);
    EXPECT_EQ(UEPopup::popupCount, 0);
}

TEST_F(PopupTest, WaysOfClosingAndTheirConditions) {
    UEPopup* pop = Open();
    engine::Weak<UEPopup> weak = pop;
    Step(5);
    pop->OnClickDarkBackground();  // still opening: ignored
    EXPECT_TRUE(pop->Showing());
    // Together with the five frames above this makes 13, when the opening is complete and a tap on
    // the backdrop starts to count.
    Step(8);
    pop->canBackgroundClose = false;
    pop->OnClickDarkBackground();  // not allowed
    EXPECT_TRUE(pop->Showing());
    pop->canBackgroundClose = true;
    pop->OnClickDarkBackground();
    EXPECT_FALSE(pop->Showing());
    Step(3);
    // Three frames before this call and three after make six, and the seventh ends the closing. A
    // restart here would keep the popup alive beyond that.
    pop->Hide(0.2f, true);  // a second close during the closing is ignored: timing unchanged
    Step(3);
    EXPECT_TRUE(weak);
    Step();
    EXPECT_FALSE(weak);

    // The close button needs no condition, even while opening; completeShow then stays false.
    UEPopup* second = Open();
    engine::Weak<UEPopup> weak2 = second;
    int closed = 0;
    second->onCompleteHide = [&] { ++closed; };
    Step(2);
    second->canBackgroundClose = false;
    // Closes from the second opening frame and with background closing off. The callback still
    // runs once, on the usual seventh frame.
    second->OnClickClose();
    Step(7);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(weak2);
}

TEST_F(PopupTest, ShowDuringClosingKeepsThePopup) {
    UEPopup* pop = Open();
    engine::Weak<UEPopup> weak = pop;
    Step(13);
    pop->Hide();
    Step(3);
    pop->Show();  // prepares again: opacity 0 and scale 0, then the opening runs
    EXPECT_EQ(BodyGroup(pop)->alpha, 0.0f);
    EXPECT_EQ(pop->popBody->localScale(), engine::Vector3(0, 0, 0));
    // The interrupted closing had four frames left and the new opening needs 13, so 30 frames
    // would expose a closing that was still running.
    Step(30);
    ASSERT_TRUE(weak);
    EXPECT_TRUE(pop->Showing());
    EXPECT_FALSE(pop->CompleteHide());
    EXPECT_EQ(BodyGroup(pop)->alpha, 1.0f);
}

TEST_F(PopupTest, BackKeyOnAndroidClosesEveryOpenPopupInTheSameFrame) {
    UEPopup* a = Open();
    UEPopup* b = Open();
    engine::Weak<UEPopup> wa = a, wb = b;
    Step(13);
    EXPECT_EQ(UEPopup::popupCount, 2);

    engine::Input::InjectBackKey();  // not Android: the key is not a close path
    // The key is injected while the platform is not Android, and two frames pass before the name
    // changes, so the key below is a press of its own.
    Step(2);
    EXPECT_TRUE(a->Showing());

    device().platformName = "Android";
    engine::Input::InjectBackKey();
    // One key press and one frame must reach both popups, not just the current instance.
    Step();
    EXPECT_FALSE(a->Showing());
    EXPECT_FALSE(b->Showing());
    Step(7);
    EXPECT_FALSE(wa);
    EXPECT_FALSE(wb);
    EXPECT_FALSE(UEPopup::HasPopup());
}

TEST_F(PopupTest, RealTimeAnimationWhileTheGameIsPaused) {
    // At time scale 0 game time stands still, so an animation that counted it would not move. The
    // frame counts stay at 13 and 7.
    engine::Time::SetTimeScale(0.0f);
    UEPopup* pop = Open();
    engine::Weak<UEPopup> weak = pop;
    Step(13);
    EXPECT_TRUE(pop->CompleteShow());
    pop->Hide();
    Step(7);
    EXPECT_FALSE(weak);
}

TEST_F(PopupTest, PopupOpenedFromTheCloseCallbackReplacesTheOldOne) {
    UEPopup* pop = Open();
    Step(13);
    UEPopup* next = nullptr;
    // The new popup is created inside the old one's close-out. The count is 0 at that point and 1
    // afterwards, and the rest of the old popup's teardown must not clear the instance, which now
    // points to the new one.
    pop->SetOnCompleteHide([&] {
        EXPECT_EQ(UEPopup::popupCount, 0);
        next = Open();
    });
    pop->Hide();
    Step(7);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(UEPopup::popupCount, 1);
    EXPECT_EQ(UEPopup::instance.get(), next);
}

TEST_F(PopupTest, FadeOnlyMissingPartsAndResets) {
    UEPopup* pop = Open();
    Step(13);
    pop->Hide(0.2f, false);  // fade only: the body keeps its scale
    Step(3);
    EXPECT_EQ(pop->popBody->localScale(), engine::Vector3(1, 1, 1));

    // Without body and backdrop the popup still opens and closes on the opacity timing.
    UEPopup* bare = UEPopup::GetInstantiateComponent<UEPopup>(kLayout);
    // The parts are taken away before Show, so the opening has to run without them from its first
    // frame.
    bare->popBody = nullptr;
    bare->darkBackground = nullptr;
    engine::Weak<UEPopup> weakBare = bare;
    bare->Show();
    Step(13);
    EXPECT_TRUE(bare->CompleteShow());
    bare->Hide();
    Step(7);
    EXPECT_FALSE(weakBare);

    // HideAll closes with the animation; HideAllForReset destroys at once without callbacks.
    UEPopup* c = Open();
    UEPopup* d = Open();
    Step(13);
    engine::Weak<UEPopup> wc = c, wd = d;
    // Showing turns false at once for both, but the objects live on until their closing animation
    // has run.
    UEPopup::HideAll();
    EXPECT_FALSE(c->Showing());
    EXPECT_FALSE(d->Showing());
    Step(7);
    EXPECT_FALSE(wc);
    EXPECT_FALSE(wd);

    UEPopup* e = Open();
    UEPopup* f = Open();
    int callbacks = 0;
    e->onCompleteHide = [&] { ++callbacks; };
    f->onCompleteHide = [&] { ++callbacks; };
    engine::Weak<UEPopup> we = e, wf = f;
    // No frame is stepped after this call, so both popups must be gone and the count at 0 when it
    // returns.
    UEPopup::HideAllForReset();
    EXPECT_FALSE(we);
    EXPECT_FALSE(wf);
    EXPECT_EQ(UEPopup::popupCount, 0);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(PopupTest, CameraDepths) {
    UEPopup* pop = Open();
    // With no cameras assigned the result is -100, so a caller gets a low depth and not an error.
    EXPECT_EQ(pop->GetCameraDepthMax(), -100.0f);
    pop->SetCameraDepth(5);  // no cameras: nothing happens
    auto* c1 = Create("Cam1")->AddComponent<engine::Camera>();
    auto* c2 = Create("Cam2")->AddComponent<engine::Camera>();
    pop->cameras = {c1, c2};
    // Each camera gets the base depth plus its place in the list, 10 + 0 and 10 + 1, so the order
    // of the list decides which is drawn at the higher depth.
    pop->SetCameraDepth(10);
    EXPECT_EQ(c1->depth, 10.0f);
    EXPECT_EQ(c2->depth, 11.0f);
    EXPECT_EQ(pop->GetCameraDepthMax(), 11.0f);
}

}  // namespace
