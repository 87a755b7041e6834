#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Debug.h"
#include "core/DontDestroy.h"
#include "core/FadeOverlay.h"
#include "core/GameManager.h"
#include "core/RoutineHost.h"
#include "core/Run.h"
#include "core/SceneManager.h"
#include "core/Transition.h"
#include "CoreFixture.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/time/Time.h"

namespace {

class SceneFlowTest : public CoreFixture {
protected:
    SceneFlowTest() {
        engine::Scenes::AddSceneLoaded([this](engine::Scene& s) {
            loads.push_back(s.name());
            loadFrames.push_back(engine::Time::frameCount());
        });
    }
    /// The fade in progress, or nullptr.
    Transition* Fade() const {
        engine::GameObject* layer = Transition::canvas.get();
        if (!layer || layer->childCount() == 0) return nullptr;
        return layer->GetChild(layer->childCount() - 1)->GetComponent<Transition>();
    }

    std::vector<std::string> loads;
    std::vector<int> loadFrames;
};

class EmptyScenes : public SceneFlowTest {
protected:
    EmptyScenes() {
        for (const char* name : {"Main", "Game"}) engine::Scenes::RegisterBuilder(name, [](engine::Scene&) {});
    }
};

}  // namespace

TEST_F(EmptyScenes, MoveSceneWithoutTransitionLoadsInTheNextStep) {
    Step();
    Varnhold::SceneManager::MoveScene(Scene::Game, false);
    Step();
    EXPECT_EQ(loads, std::vector<std::string>{"Game"});
    EXPECT_EQ(Varnhold::SceneManager::CurrentScene(), "Game");
    EXPECT_EQ(Transition::canvas.get(), nullptr);
}

TEST_F(EmptyScenes, FadeCoversTheScreenLoadsAtHalfTimeAndCleansUp) {
    Step();
    Varnhold::SceneManager::MoveScene(Scene::Game, true, 0.2f);
    Transition* fade = Fade();
    ASSERT_NE(fade, nullptr);
    engine::GameObject* layer = Transition::canvas.get();
    EXPECT_EQ(layer->name(), "TransitionCanvas");
    EXPECT_EQ(layer->GetChild(0), fade->overlay.get());  // overlay first, fade object last
    EXPECT_EQ(fade->gameObject()->name(), "Transition");
    EXPECT_EQ(fade->Overlay()->color, engine::Color::black());
    EXPECT_GT(fade->Overlay()->alpha, 0.0f);  // the first step ran inside the call

    engine::Weak<FadeOverlay> overlay = fade->Overlay();
    engine::Weak<engine::GameObject> layerRef = layer;
    std::vector<float> alphas;
    int loadIndex = -1;
    for (int i = 0; i < 40 && overlay; ++i) {
        Step();
        if (!overlay) break;
        if (loadIndex < 0 && !loads.empty()) loadIndex = static_cast<int>(alphas.size());
        alphas.push_back(overlay->alpha);
    }
    ASSERT_EQ(loads, std::vector<std::string>{"Game"});
    ASSERT_GE(loadIndex, 1);
    EXPECT_EQ(alphas[loadIndex - 1], 1.0f);  // fully covered when the scene changes
    for (int i = 1; i < loadIndex; ++i) EXPECT_GE(alphas[i], alphas[i - 1]);
    for (size_t i = loadIndex + 1; i < alphas.size(); ++i) EXPECT_LE(alphas[i], alphas[i - 1]);
    EXPECT_EQ(alphas.back(), 0.0f);
    // 0.1 s up at 60 frames per second, one frame held at full, then the load.
    EXPECT_GE(loadFrames[0], 7);
    EXPECT_LE(loadFrames[0], 9);
    EXPECT_FALSE(layerRef);  // the layer is removed with the fade
    EXPECT_LE(alphas.size(), 20u);
}

TEST_F(EmptyScenes, OverlappingFadesEachRemoveTheirOwnLayer) {
    Step();
    Transition::LoadLevel("Main", 0.2f, engine::Color::white());
    engine::Weak<engine::GameObject> first = Transition::canvas;
    Step(3);
    Transition::LoadLevel("Game", 0.4f, engine::Color::black());
    engine::Weak<engine::GameObject> second = Transition::canvas;
    EXPECT_NE(first, second);
    Step(15);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);  // the later fade is still running
    Step(30);
    EXPECT_FALSE(second);
    EXPECT_EQ(loads, (std::vector<std::string>{"Main", "Game"}));
}

// The real scenes: the first scene brings the persistent managers and leaves for Main.
class GameScenes : public SceneFlowTest {
protected:
    void Boot() {
        engine::Scenes::LoadScene(0);
        Step();
    }
    void StepUntilLoaded(size_t count, int maxFrames = 400) {
        for (int i = 0; i < maxFrames && loads.size() < count; ++i) Step();
    }
};

TEST_F(GameScenes, SplashHoldsThePersistentManagersAndFadesIntoMain) {
    ScopedLogCapture log;
    Boot();
    ASSERT_EQ(loads, std::vector<std::string>{"Splash"});
    ASSERT_NE(DontDestroy::Instance(), nullptr);
    engine::GameObject* root = DontDestroy::Instance()->gameObject();
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(Varnhold::SceneManager::Instance(), nullptr);
    ASSERT_NE(RoutineHost::Instance(), nullptr);
    for (engine::Component* c : std::initializer_list<engine::Component*>{
             GameManager::Instance(), Varnhold::SceneManager::Instance(), RoutineHost::Instance()}) {
        EXPECT_EQ(c->gameObject()->parent(), root);
    }

    StepUntilLoaded(2);
    ASSERT_EQ(loads, (std::vector<std::string>{"Splash", "Main"}));
    // Two seconds of splash, then half of the 0.2 s white fade.
    EXPECT_NEAR((loadFrames[1] - loadFrames[0]) / 60.0, 2.1, 0.06);
    EXPECT_EQ(Varnhold::SceneManager::CurrentScene(), "Main");
    EXPECT_EQ(DontDestroy::Instance()->gameObject(), root);
    EXPECT_EQ(log.Count(LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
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
    EXPECT_EQ(log.Count(LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(GameScenes, SceneTemplatesResolve) {
    for (const char* scene : {"Scenes/Splash", "Scenes/Main", "Scenes/Game"}) {
        auto problems = engine::testing::CheckTemplate(scene);
        EXPECT_TRUE(problems.empty()) << scene << ": " << engine::testing::JoinLines(problems);
    }
}
