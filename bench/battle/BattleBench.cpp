// One battle frame under load: 300 monsters (and, for headroom, 1,000) walking to the fence and
// striking it, 15 soldiers and 5 heroes shooting, the fence tower, and 100 projectiles kept in
// flight. Each iteration is one fixed-step frame of the whole engine; run from the Release build
// and read the median.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "base/Json.h"
#include "battle/BattleComponents.h"
#include "battle/Fence.h"
#include "battle/Hero.h"
#include "battle/HeroTile.h"
#include "battle/InGameManager.h"
#include "battle/Monster.h"
#include "battle/ShootAttack.h"
#include "battle/Tile.h"
#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "core/RoutineHost.h"
#include "design/DesignComponents.h"
#include "design/LanguageManager.h"
#include "design/SpecDataManager.h"
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Random.h"
#include "engine/render/RenderComponents.h"
#include "engine/time/Clock.h"
#include "player/DataManager.h"
#include "player/PlayerComponents.h"
#include "player/RecordManager.h"
#include "player/SpecLink.h"
#include "ui/UiComponents.h"

namespace {

// Builds a whole battle with manual clocks and a fixed random seed, then times single engine steps
// of it. The constructor of Battle does the set-up in order: engine, component registration,
// managers and their data, then the field of soldiers, heroes and monsters. BM_BattleFrame steps
// that world and, with the timer stopped, refills the volley, so each timed frame begins with a
// similar load.
constexpr int kProjectiles = 100;
constexpr double kFrame = 1.0 / 60.0;

struct Battle {
    std::unique_ptr<engine::Engine> eng;
    InGameManager* manager = nullptr;
    ShootAttack* volley = nullptr;  // keeps the extra projectiles in flight
    std::vector<engine::Weak<Monster>> far;

