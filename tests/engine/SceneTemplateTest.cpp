// Scene loads with the persistent root, and templates: fields, references, nesting, errors and
// the every-template check.
#include <gtest/gtest.h>

#include "Probe.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TemplateCheck.h"

using namespace engine;

namespace enginetest {

// Builds object trees and whole scenes from template data and checks the result down to fields,
// references and error texts. Two test components describe their fields through Reflect, and
// registration lets templates name them. Instantiate creates the tree, sets fields and resolves
// references before Awake runs, and both components record in Awake what they saw as proof. Broken
// templates must yield null, readable problems and an unchanged scene. The scene tests go through
// the same assets: LoadScene records a request, and a later Step applies it while objects under
// the persistent root stay.
class TestLabel : public Behaviour {
public:
    std::string text;
    int size = 12;
    Weak<TestLabel> buddy;
    std::string textAtAwake;  // what Awake saw

    template <class V>
    void Reflect(V& v) {
        v.Field("text", text);
        // The lower bound is part of the field's description, so a template value below 1 is a
        // reportable problem.
        v.Field("size", size, {.min = 1});
        v.Field("buddy", buddy);
        // Makes the lambda callable by name through SendMessage. It captures this, so it is valid
        // only as long as the component is.
        v.Method("Shout", [this] { text += "!"; });
    }

protected:
    void Awake() override { textAtAwake = text; }
};
ENGINE_REGISTER_COMPONENT(TestLabel);

// Covers the kinds of field a template can fill: references to a component or an object, a list of
// references, a path to another template, a reference into a nested template, and a colour.
class TestPanel : public Behaviour {
public:
    Weak<TestLabel> title;
    Weak<GameObject> self;
    std::vector<Weak<Transform>> slots;
    TemplateRef item;
    Weak<TestLabel> nestedLabel;
    Color tint = Color::white();
    bool titleReadyAtAwake = false;

    template <class V>
    void Reflect(V& v) {
        v.Field("title", title);
        v.Field("self", self);
        v.Field("slots", slots);
        v.Field("item", item);
        v.Field("nestedLabel", nestedLabel);
        v.Field("tint", tint);
    }

protected:
    // Reads another component's text, so it is true only if the reference was resolved and the
    // title's own fields were set before this Awake.
    void Awake() override { titleReadyAtAwake = title && title->text == "Hello"; }
};
ENGINE_REGISTER_COMPONENT(TestPanel);

}  // namespace enginetest

using enginetest::TestLabel;
using enginetest::TestPanel;

/// An engine whose assets are the test data folder.
class DataAssets : public engine::testing::EngineFixture {
protected:
    DataAssets() {
        // Must come before the first template is requested, since the test templates are looked up
        // in this folder.
        engine().SetAssetDir(VARNHOLD_TEST_DATA_DIR);
        enginetest::Log().clear();
    }
};

TEST_F(DataAssets, InstantiateBuildsTheTreeSetsFieldsAndResolvesReferences) {
    GameObject* parent = Create("Parent");
    TestPanel* panel = Resources::Instantiate<TestPanel>("EngineTest/Panel", parent->transform());
    ASSERT_NE(panel, nullptr);
    GameObject* root = panel->gameObject();
    EXPECT_EQ(root->parent(), parent);
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_EQ(root->tag(), "Popup");
    EXPECT_EQ(root->layer(), 5);
    ASSERT_NE(root->rectTransform(), nullptr);
    EXPECT_EQ(root->rectTransform()->anchorMax(), Vector2(1, 1));

    EXPECT_TRUE(panel->titleReadyAtAwake);  // fields and references are set before Awake
    // An ASSERT, because the following lines dereference the handle and a failed one would crash
    // the run.
    ASSERT_TRUE(panel->title);
    EXPECT_EQ(panel->title->gameObject(), root->FindChild("Header/Title"));
    EXPECT_EQ(panel->title->size, 32);
    EXPECT_EQ(panel->self.get(), root);
    ASSERT_EQ(panel->slots.size(), 2u);
    EXPECT_EQ(panel->slots[0]->gameObject()->name(), "A");
    EXPECT_EQ(panel->item.path, "EngineTest/Item");
    EXPECT_EQ(panel->tint, Color(1, 0, 0, 128.0f / 255.0f));

    Transform* a = root->transform()->Find("Slots/A");
    EXPECT_EQ(a->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(a->localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(a->localScale(), Vector3(2, 2, 2));

    // The nested template: its own references, the outer node's overrides, its disabled flag.
    GameObject* b = root->FindChild("Slots/B");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->activeSelf());  // "active": false of the outer node wins
    auto* itemLabel = b->GetComponent<TestLabel>();
    EXPECT_FALSE(itemLabel->enabled());
    // The nested template's own reference resolves to the Label within this instance of it.
    EXPECT_EQ(itemLabel->buddy.get(), b->FindChild("Label")->GetComponent<TestLabel>());
    // The outer template can also refer to an object inside the nested one, and both routes end at
    // the same component.
    EXPECT_EQ(panel->nestedLabel.get(), itemLabel->buddy.get());
    EXPECT_TRUE(itemLabel->textAtAwake.empty());  // inactive: no Awake yet

    // Another instance is independent; methods are callable by name.
    TestPanel* second = Resources::Instantiate<TestPanel>("EngineTest/Panel");
    EXPECT_NE(second->title.get(), panel->title.get());
    // The result is the number of receivers, here one. Shout appends "!" to "Hello", which gives
    // the text checked next.
    EXPECT_EQ(second->title->gameObject()->SendMessage("Shout"), 1);
    EXPECT_EQ(second->title->text, "Hello!");
}

struct BrokenCase {
    const char* path;
    std::vector<const char*> fragments;  // each must appear in the problems
};

class BrokenTemplates : public DataAssets, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenTemplates, ReportTemplateObjectAndFieldAndLeaveNothingBehind) {
    const BrokenCase& c = GetParam();
    ScopedLogCapture log;
    // Counted beforehand, so a half-built root left by the failed call would show up as a
    // difference.
    int before = Scenes::GetActiveScene().rootCount();
    EXPECT_EQ(Resources::Instantiate(c.path), nullptr);
    EXPECT_EQ(Scenes::GetActiveScene().rootCount(), before);
    std::string all;
    // A fragment may appear in any line, so the lines are joined; the newline keeps a match from
    // running across two of them.
    for (const auto& l : log.Lines()) all += l.text + "\n";
    for (const char* f : c.fragments) EXPECT_NE(all.find(f), std::string::npos) << "missing \"" << f << "\" in:\n" << all;
    EXPECT_EQ(enginetest::Log().size(), 0u);
}

