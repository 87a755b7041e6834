// Rectangle layout inside a canvas and the canvas's scaling to the screen.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace uitest {
namespace {

// Every test gets its own engine on a 720x1280 screen. Coordinates run from the bottom-left corner
// with y upwards, so a higher yMax is nearer the top edge.
class LayoutTest : public UiFixture {};

// One row sets the five layout inputs of a rectangle and the screen rectangle they must produce.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    engine::Rect screen;  // expected screen rectangle (x, y, w, h) on a 720x1280 screen
};

// With anchors together, sizeDelta is the size itself; with anchors apart, it is added to the span
// between them. So the margins case gives 720 - 40 = 680 by 1280 - 40 = 1240, centred at 20, 20.
// The pivot is the point of the rectangle that anchoredPosition moves: in the top-right case it
// lies at 710, 1270, and the box reaches 100 back from there to 610, 1170.
TEST_F(LayoutTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    const LayoutCase cases[] = {
        {"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}, {260, 600, 200, 80}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 720, 1280}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 680, 1240}},
        {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {610, 1170, 100, 100}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}, {0, 1180, 720, 100}},
        {"off-centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {360, 540, 100, 100}},
    };
    Canvas* canvas = MakeCanvas();
    for (const LayoutCase& c : cases) {
        // Rectangles of earlier cases stay under the canvas, which does no harm because each one
        // is placed from its parent and not from its siblings.
        GameObject* go = GameObject::CreateUI(c.what, canvas->transform());
        RectTransform* rt = go->rectTransform();
        rt->SetAnchorMin(c.anchorMin);
        rt->SetAnchorMax(c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetAnchoredPosition(c.anchoredPosition);
        rt->SetSizeDelta(c.sizeDelta);
        // Corner 0 is the bottom-left and corner 2 the top-right. No frame runs between the
        // setters and this call, so the corners must follow the setters at once.
        auto w = rt->GetWorldCorners();
        EXPECT_NEAR(w[0].x, c.screen.xMin(), 0.01f) << c.what;
        EXPECT_NEAR(w[0].y, c.screen.yMin(), 0.01f) << c.what;
        EXPECT_NEAR(w[2].x, c.screen.xMax(), 0.01f) << c.what;
        EXPECT_NEAR(w[2].y, c.screen.yMax(), 0.01f) << c.what;
    }
}

// A match of 0 takes the scale from the width and 1 from the height. The canvas size is the screen
// size divided by the scale: 576 / 720 = 0.8, and 1280 / 0.8 = 1600 units high.
struct ScaleCase {
    const char* what;
    int width, height;
    float match;
    float scale;
    Vector2 canvasSize;
};

TEST_F(LayoutTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    const ScaleCase cases[] = {
        {"reference screen", 720, 1280, 0, 1.0f, {720, 1280}},
        {"3:4 keeping the width", 960, 1280, 0, 960.0f / 720.0f, {720, 960}},
        {"3:4 keeping the height", 960, 1280, 1, 1.0f, {960, 1280}},
        {"9:20 keeping the width", 576, 1280, 0, 0.8f, {720, 1600}},
        {"9:20 keeping the height", 576, 1280, 1, 1.0f, {576, 1280}},
        {"twice the reference", 1440, 2560, 0.5f, 2.0f, {720, 1280}},
    };
    Canvas* canvas = MakeCanvas();
    // A full-width bar at the top: always 100 canvas units high, always touching the top edge.
    GameObject* bar = GameObject::CreateUI("Bar", canvas->transform());
    bar->rectTransform()->SetAnchorMin({0, 1});
    bar->rectTransform()->SetAnchorMax({1, 1});
    bar->rectTransform()->SetPivot({0.5f, 1});
    bar->rectTransform()->SetSizeDelta({0, 100});
    for (const ScaleCase& c : cases) {
        Screen::SetSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        // No frame runs in this loop, so the new screen size and match reach the canvas only
        // through this call.
        canvas->Refresh();
        EXPECT_NEAR(canvas->ComputeScale(), c.scale, 1e-4f) << c.what;
        Vector2 size = canvas->gameObject()->rectTransform()->rect().size();
        EXPECT_NEAR(size.x, c.canvasSize.x, 0.01f) << c.what;
        EXPECT_NEAR(size.y, c.canvasSize.y, 0.01f) << c.what;
        auto w = bar->rectTransform()->GetWorldCorners();
        EXPECT_NEAR(w[0].x, 0, 0.01f) << c.what;
        EXPECT_NEAR(w[2].x, static_cast<float>(c.width), 0.05f) << c.what;
        EXPECT_NEAR(w[2].y, static_cast<float>(c.height), 0.05f) << c.what;
        // The bar's height is fixed in canvas units, so on the screen it grows with the scale: 100
        // units become 133.3 pixels at 960 / 720.
        EXPECT_NEAR(w[2].y - w[0].y, 100 * c.scale, 0.05f) << c.what;
    }
}

TEST_F(LayoutTest, CanvasFollowsAScreenResizeEveryFrame) {
    Canvas* canvas = MakeCanvas();
    Screen::SetSize(576, 1280);
    // Refresh is not called here on purpose: the frame itself has to notice the new size. The
    // expected 1600 is 1280 / 0.8, the scale kept by width.
    Step();
    EXPECT_NEAR(canvas->gameObject()->rectTransform()->rect().height, 1600, 0.01f);
}

}  // namespace
}  // namespace uitest