    explicit Battle(int monsters) {
        engine::EngineConfig config;
        config.clock = std::make_unique<engine::ManualClock>();
        config.wallClock = std::make_unique<engine::ManualWallClock>();
        config.device = std::make_unique<engine::TestDevice>();
        config.assetDir = VARNHOLD_ASSET_DIR;
        // With the seed fixed, random choices such as the monsters' starting places should repeat
        // from run to run, which keeps the figures comparable.
        config.randomSeed = 7;
        eng = std::make_unique<engine::Engine>(std::move(config));
        RegisterCoreComponents();
        RegisterDesignComponents();
        RegisterPlayerComponents();
        RegisterUiComponents();
        engine::RegisterEngineRenderComponents();
        RegisterBattleComponents();
        // Preferences go to a store in memory, so disk writes play no part in the frame times.
        Preference::UseStore(PrefsStore::OpenInMemory());

        engine::GameObject* root = engine::GameObject::Create("Root");
        engine::GameObject::Create("RoutineHost", root->transform())->AddComponent<RoutineHost>();
        auto* spec = engine::GameObject::Create("SpecDataManager", root->transform())->AddComponent<SpecDataManager>();
        engine::GameObject::Create("LanguageManager", root->transform())->AddComponent<LanguageManager>();
        auto* dm = engine::GameObject::Create("DataManager", root->transform())->AddComponent<DataManager>();
        engine::GameObject::Create("RecordManager", root->transform())->AddComponent<RecordManager>();
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
        std::stringstream text;
        text << in.rdbuf();
        // The spec rows must be in place before GetMonsterMeta looks up the monsters' rows further
        // down.
        spec->SetServerSpecDataFromJson(text.str());
        dm->CreateAllData(1);
        dm->UserData().elv = 1;
        dm->SetDataLoaded();

        engine::GameObject* battle = engine::Resources::Instantiate("InGame/Battle");
        manager = battle->GetComponent<InGameManager>();
        manager->StartGame();
        manager->StopAllRoutines();  // the level's own schedule is replaced by the field below
        // 2^50 is about 1.1e15, far more than the strikes of a short run should use up, so the
        // fence keeps being a target.
        manager->Fence()->Init(int64_t{1} << 50);

        // The second argument runs from 1 to 10 and then from 1 to 5 over the fifteen soldiers.
        for (int i = 0; i < 15; ++i) manager->CreateSoldier(nullptr, 1 + i % 10, false);
        int heroes = 0;
        // Takes the first five heroes in the data. The loop variable is a reference, so the
        // ownership flag is set in the manager's own record before CreateHero is called with that
        // id.
        for (HeroData& h : dm->Heroes()) {
            if (heroes == 5) break;
            h.have = true;
            manager->CreateHero(h.id, nullptr);
            ++heroes;
        }
        for (int i = 0; i < monsters; ++i) {
            // Four ids take turns, 30101 to 30104, so 300 monsters make 75 of each and 1,000 make
            // 250.
            const int id = 30101 + (i % 4);
            auto* m = engine::Resources::Instantiate<Monster>(InGameManager::MonsterPath(id));
            MonsterData data;
            data.id = id;
            data.spec = player::KeepRow(spec->GetMonsterMeta(id));
            data.lv = 1;
            m->Init(data);
            // Set after Init, so that nothing Init derives from the level and the spec row
            // replaces it.
            m->curHp = m->maxHp = int64_t{1} << 50;  // they keep walking and fighting
            m->transform()->SetPosition({engine::Random::Range(-4.0f, 4.0f), 0.15f, engine::Random::Range(3.5f, 35.0f)});
            manager->AddMonster(*m);
            // The first 100 monsters become targets for the volley. The handles are weak because
            // the battle, not this list, decides how long a monster lives.
            if (i < kProjectiles) far.emplace_back(m);
        }
        engine::GameObject* launcher = engine::GameObject::Create("Volley");
        // The nearest monster starts at z 3.5, so a shot from z -30 has at least 33.5 units to
        // cover and stays in flight for long.
        launcher->transform()->SetPosition({0, 1, -30});
        volley = launcher->AddComponent<ShootAttack>();
        volley->shootType = ShootType::LINE;
        volley->projectileTemplate = engine::TemplateRef{"InGame/Projectile/Arrow"};
        // Thirty frames, half a second of game time, pass here so that the first frames after
        // set-up stay out of the figure.
        eng->Step(30, kFrame);
    }
    // Members are destroyed only after this body has run, so the engine is reset by hand: its
    // objects go while the preference store is still open.
    ~Battle() {
        eng.reset();
        Preference::CloseStore();
    }
    /// Tops the slow volley up to kProjectiles in flight.
    void KeepProjectilesInFlight() {
        // Entries whose projectile is gone are dropped first, so that size() counts only live
        // ones. With 97 left, the loop runs for 97, 98 and 99 and fires three shots. A target that
        // no longer exists is passed over, leaving the volley one short until a later call.
        std::erase_if(volley->projectiles, [](const auto& p) { return !p; });
        for (size_t i = volley->projectiles.size(); i < static_cast<size_t>(kProjectiles); ++i) {
            Monster* m = far[i % far.size()].get();
            if (m != nullptr) volley->Init(m, 0.5f, [](const TargetRef&) {});
        }
    }
    // Counts entries, expired ones included, so read it right after KeepProjectilesInFlight has
    // cleared those out.
    size_t InFlight() const { return volley->projectiles.size(); }
};

void BM_BattleFrame(benchmark::State& state) {
    Battle b(static_cast<int>(state.range(0)));
    b.KeepProjectilesInFlight();
    size_t projectiles = 0;
    for (auto _ : state) {
        b.eng->Step(kFrame);
        state.PauseTiming();
        b.KeepProjectilesInFlight();
        projectiles = b.InFlight();
        state.ResumeTiming();
    }
    // The two counters show whether the load held up to the end: compare them with the benchmark's
    // argument and with kProjectiles.
    state.counters["monsters"] = static_cast<double>(b.manager->Monsters().size());
    state.counters["volley"] = static_cast<double>(projectiles);
}
// 600 frames are ten seconds of game time. The fixed count makes each repetition, which builds a
// Battle of its own, cover the same stretch of the fight.
BENCHMARK(BM_BattleFrame)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
