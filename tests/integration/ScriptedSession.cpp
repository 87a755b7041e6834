/*
 * Sets up a complete client on a manual clock and a test device, then plays it frame by frame with
 * a fixed step. The constructor prepares network, engine, scenes and store; EnterGame must follow,
 * as it loads the first scene and pumps frames until the battle manager exists. From then on the
 * caller repeats Step, which lets PlayTurn make at most one move when a game second has passed and
 * then advances the engine. Network settings and the preference store are reached through static
 * calls, so they are shared with everything else in the process.
 */
#include "ScriptedSession.h"

#include <chrono>

#include "NetTestSupport.h"
#include "app/GameComponents.h"
#include "app/GameWiring.h"
#include "battle/InGameManager.h"
#include "battle/Soldier.h"
#include "battle/Tile.h"
#include "core/Preference.h"
#include "engine/objects/GameObject.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "net/HttpTransport.h"
#include "net/NetworkSettings.h"
#include "player/DataManager.h"
#include "screens/main/MainUI.h"
#include "ui/UEPopup.h"

namespace {
constexpr int kNewSoldier = 1;  // the soldier a free tile gets (the grade the shop sells first)
}

ScriptedSession::ScriptedSession(const std::string& serverHost, const std::filesystem::path& dataDir,
                                 double frameStep, uint32_t seed)
    : step_(frameStep) {
    NetworkSettings::Configure(NetworkSettings::ForHosts(serverHost, serverHost));
    engine::EngineConfig config;
    config.clock = std::make_unique<engine::ManualClock>();
    auto device = std::make_unique<engine::TestDevice>();
    // Set before the move below, which leaves `device` empty.
    device->dataPath = dataDir.string();
    config.device = std::move(device);
    config.assetDir = VARNHOLD_ASSET_DIR;
    config.randomSeed = seed;
    engine_ = std::make_unique<engine::Engine>(std::move(config));
    RegisterGameComponents();
    WireGameHooks();
    engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
    Preference::OpenStore(dataDir);
}

ScriptedSession::~ScriptedSession() {
    // The engine goes first, so no client object is left running on a closed store.
    engine_.reset();
    Preference::CloseStore();
}

bool ScriptedSession::EnterGame(double timeoutSeconds) {
    bool inGame = false;
    engine::Scenes::AddSceneLoaded([&inGame](engine::Scene& s) { inGame = inGame || s.name() == "Game"; });
    MainUI::autoGuest = true;
    engine::Scenes::LoadScene(0);
    // Both are required: the scene must have loaded and its manager must exist before PlayTurn can
    // act.
    const bool ok = nettest::PumpUntil(*engine_, [&] { return inGame && InGameManager::Instance() != nullptr; },
                                       timeoutSeconds, step_);
    nextTurn_ = engine::Time::time() + 1.0;
    return ok;
}

double ScriptedSession::Step() {
    if (engine::Time::time() >= nextTurn_) {
        // Moves on from the due time, not from the current time, so late frames do not add up: a
        // turn due at 12.0 and played at 12.02 puts the next at 13.0.
        nextTurn_ += 1.0;
        PlayTurn();
    }
    // Game time runs by steps while answers arrive in real time; waiting here keeps the frames
    // from racing ahead of an open request.
    if (auto transport = net::HttpTransport::Existing(); transport && transport->InFlight() > 0) {
        transport->WaitForActivity(step_);
    }
    const auto start = std::chrono::steady_clock::now();
    engine_->Step(step_);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ScriptedSession::PlayTurn() {
    InGameManager* manager = InGameManager::Instance();
    if (manager == nullptr) return;
    if (UEPopup::HasPopup()) {
        UEPopup::HideAll();  // a cleared level moves on when its popup hid
        return;
    }
    if (manager->IsGameOver()) {
        manager->ReStartLevel();
        return;
    }
    const auto& tiles = manager->SoldiersTiles();
    for (size_t i = 0; i < tiles.size(); ++i) {
        Tile* a = tiles[i].get();
        if (a == nullptr || a->Soldier() == nullptr) continue;
        for (size_t j = i + 1; j < tiles.size(); ++j) {
            Tile* b = tiles[j].get();
            // Soldiers of grade 10 are never paired. With grades 1, 2, 1 on the first three tiles,
            // the first tile skips the second and merges with the third.
            if (b != nullptr && b->Soldier() != nullptr && b->Soldier()->Grade() == a->Soldier()->Grade() &&
                a->Soldier()->Grade() < 10) {
                manager->MergeSoldier(a, b);
                // Ends the turn at once, since the merge may have changed the tiles this loop is
                // reading.
                return;
            }
        }
    }
    // Reached only when no pair could be merged; on a full board without a pair the turn passes
    // with no move.
    if (manager->HasEmptySoldierTile()) manager->CreateSoldier(nullptr, kNewSoldier, false);
}

ScriptedSession::Census ScriptedSession::Count() {
    return {engine::FindObjectsOfType<engine::Transform>(true).size(),
            engine::FindObjectsOfType<engine::Transform>(false).size()};
}

std::string ScriptedSession::Progress() {
    DataManager* dm = DataManager::Instance();
    InGameManager* manager = InGameManager::Instance();
    if (dm == nullptr || manager == nullptr) return "not in the battle";
    return "level " + std::to_string(dm->UserData().elv) + ", " + std::to_string(dm->UserData().kill) + " kills, " +
           std::to_string(manager->Monsters().size()) + " monsters on the field";
}
