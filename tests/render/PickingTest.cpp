// Camera projection and picking: a ray through a screen point hits what is drawn under it, in
// the world (colliders under billboards) and in the UI; billboards draw far to near.
#include <gtest/gtest.h>

#include "Scenes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderComponents.h"
#include "engine/testing/EngineFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"

namespace rendertest {
namespace {

// Checks that what a screen point hits is also what is drawn there. The constructor registers the
// components, loads the test pictures and fixes a 720 × 1280 screen; the tests then place bodies
// or popups, build a DrawList and compare its commands with a physics ray or the UI raycast. The
// link between the two sides is a command's sourceId, which equals the instance index of the
// component that drew it. The sprite registry is shared between tests, so it is cleared before and
// after each one.
class PickingTest : public engine::testing::EngineFixture {
protected:
    PickingTest() {
        RegisterEngineUiComponents();
        RegisterEngineRenderComponents();
        Sprites::Clear();
        AddPictures();
        Screen::SetSize(720, 1280);
    }
    ~PickingTest() override { Sprites::Clear(); }

    /// True when `p` lies inside one of the command's triangles.
    static bool Covers(const DrawCommand& c, Vector2 p) {
        // Writing the bound as i + 2 < size keeps an empty index list from wrapping around, as
        // size − 2 would.
        for (size_t i = 0; i + 2 < c.indices.size(); i += 3) {
            Vector2 a = c.vertices[c.indices[i]].position, b = c.vertices[c.indices[i + 1]].position,
                    d = c.vertices[c.indices[i + 2]].position;
            auto cross = [](Vector2 o, Vector2 u, Vector2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
            float s1 = cross(a, b, p), s2 = cross(b, d, p), s3 = cross(d, a, p);
            // The point is inside when it lies on the same side of all three edges; accepting both
            // signs makes the winding irrelevant, and an edge counts as inside. For (0,0), (4,0),
            // (0,4), the point (1,1) gives 4, 8, 4, while (5,5) gives 20, −24, 20 and is outside.
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
        }
        return false;
    }
    /// The object of the last drawn command covering `p` (the one seen there).
    static uint64_t SeenAt(const DrawList& list, Vector2 p) {
        // Commands are in paint order, so the last match wins; 0 means that nothing covers the
        // point. Only geometry counts, so transparent parts of a picture cover it too.
        uint64_t seen = 0;
        for (const DrawCommand& c : list.commands)
            if (c.kind == DrawCommand::Kind::Triangles && Covers(c, p)) seen = c.sourceId;
        return seen;
    }
};

TEST_F(PickingTest, ProjectionRoundTripsForBothProjections) {
    Camera* cam = BattleCamera();
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 6.4f;
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{2, 0.5f, 3}, Vector3{-3, 1, -2}}) {
            // The z of the viewport point carries the depth, without which the way back to one
            // world point would not be defined.
            Vector3 v = cam->WorldToViewportPoint(p);
            Vector3 back = cam->ViewportToWorldPoint(v);
            EXPECT_NEAR((back - p).magnitude(), 0, 1e-3f) << ortho;
            Vector3 s = cam->WorldToScreenPoint(p);
            Vector3 s2 = cam->ViewportToScreenPoint(v);
            EXPECT_NEAR((s - s2).magnitude(), 0, 1e-3f);
        }
    }
    // The camera's own axis goes through the screen centre.
    Vector3 centre = cam->WorldToScreenPoint(cam->transform()->position() + cam->transform()->forward() * 5);
    // Half of 720 × 1280, and z is the distance along the view direction, here the 5 units stepped
    // forward.
    EXPECT_NEAR(centre.x, 360, 0.01f);
    EXPECT_NEAR(centre.y, 640, 0.01f);
    EXPECT_NEAR(centre.z, 5, 1e-4f);
    EXPECT_EQ(Camera::main(), cam);
}

