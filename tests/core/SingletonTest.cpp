/*
 * Exercises scene singletons from attachment to destruction. Probe types are attached to objects
 * and read back through their static accessors, while a log capture collects what they report. The
 * slot belongs to the type, so each check depends on what was attached or destroyed before it. The
 * last test follows a persistent root and the manager below it through a scene load.
 */
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "core/DontDestroy.h"
#include "core/RoutineHost.h"
#include "core/SceneManager.h"
#include "CoreFixture.h"
#include "core/PrefsStore.h"
#include "engine/scene/Scene.h"

namespace {

class Probe : public SceneSingleton<Probe> {
public:
    // The expected log texts start with this name, so renaming it means changing them too.
    static constexpr std::string_view TypeName = "Probe";
};

class OtherProbe : public SceneSingleton<OtherProbe> {
public:
    static constexpr std::string_view TypeName = "OtherProbe";
};

// Only the test below asks for it: its one report of the run is that test's.
class RequiredProbe : public SceneSingleton<RequiredProbe> {
public:
    static constexpr std::string_view TypeName = "RequiredProbe";
};

using SingletonTest = CoreFixture;

}  // namespace

TEST_F(SingletonTest, FirstRegistersSecondLogsAndStaysUnregistered) {
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_FALSE(Probe::Loaded());
    Probe* first = Create("A")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_TRUE(Probe::Loaded());

    // Opened after the first attach, so the single expected line can only come from the second.
    ScopedLogCapture log;
    Probe* second = Create("B")->AddComponent<Probe>();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_EQ(log.Lines()[0].text, "Probe is already attached");
    EXPECT_EQ(Probe::Instance(), first);
    // Gives a deferred destruction a frame to take effect; without it the next check would prove
    // little.
    Step();
    EXPECT_TRUE(second->alive());  // not destroyed

    // Destroying the unregistered one changes nothing; destroying the registered one frees the slot.
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Probe::Instance(), first);
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_FALSE(Probe::Loaded());
    Probe* third = Create("C")->AddComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), third);
    // Still the one error from the second attach: the third found the slot free and logged
    // nothing.
    EXPECT_EQ(log.Count(LogType::Error), 1);
}

TEST_F(SingletonTest, RequiredReportsAMissingManagerOnceWithItsCallerAndWhatToDo) {
    ScopedLogCapture log;
    EXPECT_EQ(RequiredProbe::Required("Shop::Buy"), nullptr);
    // A different caller gets no line of its own, because the report is limited per type and names
    // the first caller.
    EXPECT_EQ(RequiredProbe::Required("Shop::Sell"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);  // a frame loop without it does not flood the log
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_TRUE(log.Contains("Shop::Buy: no RequiredProbe is registered"));
    EXPECT_TRUE(log.Contains("Put the RequiredProbe component in the scene"));

    RequiredProbe* probe = Create("A")->AddComponent<RequiredProbe>();
    EXPECT_EQ(RequiredProbe::Required("Shop::Buy"), probe);
    engine::DestroyImmediate(probe->gameObject());
    // Null again, yet still no second line: having been registered in between does not rearm the
    // report.
    EXPECT_EQ(RequiredProbe::Required("Shop::Buy"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SingletonTest, SetAsSingletonRefusesBecauseNoTypeAllowsSeveral) {
    engine::GameObject* go = Create("A");
    Probe* probe = go->AddComponent<Probe>();
    go->AddComponent<OtherProbe>();
    ScopedLogCapture log;
    probe->SetAsSingleton(false);
    EXPECT_EQ(Probe::Instance(), probe);
    // Adds two lines to the one from the member call, in the order the components were added: 1 +
    // 2 = 3.
    SceneSingletonBase::SetAsSingleton(go, false);  // every singleton component of the object
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[0].text, "Probe : AllowMultiInstance is false");
    EXPECT_EQ(log.Lines()[1].text, "Probe : AllowMultiInstance is false");
    EXPECT_EQ(log.Lines()[2].text, "OtherProbe : AllowMultiInstance is false");
    EXPECT_EQ(Probe::Instance(), probe);
}

TEST_F(SingletonTest, PersistentRootSurvivesLoadsAndASecondRootVanishesAtOnce) {
    engine::Scenes::RegisterBuilder("Main", [](engine::Scene&) {});
    engine::GameObject* root = Create("Root");
    root->AddComponent<DontDestroy>();
    // Placed on a child, so its survival shows that the persistent root keeps what hangs below it.
    auto* manager = Create("RoutineHost", root)->AddComponent<RoutineHost>();
    Step();  // Start moves the root out of the scene
    engine::Scenes::LoadScene("Main");
    Step();
    EXPECT_EQ(Varnhold::SceneManager::CurrentScene(), "Main");
    EXPECT_TRUE(root->alive());
    EXPECT_EQ(RoutineHost::Instance(), manager);

    ScopedLogCapture log;
    engine::GameObject* copy = Create("Root");
    // Taken before the component is added, since the raw pointer may no longer be used once the
    // object is destroyed.
    engine::Weak<engine::GameObject> copyRef = copy;
    copy->AddComponent<DontDestroy>();
    EXPECT_FALSE(copyRef);  // gone before AddComponent returned
    EXPECT_EQ(DontDestroy::Instance()->gameObject(), root);
    // A surplus root goes silently, unlike the second Probe above, which logs an error.
    EXPECT_EQ(log.Count(LogType::Error), 0);
}
