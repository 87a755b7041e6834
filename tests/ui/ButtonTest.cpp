// Buttons driven by injected touches at 1/60 s per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "base/Debug.h"
#include "ui/PageUI.h"
#include "ui/STweenScale.h"
#include "ui/UEButton.h"
#include "ui/UEContinuativeButton.h"
#include "ui/UEEventDelegate.h"
#include "ui/UESwitchButton.h"
#include "ui/UETabButton.h"
#include "UiTestSupport.h"

namespace {

using engine::TouchPhase;

// Checks how buttons scale, click, repeat, switch and report under injected touches, and also
// covers the event delegate lists and the page base class. The touch tests share one pattern:
// build a widget at the origin, run a frame so that it starts, inject a touch phase, then step
// whole frames and read scales, counters or active flags. A touch shows its effect in the frames
// stepped after it, so the frame counts are part of what is checked. The touched widgets lie at
// the same spot, so a test that needs two turns the first one off before building the second.
class ButtonTest : public UiTest {
protected:
    // The listener counts into the fixture's own counter. GoogleTest builds a new fixture for each
    // test, so it starts at 0, but a test that makes a second button has to reset it by hand.
    UEButton* MakeButton(UEReactionType type) {
        auto* go = Box("Button", {0, 0}, {200, 100});
        auto* button = go->AddComponent<UEButton>();
        button->reactionType = type;
        button->onClick.AddListener([this] { ++clicks; });
        return button;
    }
    engine::Vector3 Scale(UEButton* b) { return b->transform()->localScale(); }
    int clicks = 0;
    // A 200 x 100 button at the origin is hit here, while a point 400 away in y lies far outside
    // it.
    const engine::Vector2 kOn = Screen({0, 0});
    const engine::Vector2 kOff = Screen({0, 400});
};

// Releases a pressed button over itself and samples both scale tweens on every frame, so the
// sequence is checked by its values and by the frame on which each step begins.
TEST_F(ButtonTest, JellySequenceAfterReleaseFollowsItsTable) {
    UEButton* button = MakeButton(UEReactionType::Jelly);
    Step();
    Touch(TouchPhase::Began, kOn);
    Step(3);
    EXPECT_GT(Scale(button).x, 1.0f);  // pressing widens
    EXPECT_LT(Scale(button).y, 1.0f);
    Touch(TouchPhase::Ended, kOn);

    struct Row {
        float x0, x1, y0, y1, duration;
    };
    // Step 3 starts its y at 0.904, not where step 2 ended.
    const Row table[] = {{1.248f, 0.92f, 0.904f, 1.12f, 0.1f},
                         {0.92f, 1.112f, 1.12f, 0.888f, 0.15f},
                         {1.112f, 0.944f, 0.904f, 1.0f, 0.15f},
                         {0.944f, 1.04f, 1.0f, 0.976f, 0.2f},
                         {1.04f, 1.0f, 0.976f, 1.0f, 0.15f}};
    std::vector<Row> seen;
    std::vector<int> startFrames;
    for (int frame = 1; frame <= 60; ++frame) {
        Step();
        Row r{button->tweenScaleXValue.Start(), button->tweenScaleXValue.End(), button->tweenScaleYValue.Start(),
              button->tweenScaleYValue.End(), button->tweenScaleX.duration};
        // A step counts as new when its x or y start differs from the last row kept. Neighbouring
        // table rows differ in x0 (1.248, 0.92, 1.112 and so on), so no step is merged into the
        // one before. The first frame is kept whatever it holds, so a press tween still present
        // there would show up as an extra row.
        if (seen.empty() || seen.back().x0 != r.x0 || seen.back().y0 != r.y0) {
            seen.push_back(r);
            startFrames.push_back(frame);
        }
        engine::Vector3 s = Scale(button);
        EXPECT_NEAR(s.x * 100, std::round(s.x * 100), 1e-3f) << frame;  // whole hundredths
        EXPECT_EQ(s.z, 1.0f);
    }
    // Stops the test on a wrong count, because the lines below index five entries and would read
    // past the end with fewer.
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(seen[i].x0, table[i].x0) << i;
        EXPECT_FLOAT_EQ(seen[i].x1, table[i].x1) << i;
        EXPECT_FLOAT_EQ(seen[i].y0, table[i].y0) << i;
        EXPECT_FLOAT_EQ(seen[i].y1, table[i].y1) << i;
    }
    // Waits of 0.15, 0.15, 0.15 and 0.2 s of real time between the steps (9, 9, 9, 12 frames).
    EXPECT_EQ(startFrames[1] - startFrames[0], 9);
    EXPECT_EQ(startFrames[2] - startFrames[1], 9);
    EXPECT_EQ(startFrames[3] - startFrames[2], 9);
    EXPECT_EQ(startFrames[4] - startFrames[3], 12);
    // The last step begins 39 frames after the first (9 + 9 + 9 + 12) and lasts 0.15 s, or 9
    // frames, so the 60 frames stepped above cover the whole sequence.
    EXPECT_EQ(Scale(button), engine::Vector3(1, 1, 1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, SlidingOffCancelsTheClickForGood) {
    UEButton* button = MakeButton(UEReactionType::Jelly);
    Step();
    Touch(TouchPhase::Began, kOn);
    Step(4);
    Touch(TouchPhase::Moved, kOff);
    // The button has to see the touch outside in a frame of its own. Without this step the finger
    // would be back before the slide was noticed.
    Step();
    EXPECT_TRUE(button->cancelClick);
    Touch(TouchPhase::Moved, kOn);  // back over the button
    Step();
    Touch(TouchPhase::Ended, kOn);
    Step(12);  // 0.2 s back to normal
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Scale(button), engine::Vector3(1, 1, 1));
    EXPECT_NEAR(button->tweenScaleX.duration, 0.0f, 1e-6f);  // no jelly after a cancelled press
}

TEST_F(ButtonTest, PunchTapAndPlainButton) {
    UEButton* punch = MakeButton(UEReactionType::Punch);
    Step();
    Touch(TouchPhase::Began, kOn);
    // Two frames stop the press part-way, hence the strict bounds of 1 and 1.1 below. The return
    // then has to start from an unfinished value.
    Step(2);
    float reached = Scale(punch).x;
    EXPECT_GT(reached, 1.0f);
    EXPECT_LT(reached, 1.1f);
    Touch(TouchPhase::Ended, kOn);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(punch->tweenScaleXValue.End(), 1.0f);  // back to 1 from where it had reached
    EXPECT_FLOAT_EQ(punch->tweenScaleX.duration, 0.2f);
    // The 0.2 s return needs 12 frames; 15 leave some to spare.
    Step(15);
    EXPECT_EQ(Scale(punch), engine::Vector3(1, 1, 1));
    EXPECT_EQ(clicks, 1);

    // The next button lies on the same spot, so this one must be inactive to leave the touch to
    // it. The shared counter already stands at 1 and is set back.
    punch->gameObject()->SetActive(false);
    clicks = 0;
    UEButton* plain = MakeButton(UEReactionType::None);
    Step();
    Touch(TouchPhase::Began, kOn);
    Step(3);
    EXPECT_EQ(Scale(plain), engine::Vector3(1, 1, 1));
    Touch(TouchPhase::Ended, kOn);
    Step();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, DeactivatingMidJellyRestoresTheRestingScale) {
    UEButton* button = MakeButton(UEReactionType::Jelly);
    // Set before the first frame, since a scale given after Start would not be the one restored. A
    // value other than 1 tells restoring apart from a plain reset to 1.
    button->transform()->SetLocalScale({2, 2, 1});
    Step();  // Start saves the resting scale
    Touch(TouchPhase::Began, kOn);
    Step(2);
    Touch(TouchPhase::Ended, kOn);
    // The second step begins nine frames after the first, so twelve frames after the release the
    // sequence is still running when the object is switched off.
    Step(12);
    button->gameObject()->SetActive(false);
    EXPECT_EQ(Scale(button), engine::Vector3(2, 2, 1));
    button->gameObject()->SetActive(true);
    Step(60);  // the sequence ended with the object
    EXPECT_EQ(Scale(button), engine::Vector3(2, 2, 1));
}

TEST_F(ButtonTest, RepeatButtonSpeedsUpWhileHeld) {
    auto* go = Box("Repeat", {0, 0}, {200, 100});
    auto* button = go->AddComponent<UEContinuativeButton>();
    std::vector<int> frames;
    // Declared outside the loop because the listener captures it by reference and records the
    // frame being stepped.
    int frame = 0;
    button->onClick.AddListener([&] { frames.push_back(frame); });
    Step();
    Touch(TouchPhase::Began, kOn);
    for (frame = 1; frame <= 60; ++frame) Step();
    // The gaps shrink by two frames at a time, 11, 9, 7, 5, 3, and then stay at 2. These six
    // frames and the twelve even ones from 38 to 60 make the 18 calls checked below.
    std::vector<int> expected = {1, 12, 21, 28, 33, 36};
    for (int f = 38; f <= 60; f += 2) expected.push_back(f);
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(frames.size(), 18u);
    Touch(TouchPhase::Ended, kOn);
    Step(10);
    EXPECT_EQ(frames.size(), 18u);  // released: no more, and no standard click either
}

TEST_F(ButtonTest, SwitchAndTab) {
    auto* go = Box("Switch", {0, 0}, {200, 100});
    auto* on = Box("On", {0, 0}, {10, 10}, go);
    auto* off = Box("Off", {0, 0}, {10, 10}, go);
    auto* sw = go->AddComponent<UESwitchButton>();
    sw->enabledObj = on;
    sw->disabledObj = off;
    std::vector<bool> switched;
    sw->onSwitch.AddListener([&](bool v) { switched.push_back(v); });
    Step();
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    // Setting the state from code swaps the two objects without calling onSwitch; the tap below
    // does call it.
    sw->SetOnOff(true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_TRUE(switched.empty());
    Touch(TouchPhase::Began, kOn);
    Step();
    Touch(TouchPhase::Ended, kOn);
    Step();
    // The tap flips the state set from code, and the listener receives the new value. The braces
    // build a list holding one false, not a list of length zero.
    EXPECT_EQ(switched, std::vector<bool>{false});
    EXPECT_FALSE(on->activeSelf());

    go->SetActive(false);
    auto* tabGo = Box("Tab", {0, 0}, {200, 100});
    auto* tab = tabGo->AddComponent<UETabButton>();
    tab->index = 3;
    tab->enabledObj = Box("Sel", {0, 0}, {10, 10}, tabGo);
    tab->disabledObj = Box("Unsel", {0, 0}, {10, 10}, tabGo);
    std::vector<int> tabs;
    // Selecting the tab inside the listener means the second tap meets a tab that is already
    // selected.
    tab->onTab.AddListener([&](int i) {
        tabs.push_back(i);
        tab->SetSelected(true);
    });
    Step();
    for (int i = 0; i < 2; ++i) {  // an already selected tab reports again
        Touch(TouchPhase::Began, kOn);
        Step();
        Touch(TouchPhase::Ended, kOn);
        Step();
    }
    EXPECT_EQ(tabs, (std::vector<int>{3, 3}));
    EXPECT_TRUE(tab->enabledObj->activeSelf());
    EXPECT_FALSE(tab->disabledObj->activeSelf());
}

TEST_F(ButtonTest, EventDelegateLists) {
    UEEventDelegate::List list;
    int a = 0, b = 0;
    UEEventDelegate::Callback ca = [&] { ++a; };
    UEEventDelegate::Callback cb = [&] { ++b; };
    UEEventDelegate::Add(&list, ca);
    UEEventDelegate::Add(&list, ca);  // the same callback once
    // The third argument makes the entry one-shot, so two runs leave a at 2 and b at 1.
    UEEventDelegate::Add(&list, cb, true);
    EXPECT_EQ(list.size(), 2u);
    UEEventDelegate::Execute(&list);
    UEEventDelegate::Execute(&list);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);  // one-shot: removed after its run
    EXPECT_EQ(list.size(), 1u);

    // An entry that throws is logged and the others still run; an entry that edits the list
    // hands over to whatever now sits at its place.
    ScopedLogCapture log;
    UEEventDelegate::List edits;
    UEEventDelegate::Callback thrower = [] { throw std::runtime_error("broken listener"); };
    UEEventDelegate::Callback remover;
    // The variable is declared first and captured by reference so that the lambda can name itself
    // when it runs.
    remover = [&] { UEEventDelegate::Remove(&edits, remover); };
    UEEventDelegate::Add(&edits, thrower);
    UEEventDelegate::Add(&edits, remover);
    UEEventDelegate::Add(&edits, ca);
    // The order is thrower, remover, ca. When the remover takes itself out at index 1, ca moves
    // from index 2 to 1 and the run continues there, so a rises from 2 to 3 instead of being
    // passed over. The thrower and ca stay in the list.
    UEEventDelegate::Execute(&edits);
    EXPECT_TRUE(log.Contains("broken listener"));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(edits.size(), 2u);
    EXPECT_TRUE(UEEventDelegate::Remove(&edits, UEEventDelegate(ca)));  // the callback asked for, not the first
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_FALSE(UEEventDelegate::Remove(nullptr, ca));
    EXPECT_FALSE(UEEventDelegate::IsValid(nullptr));

    // Target and method: every component with that reflected method on the target's object runs.
    auto* go = Create("Tweens");
    auto* scale = go->AddComponent<STweenScale>();
    scale->start = {1, 1, 1};
    scale->end = {2, 2, 2};
    UEEventDelegate byName(scale, "Swap");
    EXPECT_TRUE(byName.isValid());
    EXPECT_TRUE(byName.isEnabled());
    EXPECT_EQ(byName.ToString(), "STweenScale/Swap");
    EXPECT_TRUE(byName.Execute());
    // Swap exchanges start and end, so start going from 1 to 2 proves that the method was really
    // called.
    EXPECT_EQ(scale->start, engine::Vector3(2, 2, 2));
    EXPECT_TRUE(UEEventDelegate(scale, "NoSuchMethod").Execute());  // no receiver is no error
    scale->SetEnabled(false);
    EXPECT_FALSE(byName.isEnabled());
    UEEventDelegate::List named;
    UEEventDelegate::Add(&named, byName);
    // Sameness is judged by target and method, so a separately built delegate is not added twice,
    // even while its target is disabled.
    UEEventDelegate::Add(&named, UEEventDelegate(scale, "Swap"));
    EXPECT_EQ(named.size(), 1u);
    EXPECT_EQ(UEEventDelegate(ca).ToString(), "[delegate]");
    EXPECT_EQ(UEEventDelegate().ToString(), "");
    EXPECT_TRUE(UEEventDelegate().Equals(nullptr));
    // A named delegate and a callback share one hash, so equal hashes say nothing about equality.
    EXPECT_EQ(byName.GetHashCode(), UEEventDelegate(ca).GetHashCode());
    byName.SetMethodName("");
    EXPECT_FALSE(byName.isValid());
    // Destroying the object takes its component along. The list keeps its entry, and validity is
    // judged when it is asked for.
    engine::DestroyImmediate(go);
    EXPECT_FALSE(UEEventDelegate::IsValid(&named));  // the target is gone
}

TEST_F(ButtonTest, PageShowsUpdatesAndRefreshesOnlyWhileOpen) {
    struct CountingPage : PageUI {
        int updates = 0;
        void UpdateData() override { ++updates; }
    };
    auto* go = Create("Page");
    // The page component sits on the parent and only this child is switched, so the component's
    // own object stays active while the page is closed.
    auto* body = Create("Body", go);
    body->SetActive(false);
    auto* page = go->AddComponent<CountingPage>();
    page->body = body;
    page->RefreshData();
    EXPECT_EQ(page->updates, 0);
    page->ShowPage();
    EXPECT_EQ(page->updates, 1);
    EXPECT_TRUE(body->activeSelf());
    // Showing an open page updates it again, and the refresh adds one more: 1 becomes 3.
    page->ShowPage();
    page->RefreshData();
    EXPECT_EQ(page->updates, 3);
    page->OnClickHidePage();
    EXPECT_FALSE(body->activeSelf());
}

}  // namespace