TEST_F(PickingTest, ARayThroughAScreenPointHitsTheColliderDrawnThere) {
    Camera* cam = BattleCamera();
    struct Placed {
        const char* sprite;
        Vector3 at;
    };
    // The bodies stand apart, so at its own centre none is hidden by another.
    const Placed bodies[] = {{"Test/Red", {-2, 0, 0}}, {"Test/Blue", {2, 0, 2}}, {"Test/Gold", {0, 0, 5}}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        cam->orthographicSize = 6.4f;
        std::vector<GameObject*> made;
        for (const Placed& b : bodies) {
            SpriteRenderer* s = Body(b.sprite, b.at);
            auto* box = s->gameObject()->AddComponent<BoxCollider>();
            box->center = {0, 0.48f, 0};  // the disc stands on its pivot, 0.96 units high
            box->size = {0.9f, 0.9f, 0.2f};
            made.push_back(s->gameObject());
        }
        DrawList list;
        BuildDrawList(list, 720, 1280);
        for (GameObject* go : made) {
            // Aims at the middle of the disc. The box reaches from 0.48 − 0.45 = 0.03 to 0.93
            // above the pivot, so a ray at the pivot itself would pass below it.
            Vector3 screen = cam->WorldToScreenPoint(go->transform()->position() + Vector3{0, 0.48f, 0});
            EXPECT_EQ(SeenAt(list, screen.xy()), go->GetComponent<SpriteRenderer>()->instanceId().index) << go->name();
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(screen), hit)) << go->name() << " ortho " << ortho;
            EXPECT_EQ(hit.collider->gameObject(), go);
        }
        // Off every body: the ray finds nothing.
        RaycastHit none;
        EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({10, 1270, 0}), none));
        // The second projection places the same bodies again; colliders left over from the first
        // would be hit in their place.
        for (GameObject* go : made) DestroyImmediate(go);
        Step();
    }
}

TEST_F(PickingTest, BillboardsDrawFarToNearWithinASortingOrder) {
    BattleCamera();
    Ground();
    // Created in an order that is neither far to near nor near to far, so creation order alone
    // cannot pass the test.
    SpriteRenderer* near = Body("Test/Red", {0, 0, -1});
    SpriteRenderer* far = Body("Test/Blue", {0, 0, 4});
    SpriteRenderer* middle = Body("Test/Gold", {0.3f, 0, 1});
    // By distance alone this one, at z 8, would be drawn first; its sorting order of 5 outranks
    // depth and puts it last.
    SpriteRenderer* overlay = Body("Test/Gold", {0, 0, 8}, 1.0f, 5);  // far, but a higher order
    DrawList list;
    BuildDrawList(list, 720, 1280);
    std::vector<uint64_t> order;
    for (const DrawCommand& c : list.commands)
        if (c.texture == DrawCommand::Texture::Sprite && c.name != "Test/Ground") order.push_back(c.sourceId);
    std::vector<uint64_t> expected{far->instanceId().index, middle->instanceId().index, near->instanceId().index,
                                   overlay->instanceId().index};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(list.commands.front().kind, DrawCommand::Kind::Clear);
    // The four bodies; the ground is not counted among them.
    EXPECT_EQ(list.worldSprites, 4);
}

TEST_F(PickingTest, TheUiElementUnderAPointIsTheOneDrawnOnTop) {
    BattleCamera();
    Popup(0);
    GameObject* second = Popup(10, {0, 300}, "두 번째");
    // Runs a frame before anything is drawn or hit, so that both sides see the same finished
    // popups.
    Step();
    DrawList list;
    BuildDrawList(list, 720, 1280);
    struct Case {
        Vector2 point;
        const char* expect;  // object hit (and drawn last there)
    };
    // Points are offsets from the screen centre (360, 640) plus the second popup's shift of 300:
    // the button at (130, −130) ends up at (490, 810).
    const Case cases[] = {
        {{360 + 130, 640 - 130 + 300}, "Yes"},  // the second popup's yes button
        {{360 - 260, 640 + 300}, "Body"},       // its panel, beside the texts
        {{360, 640 - 10 + 300}, "Fill"},        // its gauge, over the panel
        {{360, 200}, "Dim"},                    // only the backdrops there: the top one
    };
    for (const Case& c : cases) {
        auto hits = EventSystem::RaycastAll(c.point);
        // front() on an empty list would be undefined, so the test stops here if nothing was hit.
        ASSERT_FALSE(hits.empty());
        GameObject* top = hits.front().gameObject;
        EXPECT_EQ(top->name(), c.expect);
        // Both popups hold objects of the same names, so the name alone would not show which popup
        // was hit.
        EXPECT_TRUE(top->transform()->IsChildOf(second->transform())) << c.expect;
        uint64_t seen = SeenAt(list, c.point);
        bool drawnByHit = false;
        // An object can carry several graphics, and it is enough that one of them drew the topmost
        // command at the point.
        for (Graphic* g : top->GetComponents<Graphic>()) drawnByHit = drawnByHit || g->instanceId().index == seen;
        EXPECT_TRUE(drawnByHit) << c.expect << " seen " << seen;
    }
}

}  // namespace
}  // namespace rendertest
