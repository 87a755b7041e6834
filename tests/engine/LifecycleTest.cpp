// The lifecycle order of GameObject.h, activation rules, deferred destruction and weak handles.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;
using enginetest::Log;
using enginetest::Probe;
using Lines = std::vector<std::string>;

// Steps an engine frame by frame and compares the exact sequence of hooks it calls with a written
// list. Behaviours append to one shared log, a test changes objects or steps a frame, and Take
// hands over what was logged since its last call. Lists are compared whole, so a missing, extra or
// reordered hook fails the test, and entries left over from setup have to be dropped with a bare
// Take first. Tests about destruction hold weak handles, because a raw pointer cannot tell that
// its object is gone.
static_assert(Behaviour::TickMask<Probe>() == 7);
static_assert(Behaviour::TickMask<enginetest::Quiet>() == 0);

// The count is static and never goes down, so it outlives objects and tests; a test has to reset
// it to 0 before creating its first instance.
struct Single : Behaviour {
    static inline int instances = 0;
    void Awake() override {
        if (instances > 0) {
            DestroyImmediate(gameObject());
            // Leaves before the increment, so the count stays at 1 however many duplicates appear.
            return;
        }
        ++instances;
    }
    void Start() override { Log().push_back(name() + ".Start"); }
    void OnEnable() override { Log().push_back(name() + ".OnEnable"); }
};

class Lifecycle : public engine::testing::EngineFixture {
protected:
    // The log is a function-local static that outlives the fixture, so entries of an earlier test
    // must be cleared here.
    Lifecycle() { Log().clear(); }
    // The exchange returns the old lines and leaves an empty log in one step.
    static Lines Take() { return std::exchange(Log(), {}); }
};

TEST_F(Lifecycle, OneBehaviourFromCreationToDestruction) {
    GameObject* go = Create("A");
    go->AddComponent<Probe>();
    EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));  // inside AddComponent

    Step();  // t = 1/60: no physics step yet
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
    Step();  // t = 2/60 > 0.02: one physics step, before Update
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    go->GetComponent<Probe>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));  // not ticked while disabled
    go->GetComponent<Probe>()->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));  // Start is not repeated

    Destroy(go);
    EXPECT_TRUE(Take().empty());  // deferred
    // The doomed object still gets a whole frame, and teardown follows LateUpdate. FixedUpdate is
    // in the list because t = 4/60, about 0.067, has passed the physics step due at 0.06.
    Step();
    EXPECT_EQ(Take(), (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(Lifecycle, ParentsFirstOnEnableChildrenFirstOnDisableAndDestroy) {
    GameObject* root = Create("Root");
    root->SetActive(false);
    GameObject* child = Create("Child", root);
    GameObject* grandchild = Create("Grand", child);
    // The probes are added in an order that matches neither direction of the tree, so the lists
    // below can only come from the hierarchy, not from the order of adding.
    for (GameObject* go : {grandchild, root, child}) go->AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());  // nothing awake under an inactive root

    root->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable", "Grand.Awake",
                             "Grand.OnEnable"}));
    root->SetActive(false);
    EXPECT_EQ(Take(), (Lines{"Grand.OnDisable", "Child.OnDisable", "Root.OnDisable"}));
    root->SetActive(true);
    Take();
    // Teardown makes two passes, children first in both: every OnDisable comes before the first
    // OnDestroy. No Step is needed.
    DestroyImmediate(root);
    EXPECT_EQ(Take(), (Lines{"Grand.OnDisable", "Child.OnDisable", "Root.OnDisable", "Grand.OnDestroy",
                             "Child.OnDestroy", "Root.OnDestroy"}));
}

