/*
 * Follows a scene change from the request to the loaded scene, with and without a fade. A listener
 * records the name and frame of each load, while the tests step frames and sample the overlay's
 * alpha. With a fade, the alpha rises to 1, the scene changes while the screen is covered, and the
 * alpha falls to 0 before the layer is removed. Overlay and layer are destroyed along the way, so
 * tests hold them through weak references.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Debug.h"
#include "core/DontDestroy.h"
#include "core/FadeOverlay.h"
#include "core/SceneManager.h"
#include "core/Transition.h"
#include "CoreFixture.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

namespace {

class SceneFlowTest : public CoreFixture {
protected:
    SceneFlowTest() {
        // Both vectors grow together, so the same index describes one load.
        engine::Scenes::AddSceneLoaded([this](engine::Scene& s) {
            loads.push_back(s.name());
            loadFrames.push_back(engine::Time::frameCount());
        });
    }
    /// The fade in progress, or nullptr.
    Transition* Fade() const {
        engine::GameObject* layer = Transition::canvas.get();
        if (!layer || layer->childCount() == 0) return nullptr;
        // The fade object is the last child because the overlay is added to the layer before it.
        return layer->GetChild(layer->childCount() - 1)->GetComponent<Transition>();
    }

    std::vector<std::string> loads;
    std::vector<int> loadFrames;
};

class EmptyScenes : public SceneFlowTest {
protected:
    EmptyScenes() {
        // Builders that add nothing let the scenes load without any game objects that could affect
        // the timing.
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
    // The limit of 40 frames ends the loop even if the overlay never goes away. The second check
    // inside is needed because Step itself may destroy it.
    for (int i = 0; i < 40 && overlay; ++i) {
        Step();
        if (!overlay) break;
        // Marks the first sample taken after the load, so the sample before it shows the alpha at
        // the moment of the change. It must be at least 1 for that index to exist.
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
    // Saved now because the second LoadLevel points Transition::canvas at its own layer.
    engine::Weak<engine::GameObject> first = Transition::canvas;
    Step(3);
    Transition::LoadLevel("Game", 0.4f, engine::Color::black());
    engine::Weak<engine::GameObject> second = Transition::canvas;
    EXPECT_NE(first, second);
    // 18 frames after its start the first fade of 12 frames is over, while the second has run 15
    // of its 24.
    Step(15);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);  // the later fade is still running
    Step(30);
    EXPECT_FALSE(second);
    EXPECT_EQ(loads, (std::vector<std::string>{"Main", "Game"}));
}