// The BadValue case expects two fragments from one call, so reading has to go on after the first
// problem. The last two cases tell a malformed path apart from a well-formed one that has no
// template.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTemplates,
    ::testing::Values(
        BrokenCase{"Broken/UnknownType", {"Broken/UnknownType: X: unknown component type \"NoSuchThing\""}},
        BrokenCase{"Broken/UnknownField", {"Broken/UnknownField: X [TestLabel]", "unknown field \"txet\" of TestLabel"}},
        BrokenCase{"Broken/BadReference", {"Broken/BadReference: X [TestPanel].title", "no object \"Missing/Title\""}},
        BrokenCase{"Broken/WrongTypeReference", {"[TestPanel].title", "\"Child\" has no component of the field's type"}},
        BrokenCase{"Broken/MissingNested", {"no template \"EngineTest/Gone\""}},
        BrokenCase{"Broken/SelfNested", {"the template includes itself"}},
        BrokenCase{"Broken/BadValue", {"\"layer\" must be a whole number 0..31", "[TestLabel].size"}},
        BrokenCase{"../outside", {"is not a resource path"}},
        BrokenCase{"EngineTest/Nothing", {"no template \"EngineTest/Nothing\""}}));

TEST_F(DataAssets, EveryTemplateCheck) {
    EXPECT_EQ(engine::testing::CheckAllTemplates("EngineTest"), std::vector<std::string>{});
    // The adjacent literals join into a path below the data folder, whereas the other two calls
    // pass a bare folder name.
    EXPECT_EQ(engine::testing::CheckAllTemplates(VARNHOLD_TEST_DATA_DIR "/templates/Scenes"), std::vector<std::string>{});
    auto problems = engine::testing::CheckAllTemplates("Broken");
    // One template per broken kind, all reported, none instantiated for real.
    for (const char* name : {"BadReference", "BadValue", "MissingNested", "SelfNested", "UnknownField", "UnknownType",
                             "WrongTypeReference"}) {
        bool found = false;
        // Calling rfind with position 0 can match only at the start, so this tests for a prefix.
        // Once found is true, later lines cannot reset it.
        for (const auto& p : problems) found = found || p.rfind(std::string("Broken/") + name, 0) == 0;
        EXPECT_TRUE(found) << name << " not reported:\n" << engine::testing::JoinLines(problems);
    }
    EXPECT_TRUE(Scenes::GetActiveScene().GetRootGameObjects().empty());
}

// Unlike DataAssets this fixture sets no asset folder, so the engine's default one is used.
class ShippedTemplates : public engine::testing::EngineFixture {};

TEST_F(ShippedTemplates, EngineTestTemplatesResolveWithBuiltInComponents) {
    EXPECT_EQ(engine::testing::CheckAllTemplates("Test/Engine"), std::vector<std::string>{});
    GameObject* go = Resources::Instantiate("Test/Engine/HitTarget");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Animator>()->GetClipLength("Attack"), 0.5f);
    // The effect must not start playing merely because its template was instantiated.
    EXPECT_FALSE(go->GetComponent<ParticleEffect>()->isPlaying());
}

// ---- scenes ---------------------------------------------------------------------------------