TEST_F(Lifecycle, ActivationRules) {
    GameObject* parent = Create("P");
    GameObject* go = Create("A", parent);
    go->SetActive(false);
    auto* probe = go->AddComponent<Probe>();
    probe->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(Take().empty());

    go->SetActive(true);  // Awake even though disabled, no OnEnable
    EXPECT_EQ(Take(), (Lines{"A.Awake"}));
    Step();
    EXPECT_TRUE(Take().empty());  // no Start while disabled

    probe->SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
    // This is the fourth frame, and t = 4/60 is past 0.06, so a physics step is due in it.
    Step();
    // The physics step of this frame ran before Start, so the first FixedUpdate comes next frame.
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));

    // An inactive parent wins over the object's own flag; re-activation does not repeat Awake.
    parent->SetActive(false);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_FALSE(probe->isActiveAndEnabled());
    EXPECT_EQ(Take(), (Lines{"A.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Lines{"A.OnEnable"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Behaviour {
        void Update() override {
            // Without the frame check the second Step would spawn another object, and its Awake
            // and OnEnable would appear in the second list.
            if (Time::frameCount() == 1) Create();
        }
        void Create() {
            GameObject* go = GameObject::Create("New");
            go->AddComponent<Probe>();
        }
    };
    Create("S")->AddComponent<Spawner>();
    Step();
    EXPECT_EQ(Take(), (Lines{"New.Awake", "New.OnEnable"}));
    // A physics step is due at t = 2/60, but New has not started when it runs, so the list has no
    // New.FixedUpdate.
    Step();
    EXPECT_EQ(Take(), (Lines{"New.Start", "New.Update", "New.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndCoversChildren) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root);
    Weak<GameObject> rootHandle = root, childHandle = child;
    // A handle to a built-in component of the child shows that destroying the root also takes the
    // components below it.
    Weak<Transform> childTransform = child->transform();
    struct SelfDestroy : Behaviour {
        bool stillThere = false;
        void Update() override {
            Destroy(gameObject());
            stillThere = gameObject()->alive();  // this frame it still exists
        }
    };
    auto* sd = root->AddComponent<SelfDestroy>();
    Weak<SelfDestroy> sdHandle = sd;
    Step();
    EXPECT_FALSE(rootHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(childTransform);
    EXPECT_FALSE(sdHandle);
    EXPECT_TRUE(rootHandle == nullptr);
    EXPECT_TRUE(Scenes::GetActiveScene().GetRootGameObjects().empty());
}

TEST_F(Lifecycle, DestroyImmediateInAwakeStopsTheRestOfTheLifecycle) {
    // The singleton pattern: a duplicate removes itself at creation and never starts.
    Single::instances = 0;
    Create("First")->AddComponent<Single>();
    GameObject* second = Create("Second");
    Weak<GameObject> secondHandle = second;
    // Awake runs inside AddComponent and destroys the object there, so the handle is taken
    // beforehand and the returned pointer is not used.
    second->AddComponent<Single>();
    EXPECT_FALSE(secondHandle);
    Step();
    EXPECT_EQ(Take(), (Lines{"First.OnEnable", "First.Start"}));
}

TEST_F(Lifecycle, WeakHandlesNeverReachAnotherObject) {
    GameObject* a = Create("A");
    Weak<GameObject> first = a;
    Weak<GameObject> copy = first;
    EXPECT_EQ(first, copy);
    EXPECT_EQ(first.get(), a);
    DestroyImmediate(a);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_TRUE(copy == nullptr);
    for (int i = 0; i < 50; ++i) Create("Reuse");  // slots get reused with new generations
    EXPECT_EQ(first.get(), nullptr);
    // B may occupy the slot that A had, yet its handle must still differ from the stale one.
    EXPECT_NE(Weak<GameObject>(Create("B")), first);
}

TEST_F(Lifecycle, ComponentDestroyAndLookups) {
    GameObject* go = Create("A");
    auto* probe = go->AddComponent<Probe>();
    go->AddComponent<enginetest::Quiet>();
    Take();
    EXPECT_EQ(go->GetComponents<Behaviour>().size(), 2u);
    // Destroying a component leaves its object and the other components in place, which the Quiet
    // lookup below confirms.
    Destroy(probe);
    EXPECT_EQ(go->GetComponent<Probe>(), probe);  // until the end of the frame
    Step();
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_NE(go->GetComponent<enginetest::Quiet>(), nullptr);
    // Started, ticked once, then torn down at the end of the frame.
    EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));

    ScopedLogCapture log;
    // An object cannot lose its transform: the call is refused with a message and the object stays
    // alive.
    DestroyImmediate(go->transform());
    EXPECT_TRUE(log.Contains("destroy the GameObject instead"));
    EXPECT_TRUE(go->alive());
}

TEST_F(Lifecycle, ChangingChildrenWhileWalkingThemIsDeferred) {
    GameObject* root = Create("Root");
    for (const char* n : {"A", "B", "C"}) Create(n, root);
    ScopedLogCapture log;
    int seen = 0;
    for (Transform* child : root->transform()->children()) {
        ++seen;
        // The new parent is recorded but not applied while the range is being walked, so the loop
        // still visits A, B and C.
        child->SetParent(nullptr);  // would invalidate the walk
    }
    EXPECT_EQ(seen, 3);
    EXPECT_TRUE(log.Contains("GetChildren()"));
    EXPECT_EQ(root->childCount(), 0);  // applied when the walk ended
    // Root itself plus the three detached children makes 4.
    EXPECT_EQ(Scenes::GetActiveScene().rootCount(), 4);

    // The snapshot is the way to do it in a loop.
    for (const char* n : {"D", "E"}) Create(n, root);
    // Drops the message of the first loop, so the last check sees only what the second loop logs.
    log.Clear();
    // GetChildren returns a separate list, so SetParent can change the real one at once without
    // disturbing the loop.
    for (Transform* child : root->transform()->GetChildren()) child->SetParent(nullptr);
    EXPECT_EQ(root->childCount(), 0);
    EXPECT_FALSE(log.Contains("walked"));
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveEnabledBehaviours) {
    Create("On")->AddComponent<Probe>();
    GameObject* off = Create("Off");
    off->AddComponent<Probe>();
    // Logs an OnDisable, which the next Take discards together with the creation hooks.
    off->SetActive(false);
    Take();
    engine().SetApplicationPaused(true);
    engine().SetApplicationPaused(false);
    EXPECT_EQ(Take(), (Lines{"On.Pause", "On.Resume"}));
    EXPECT_FALSE(Application::isPaused());
}

TEST_F(Lifecycle, EngineShutdownDestroysEverything) {
    Create("A")->AddComponent<Probe>();
    GameObject* keep = Create("Keep");
    keep->AddComponent<Probe>();
    // Puts one object under the persistent root, so the reset has to clear that root as well as
    // the active scene.
    DontDestroyOnLoad(keep);
    Take();
    Weak<GameObject> handle = keep;
    ResetEngine();
    EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnDestroy", "Keep.OnDisable", "Keep.OnDestroy"}));
    // The handle outlives the reset and must then read as empty.
    EXPECT_FALSE(handle);
}
