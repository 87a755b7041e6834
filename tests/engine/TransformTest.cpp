// Transforms in world space, reparenting, sibling order, lookups and rectangle layout.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

namespace {
// Rotations leave small rounding errors, so each axis is compared with a tolerance and not for
// equality.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

class TransformTest : public engine::testing::EngineFixture {};

TEST_F(TransformTest, WorldSpaceFollowsParentPositionRotationAndScale) {
    GameObject* parent = Create("P");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = Create("C", parent);
    child->transform()->SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then the parent's position: (1, 0, 0) becomes (2, 0, 0),
    // then (0, 2, 0), then (10, 2, 0).
    ExpectNear(child->transform()->position(), {10, 2, 0});  // scaled by 2, turned a quarter
    ExpectNear(child->transform()->InverseTransformPoint(child->transform()->position()), {0, 0, 0});
    // Setting a world position solves for the local one, so the parent's own position gives local
    // zero.
    child->transform()->SetPosition({10, 0, 0});
    ExpectNear(child->transform()->localPosition(), {0, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {2, 2, 2});
    ExpectNear(child->transform()->eulerAngles(), {0, 0, 90});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues) {
    GameObject* a = Create("A");
    a->transform()->SetLocalPosition({5, 5, 0});
    GameObject* b = Create("B");
    b->transform()->SetLocalPosition({1, 2, 3});

    b->transform()->SetParent(a->transform(), true);
    ExpectNear(b->transform()->position(), {1, 2, 3});
    // Keeping the world position means the local one is worked out anew: (1, 2, 3) - (5, 5, 0) =
    // (-4, -3, 3).
    ExpectNear(b->transform()->localPosition(), {-4, -3, 3});

    // With false the local numbers stay as they are, so the object moves in the world to what was
    // its local position.
    b->transform()->SetParent(nullptr, false);
    ExpectNear(b->transform()->position(), {-4, -3, 3});
    EXPECT_EQ(b->parent(), nullptr);

    ScopedLogCapture log;
    a->transform()->SetParent(a->transform());  // refused: its own descendant
    EXPECT_TRUE(log.Contains("own descendant"));
    // A refused call leaves the hierarchy unchanged; allowing it would close a loop that no walk
    // up the parents could leave.
    EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
    // The log is shared by the probes of different tests, so leftovers must go before the exact
    // comparison below.
    enginetest::Log().clear();
    GameObject* hidden = Create("Hidden");
    hidden->SetActive(false);
    GameObject* go = Create("A");
    go->AddComponent<enginetest::Probe>();
    go->transform()->SetParent(hidden->transform());
    go->transform()->SetParent(nullptr);
    // Moving under the inactive parent disables the probe and moving out enables it again, but
    // Awake runs just once.
    EXPECT_EQ(enginetest::Log(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable"}));
}

TEST_F(TransformTest, SiblingOrderAndPaths) {
    GameObject* root = Create("Root");
    GameObject* a = Create("A", root);
    GameObject* b = Create("B", root);
    GameObject* c = Create("C", root);
    Create("Deep", b);
    // The order becomes C, A, B, which pushes A from index 0 to 1.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    // An index past the end means last, so the order is now C, B, A.
    a->transform()->SetSiblingIndex(99);  // clamped
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    // Transform::Find takes a path below the object it is called on, so Root itself is not part of
    // it.
    EXPECT_EQ(root->transform()->Find("B/Deep")->gameObject()->name(), "Deep");
    EXPECT_EQ(root->transform()->Find("B/Nope"), nullptr);
    // The global search takes a path starting at the root object, or a bare name at any depth.
    EXPECT_EQ(GameObject::Find("Root/B/Deep"), root->FindChild("B/Deep"));
    EXPECT_EQ(GameObject::Find("Deep"), root->FindChild("B/Deep"));
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("Deep"), nullptr);  // global finds see active objects only
    // A search from a transform still reaches inactive children, unlike the global one.
    EXPECT_NE(root->transform()->Find("B/Deep"), nullptr);
}

TEST_F(TransformTest, ComponentsInChildrenAndParents) {
    GameObject* root = Create("Root");
    GameObject* mid = Create("Mid", root);
    GameObject* leaf = Create("Leaf", mid);
    auto* q = leaf->AddComponent<enginetest::Quiet>();
    root->AddComponent<enginetest::Quiet>();
    EXPECT_EQ(root->GetComponentsInChildren<enginetest::Quiet>().size(), 2u);
    // Mid has no Quiet of its own, so the search goes down and finds the one on Leaf.
    EXPECT_EQ(mid->GetComponentInChildren<enginetest::Quiet>(), q);
    // The search upwards begins at the object itself, not at its parent.
    EXPECT_EQ(leaf->GetComponentInParent<enginetest::Quiet>(), q);
    EXPECT_EQ(mid->GetComponentInParent<enginetest::Quiet>(), root->GetComponent<enginetest::Quiet>());
    // Leaf stays active in itself but is hidden through Mid, so the default searches skip it;
    // passing true brings it back.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<enginetest::Quiet>(), root->GetComponent<enginetest::Quiet>());
    EXPECT_EQ(mid->GetComponentInChildren<enginetest::Quiet>(true), q);
    EXPECT_EQ(FindObjectsOfType<enginetest::Quiet>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<enginetest::Quiet>(true).size(), 2u);
    leaf->SetTag("HeroTile");
    EXPECT_TRUE(q->CompareTag("HeroTile"));
    // Leaf has to be active in the hierarchy again before the global tag search can find it.
    mid->SetActive(true);
    EXPECT_EQ(GameObject::FindWithTag("HeroTile"), leaf);
}

struct RectCase {
    const char* what;
    // These five are the inputs the test sets on the rectangle; the two fields below are what it
    // expects back.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect rect;            // expected local rect
    Vector2 position;     // expected local position of the pivot in the parent
};

class RectLayout : public engine::testing::EngineFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheRectangleInsideItsParent) {
    const RectCase& c = GetParam();
    // The canvas gives a 720 x 1280 parent running from (-360, -640) to (360, 640) around its
    // centre, which the expected numbers rest on.
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->SetSizeDelta({720, 1280});  // root: its size is sizeDelta
    RectTransform* rt = GameObject::CreateUI("R", canvas->transform())->rectTransform();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.anchoredPosition);
    rt->SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(rt->rect(), c.rect) << c.what;
    EXPECT_EQ(Vector2(rt->localPosition()), c.position) << c.what;
}

// Size is the anchor span times the parent size plus sizeDelta: the margins case gives 720 - 40 =
// 680 by 1280 - 40 = 1240. The pivot is at the anchor plus anchoredPosition: the top-left case
// gives (-360 + 10, 640 - 10) = (-350, 630). The rect is measured from the pivot, so a pivot at
// the top left starts it at (0, -50).
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        RectCase{"centred box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 80}, {-100, -40, 200, 80}, {0, 0}},
        RectCase{"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-360, -640, 720, 1280}, {0, 0}},
        RectCase{"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {-340, -620, 680, 1240}, {0, 0}},
        RectCase{"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}, {0, -50, 100, 50}, {-350, 630}},
        RectCase{"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 20}, {0, 100}, {-360, 0, 720, 100}, {0, -620}}));

TEST_F(TransformTest, RectOffsetsSizeAndWorldCorners) {
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->SetSizeDelta({720, 1280});
    RectTransform* rt = GameObject::CreateUI("R", canvas->transform())->rectTransform();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    // The offsets move the lower left and upper right corners in from the anchors: 720 - 10 - 30 =
    // 680 and 1280 - 20 - 40 = 1220.
    EXPECT_EQ(rt->rect().size(), Vector2(680, 1220));
    EXPECT_EQ(rt->offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->offsetMax(), Vector2(-30, -40));

    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    // Both anchors now share one point, so the parent adds nothing to the width and the result is
    // exactly 300.
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_EQ(rt->rect().width, 300);
    // The offsets set earlier also moved the rectangle, so it is centred again before the corners
    // are checked.
    rt->SetAnchoredPosition({0, 0});
    rt->SetSizeDelta({300, 100});
    canvas->transform()->SetLocalPosition({360, 640, 0});  // canvas centred on the screen
    auto corners = rt->GetWorldCorners();
    // The centre is at (360, 640) and the half size is (150, 50). Corner 0 is the lower left and
    // corner 2 the upper right.
    ExpectNear(corners[0], {210, 590, 0});
    ExpectNear(corners[2], {510, 690, 0});
}
