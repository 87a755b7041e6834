// The real scenes with the game manager on the persistent root: the first scene brings the
// persistent managers and leaves for Main; restarts give fresh managers, reloads keep them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "base/Debug.h"
#include "core/DontDestroy.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "core/Run.h"
#include "core/SceneManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/EngineFixture.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/time/Time.h"
#include "player/DataManager.h"
#include "player/GameManager.h"
#include "player/RecordManager.h"

namespace {

class GameScenes : public engine::testing::EngineFixture {
protected:
    GameScenes() {
        RegisterGameComponents();
        WireGameHooks();
        engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
        Preference::UseStore(PrefsStore::OpenInMemory());
        engine::Scenes::AddSceneLoaded([this](engine::Scene& s) {
            loads.push_back(s.name());
            loadFrames.push_back(engine::Time::frameCount());
        });
    }
    ~GameScenes() override { Preference::CloseStore(); }
    void Boot() {
        engine::Scenes::LoadScene(0);
        Step();
    }
    void StepUntilLoaded(size_t count, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && loads.size() < count; ++i) Step();
    }

    /// Errors other than the server client's: no game server listens here, so its requests fail
    /// and log (tests/integration runs these scenes against a real one).
    static int GameErrors(const ScopedLogCapture& log) {
        int n = 0;
        for (const auto& line : log.Lines()) {
            const bool server = line.text.rfind("Error: ", 0) == 0 || line.text.rfind("Error url : ", 0) == 0 ||
                                line.text == "Error on Check Spec Verison";
            if (line.type == LogType::Error && !server) ++n;
        }
        return n;
    }

    std::vector<std::string> loads;
    std::vector<int> loadFrames;
};

}  // namespace

TEST_F(GameScenes, SplashHoldsThePersistentManagersAndFadesIntoMain) {
    ScopedLogCapture log;
    Boot();
    ASSERT_EQ(loads, std::vector<std::string>{"Splash"});
    ASSERT_NE(DontDestroy::Instance(), nullptr);
    engine::GameObject* root = DontDestroy::Instance()->gameObject();
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(Varnhold::SceneManager::Instance(), nullptr);
    ASSERT_NE(RoutineHost::Instance(), nullptr);
    ASSERT_NE(DataManager::Instance(), nullptr);
    ASSERT_NE(RecordManager::Instance(), nullptr);
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             GameManager::Instance(), Varnhold::SceneManager::Instance(), RoutineHost::Instance(),
             DataManager::Instance(), RecordManager::Instance()}) {
        EXPECT_EQ(c->gameObject()->parent(), root);
    }
    // No player data yet: the game manager waits.
    Step(5);
    EXPECT_FALSE(GameManager::Instance()->IsReady());

    StepUntilLoaded(2);
    ASSERT_EQ(loads, (std::vector<std::string>{"Splash", "Main"}));
    // Two seconds of splash, then half of the 0.2 s white fade.
    EXPECT_NEAR((loadFrames[1] - loadFrames[0]) / 60.0, 2.1, 0.06);
    EXPECT_EQ(Varnhold::SceneManager::CurrentScene(), "Main");
    EXPECT_EQ(DontDestroy::Instance()->gameObject(), root);
    EXPECT_EQ(GameErrors(log), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(GameScenes, RestartGivesFreshManagersAndReloadKeepsThem) {
    ScopedLogCapture log;
    Boot();
    StepUntilLoaded(2);
    engine::Weak<GameManager> before = GameManager::Instance();
    ASSERT_TRUE(before);

    Varnhold::SceneManager::ReloadFirstScene();
    Step();
    EXPECT_EQ(loads.back(), "Splash");
    EXPECT_EQ(GameManager::Instance(), before.get());  // same manager, state kept
    EXPECT_EQ(engine::FindObjectsOfType<DontDestroy>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u);

    // Between frames, and from inside a frame (the version watch restarts from a callback).
    for (bool inFrame : {false, true}) {
        size_t loaded = loads.size();
        if (inFrame) {
            Run::After(0.0f, [] { Varnhold::SceneManager::Restart(); });
        } else {
            Varnhold::SceneManager::Restart();
        }
        StepUntilLoaded(loaded + 1);
        EXPECT_EQ(loads.back(), "Splash");
        EXPECT_FALSE(before) << inFrame;  // the old root went with all its managers
        ASSERT_NE(GameManager::Instance(), nullptr);
        EXPECT_EQ(engine::FindObjectsOfType<GameManager>().size(), 1u) << inFrame;
        EXPECT_EQ(engine::FindObjectsOfType<DontDestroy>().size(), 1u) << inFrame;
        EXPECT_NE(RoutineHost::Instance(), nullptr);
        StepUntilLoaded(loaded + 2);
        EXPECT_EQ(loads.back(), "Main");
        before = GameManager::Instance();
    }
    EXPECT_EQ(GameErrors(log), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(GameScenes, EveryShippedTemplateResolves) {
    // Everything the game instantiates: scenes, screens, popups, pages, bodies and effects, with
    // every layer's components registered as the client registers them. Test/ holds test-only types.
    for (const char* folder : {"Scenes", "UI", "InGame"}) {
        auto problems = engine::testing::CheckAllTemplates(folder);
        EXPECT_TRUE(problems.empty()) << folder << ": " << engine::testing::JoinLines(problems);
    }
}
