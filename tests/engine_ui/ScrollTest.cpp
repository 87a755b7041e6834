// Scroll views: dragging, inertia, the elastic edge, normalized positions and value changes.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace uitest {
namespace {

class ScrollTest : public UiFixture {
protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Vector2> changes;

    void SetUp() override {
        EventSystem::SetDragThreshold(10);
        Canvas* canvas = MakeCanvas();
        // A 400x400 view at the screen centre over a 400x1200 list anchored at its top.
        GameObject* view = Rect(canvas->gameObject(), "View", {0, 0}, {400, 400});
        view->AddComponent<Image>();
        view->AddComponent<RectMask>();
        GameObject* list = Rect(view, "Content", {0, 0}, {400, 1200}, {0.5f, 1});
        list->rectTransform()->SetPivot({0.5f, 1});
        content = list->rectTransform();
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = false;
        scroll->onValueChanged.AddListener([this](Vector2 p) { changes.push_back(p); });
        Step();
    }

    /// Drags from the view's centre by `dy` screen pixels in `frames` equal moves.
    void Drag(float dy, int frames, bool release = true) {
        Vector2 p{360, 640};
        Touch(TouchPhase::Began, p);
        for (int i = 1; i <= frames; ++i) Touch(TouchPhase::Moved, {p.x, p.y + dy * static_cast<float>(i) / static_cast<float>(frames)});
        if (release) Touch(TouchPhase::Ended, {p.x, p.y + dy});
    }
};

TEST_F(ScrollTest, StartsAtTheTopAndDragsTheContent) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-4f);
    scroll->inertia = false;
    Drag(300, 6);
    // The content follows the finger from where it went down.
    EXPECT_NEAR(content->anchoredPosition().y, 300.0f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 300.0f / 800.0f, 0.01f);
    ASSERT_FALSE(changes.empty());
    EXPECT_NEAR(changes.back().y, scroll->verticalNormalizedPosition(), 1e-4f);
}

TEST_F(ScrollTest, InertiaKeepsTheContentMovingAndSlowsDown) {
    Drag(240, 4);  // 60 px per frame at 60 fps: about 3600 units per second
    float released = content->anchoredPosition().y;
    float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 1000.0f);
    Step(10);
    float later = content->anchoredPosition().y;
    EXPECT_GT(later, released + 100);
    EXPECT_LT(scroll->velocity().y, v0);
    StepSeconds(5);
    // Inertia ends at the bottom of the list (the elastic edge stops it there).
    EXPECT_NEAR(scroll->velocity().y, 0.0f, 1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 800.0f, 1.0f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 0.01f);
}

TEST_F(ScrollTest, PullingPastTheEdgeStretchesLessAndSpringsBack) {
    Drag(-200, 5, false);  // pull the top down by 200
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, -20.0f);
    EXPECT_GT(pulled, -200.0f);  // rubber band: less than the finger moved
    Touch(TouchPhase::Ended, {360, 440});
    StepSeconds(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 0.01f);
}

TEST_F(ScrollTest, ClampedContentNeverLeavesTheView) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag(-200, 5, false);
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.01f);
    Touch(TouchPhase::Ended, {360, 440});
}

TEST_F(ScrollTest, NormalizedPositionsMoveTheContentAndRaiseValueChanged) {
    const std::pair<float, float> cases[] = {{0.0f, 800.0f}, {0.5f, 400.0f}, {1.0f, 0.0f}, {0.25f, 600.0f}};
    for (auto [normalized, y] : cases) {
        changes.clear();
        scroll->SetVerticalNormalizedPosition(normalized);
        EXPECT_NEAR(content->anchoredPosition().y, y, 0.01f) << normalized;
        Step();
        ASSERT_EQ(changes.size(), 1u) << normalized;
        EXPECT_NEAR(changes[0].y, normalized, 1e-4f);
    }
    changes.clear();
    Step(3);
    EXPECT_TRUE(changes.empty());  // no movement, no event
}

}  // namespace
}  // namespace uitest