class SceneLoads : public DataAssets {
protected:
    std::vector<std::string> loaded;
    SceneLoads() {
        // The position in this list is the build index: Splash is 0, Main is 1 and Game is 2.
        Scenes::SetBuildList({"Splash", "Main", "Game"});
        Scenes::RegisterBuilder("Splash", [](Scene&) {
            GameObject* keep = GameObject::Create("Persist");
            keep->AddComponent<enginetest::Probe>();
            DontDestroyOnLoad(keep);
            // Stays in Splash, as the counterpart to Persist: the next load must destroy this one.
            GameObject::Create("Temp")->AddComponent<enginetest::Probe>();
        });
        Scenes::RegisterBuilder("Main", [](Scene&) { GameObject::Create("Title"); });
        // Records scene names in the order in which loads are applied, which shows that a mere
        // request does not count as a load.
        Scenes::AddSceneLoaded([this](Scene& s) { loaded.push_back("scene loaded: " + s.name()); });
    }
};

TEST_F(SceneLoads, LoadsAtASafePointAndThePersistentRootSurvives) {
    EXPECT_TRUE(Scenes::LoadScene(0));
    EXPECT_TRUE(Scenes::loadPending());
    EXPECT_TRUE(loaded.empty());
    Step();  // requested between frames: applied at the start of the next one
    EXPECT_EQ(loaded, (std::vector<std::string>{"scene loaded: Splash"}));
    EXPECT_EQ(Scenes::GetActiveScene().name(), "Splash");
    EXPECT_EQ(Scenes::GetActiveScene().buildIndex(), 0);
    Weak<GameObject> persist = GameObject::Find("Persist");
    Weak<GameObject> temp = GameObject::Find("Temp");
    ASSERT_TRUE(persist && temp);
    EXPECT_EQ(persist->scene(), &Scenes::persistentScene());

    struct Loader : Behaviour {
        // The request comes in the middle of a frame. The switch waits for the end of that frame,
        // so this object still exists when the next statement writes to its member.
        void Update() override {
            Scenes::LoadScene("Main");
            stillHere = true;
        }
        bool stillHere = false;
    };
    auto* loader = temp->AddComponent<Loader>();
    Weak<Loader> loaderHandle = loader;
    // Removes the creation hooks of the first load, so the searches below see just what the switch
    // to Main caused.
    enginetest::Log().clear();
    // One Step covers both the request and the switch, because the request is made during this
    // frame's Update.
    Step();
    EXPECT_FALSE(loaderHandle);  // the old scene went at the end of that frame
    EXPECT_FALSE(temp);
    ASSERT_TRUE(persist);
    EXPECT_EQ(Scenes::GetActiveScene().name(), "Main");
    EXPECT_EQ(Scenes::GetActiveScene().buildIndex(), 1);
    EXPECT_NE(GameObject::Find("Title"), nullptr);
    EXPECT_EQ(loaded.back(), "scene loaded: Main");
    auto& log = enginetest::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Temp.OnDestroy"), log.end());
    EXPECT_EQ(std::find(log.begin(), log.end(), "Persist.OnDestroy"), log.end());
}

TEST_F(SceneLoads, SceneFromTemplateAndErrors) {
    Scenes::LoadScene("Alpha");
    Step();
    EXPECT_EQ(Scenes::GetActiveScene().name(), "Alpha");
    // Alpha is not in the build list, so it has no index and reports -1, although loading it by
    // name works.
    EXPECT_EQ(Scenes::GetActiveScene().buildIndex(), -1);
    GameObject* manager = GameObject::Find("Manager");
    ASSERT_NE(manager, nullptr);
    auto* label = manager->GetComponent<TestLabel>();
    EXPECT_EQ(label->textAtAwake, "manager");
    ASSERT_TRUE(label->buddy);  // a reference across the scene's roots
    EXPECT_EQ(label->buddy->text, "on canvas");

    ScopedLogCapture log;
    EXPECT_FALSE(Scenes::LoadScene("Nowhere"));
    // Valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(Scenes::LoadScene(3));
    EXPECT_TRUE(log.Contains("Nowhere"));
    EXPECT_TRUE(log.Contains("build list has 3 scenes"));
    // A refused request must not stay queued, or the next Step would try to load it.
    EXPECT_FALSE(Scenes::loadPending());
}

TEST_F(SceneLoads, DontDestroyOnLoadNeedsARoot) {
    GameObject* root = Create("Root");
    GameObject* child = Create("Child", root);
    ScopedLogCapture log;
    DontDestroyOnLoad(child);
    EXPECT_TRUE(log.Contains("only root objects"));
    // The refused call changes nothing: the child remains in the active scene.
    EXPECT_EQ(child->scene(), &Scenes::GetActiveScene());
    DontDestroyOnLoad(root);
    // The child was never moved itself; it follows its root into the persistent scene.
    EXPECT_EQ(child->scene(), &Scenes::persistentScene());
}
