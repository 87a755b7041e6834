// Component lookups by type: bases and implemented interfaces at their real addresses, and the
// scene-wide FindObjectsOfType in hierarchy order however the tree was built and changed.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

namespace {

struct Scored {
    virtual ~Scored() = default;
    int score = 7;
};
struct Unrelated {
    virtual ~Unrelated() = default;
};
// The interface after the component base, so it sits at an offset from it ...
class ScoredAfter : public Behaviour, public Scored {};
// ... and before it, so the component sits at an offset inside the object.
class ScoredBefore : public Scored, public Behaviour {};

std::vector<std::string> Names(const std::vector<enginetest::Quiet*>& found) {
    std::vector<std::string> out;
    for (auto* q : found) out.push_back(q->name());
    return out;
}

}  // namespace

class LookupTest : public engine::testing::EngineFixture {};

TEST_F(LookupTest, GetComponentFindsBasesAndInterfacesAtTheirAddresses) {
    GameObject* go = Create("Go");
    auto* after = go->AddComponent<ScoredAfter>();
    auto* before = go->AddComponent<ScoredBefore>();
    before->score = 9;
    for (int pass = 0; pass < 2; ++pass) {  // the first answer is learned, the second read back
        SCOPED_TRACE(pass);
        EXPECT_EQ(go->GetComponent<Scored>(), static_cast<Scored*>(after));
        std::vector<Scored*> all = go->GetComponents<Scored>();
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[1], static_cast<Scored*>(before));
        EXPECT_EQ(all[1]->score, 9);
        EXPECT_EQ(go->GetComponent<ScoredBefore>(), before);
        EXPECT_EQ(go->GetComponents<Behaviour>().size(), 2u);
        EXPECT_EQ(go->GetComponent<Unrelated>(), nullptr);
        EXPECT_EQ(go->GetComponent<RectTransform>(), nullptr);
        EXPECT_EQ(go->GetComponent<Transform>(), go->transform());
        EXPECT_EQ(FindObjectsOfType<Scored>().size(), 2u);
    }
    go->AddComponent<RectTransform>();
    EXPECT_EQ(go->GetComponent<Transform>(), go->rectTransform());
    EXPECT_EQ(FindObjectsOfType<RectTransform>(), std::vector<RectTransform*>{go->rectTransform()});
}

TEST_F(LookupTest, FindObjectsOfTypeKeepsHierarchyOrderThroughChanges) {
    auto quiet = [](GameObject* go) { return go->AddComponent<enginetest::Quiet>(); };
    GameObject* b = Create("B");
    GameObject* a = Create("A");
    GameObject* a1 = Create("A1", a);
    quiet(a1);
    quiet(b);
    quiet(a);  // added last, found before its child
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>()), (std::vector<std::string>{"B", "A", "A1"}));

    a->transform()->SetSiblingIndex(0);
    GameObject* b1 = Create("B1", b);
    quiet(b1);
    quiet(b1);  // two on one object: in component order, both found
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>()),
              (std::vector<std::string>{"A", "A1", "B", "B1", "B1"}));

    a1->transform()->SetParent(b1->transform());
    DontDestroyOnLoad(a);  // the persistent root comes after the active scene
    b->SetActive(false);
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>()), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>(true)),
              (std::vector<std::string>{"B", "B1", "B1", "A1", "A"}));

    Destroy(b1->GetComponent<enginetest::Quiet>());
    DestroyImmediate(a);
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>(true)),
              (std::vector<std::string>{"B", "B1", "B1", "A1"}));  // Destroy waits for the frame's end
    Step();
    EXPECT_EQ(Names(FindObjectsOfType<enginetest::Quiet>(true)), (std::vector<std::string>{"B", "B1", "A1"}));
    EXPECT_EQ(FindObjectOfType<enginetest::Quiet>(), nullptr);
    b->SetActive(true);
    EXPECT_EQ(FindObjectOfType<enginetest::Quiet>(), b->GetComponent<enginetest::Quiet>());
}
