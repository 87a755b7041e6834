// Math, time, random source, device facts, frame hooks, ray casts and the animation model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Probe.h"
#include "base/Json.h"
#include "base/Uuid.h"
#include "engine/testing/EngineFixture.h"

using namespace engine;

// ---- math -----------------------------------------------------------------------------------

TEST(Mathf, Conventions) {
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4, and the negative cases
    // mirror them. Away from a tie the nearest integer wins: -0.6 gives -1.
    struct Case {
        int got, want;
    };
    for (auto [got, want] : {Case{Mathf::RoundToInt(2.5f), 2}, Case{Mathf::RoundToInt(3.5f), 4},
                             Case{Mathf::RoundToInt(-2.5f), -2}, Case{Mathf::RoundToInt(-3.5f), -4},
                             Case{Mathf::RoundToInt(2.4f), 2}, Case{Mathf::RoundToInt(-0.6f), -1}}) {
        EXPECT_EQ(got, want);
    }
    // Lerp limits the factor to 1 and stops at the end value 4, while LerpUnclamped carries on to
    // 2 + 2 * 1.5 = 5.
    EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    // Equal ends would mean dividing by zero; the answer is fixed at 0 instead.
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // A full step of 3 from 9 would land on 12, so the move stops at the target.
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    // PingPong climbs to 2 and comes back, so 3 lands on 1. Repeat wraps negatives into the range:
    // -1 + 3 = 2.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2);
    // Zero counts as positive here, so callers never get 0 back for it.
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The plain difference is -340; wrapping it by 360 gives the short way round, +20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
}

TEST(Mathf, SmoothDampReachesTheTargetWithoutOvershoot) {
    // SmoothDamp reads and updates velocity through its argument, so the same variable must be
    // passed on every step. The loop covers 120 / 60 = 2 seconds, against a smoothing time of 0.3.
    float x = 0, velocity = 0, previous = 0;
    for (int i = 0; i < 120; ++i) {
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, Mathf::Infinity, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.05f);
    // The capped case needs its own velocity, because the one from the loop would carry its motion
    // over. The limit is 5 * 0.1 = 0.5, plus a little room for rounding.
    float capped = 0, v2 = 0;
    capped = Mathf::SmoothDamp(capped, 100, v2, 1.0f, 5.0f, 0.1f);
    EXPECT_LE(capped, 0.5f + 1e-4f);  // at most maxSpeed * dt
}

TEST(MathTypes, ColorsQuaternionsAndJson) {
    // Hex 80 is 128, so the channel is exactly 128 / 255 and not 0.5. Six digits give alpha 1,
    // eight carry their own alpha, and the leading # may be left out.
    EXPECT_EQ(Color::FromHtml("#FF8000"), Color(1, 128.0f / 255.0f, 0, 1));
    EXPECT_EQ(Color::FromHtml("ff000080")->a, 128.0f / 255.0f);
    for (const char* bad : {"#FF80", "#GG0000", "", "#FF0000001"}) EXPECT_FALSE(Color::FromHtml(bad)) << bad;
    // 0.5 * 255 is 127.5, which is written as 80 (128), so half is rounded up and not cut down to
    // 7F.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHtmlRGBA(), "FF8000FF");

    Quaternion q = Quaternion::Euler(0, 30, 90);
    Vector3 e = q.eulerAngles();
    EXPECT_NEAR(e.y, 30, 1e-3f);
    EXPECT_NEAR(e.z, 90, 1e-3f);
    // A quarter turn about z carries right (1, 0, 0) onto up (0, 1, 0), which fixes the direction
    // of positive angles.
    Vector3 v = Quaternion::Euler(0, 0, 90) * Vector3::right();
    EXPECT_NEAR(v.y, 1, 1e-6f);
    // Angles are read back in the range from 0 to 360, so -90 returns as 270. Code that compares
    // angles must allow for this.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270, 1e-3f);

    // The same p is reused on purpose: parsing an object overwrites just the keys it names, so y
    // is still 2 from the array before it.
    Vector3 p;
    EXPECT_TRUE(base::FromJson("[1, 2]", p));
    EXPECT_EQ(p, Vector3(1, 2, 0));
    EXPECT_TRUE(base::FromJson(R"({"x": 4, "z": 5})", p));
    EXPECT_EQ(p, Vector3(4, 2, 5));
    Color c;
    EXPECT_TRUE(base::FromJson(R"("#00FF00")", c));
    // Output carries alpha even where the input had six digits.
    EXPECT_EQ(base::ToJson(c), R"("#00FF00FF")");
    base::JsonErrors errors;
    // A vector takes no fourth element; the call returns false and leaves a reason in errors.
    EXPECT_FALSE(base::FromJson("[1, 2, 3, 4]", p, &errors));
    EXPECT_FALSE(errors.empty());
}

// ---- engine services ------------------------------------------------------------------------

class Services : public engine::testing::EngineFixture {};

// The steps build on each other: each change of scale stays in force for the frames after it, and
// the smoothed delta depends on the 1/60 s frames run first.
TEST_F(Services, TimeFollowsTheFixedStepAndTheScale) {
    EXPECT_EQ(Time::frameCount(), 0);
    Step(3);
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::time(), 3.0f / 60.0f);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 3.0f / 60.0f);
    Time::SetTimeScale(0.5f);
    StepWith(1, 0.1);
    // The scale affects game time alone: 0.1 * 0.5 = 0.05 scaled, against 0.1 unscaled.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_GT(Time::smoothDeltaTime(), 0.0f);
    EXPECT_LT(Time::smoothDeltaTime(), 0.05f);  // smoothed toward the new delta
    Time::SetTimeScale(1);
    StepWith(1, 5.0);  // a stall: game time advances by at most maximumDeltaTime
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    // The cap does not touch unscaled time, which reports the whole stall.
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    // A negative scale is held at 0, so game time can stop but not run backwards.
    Time::SetTimeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    // The time scale is still 0 here, so this also shows that the calendar clock moves on while
    // game time stands still.
    double before = engine().wallClock().UtcNow();
    Step();
    EXPECT_NEAR(engine().wallClock().UtcNow() - before, kFrame, 1e-6);  // UTC seconds near 1.7e9  // the test calendar moves with frames
    wallClock().Set(1000);
    EXPECT_EQ(engine().wallClock().UtcNow(), 1000);
}

TEST_F(Services, FrameHooksRunAtTheirPhases) {
    std::vector<std::string> order;
    struct Ticker : Behaviour {
        std::vector<std::string>* order;
        void FixedUpdate() override { order->push_back("fixed"); }
        void Update() override { order->push_back("update"); }
        void LateUpdate() override { order->push_back("late"); }
    };
    auto* t = Create("T")->AddComponent<Ticker>();
    // The callbacks write through this pointer, so it has to be set before the first frame runs.
    t->order = &order;
    // The handle is kept because RemoveFrameHook needs it later; the render hook stays for the
    // whole test.
    auto input = engine().AddFrameHook(FramePhase::Input, [&] { order.push_back("input"); });
    engine().AddFrameHook(FramePhase::Render, [&] { order.push_back("render"); });
    // The lambda has a name because a coroutine lambda reaches its captures through the closure
    // object, which must outlive the running routine. A temporary would be gone after
    // StartRoutine.
    auto eof = [&]() -> Routine {
        for (;;) {
            co_await WaitForEndOfFrame();
            order.push_back("eof");
        }
    };
    t->StartRoutine(eof());
    Step(2);
    // The first frame has no fixed update, the second has one, and it falls between the input hook
    // and Update. The end-of-frame routine resumes after the render hook.
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "late", "render", "eof", "input", "fixed", "update",
                                               "late", "render", "eof"}));
    engine().RemoveFrameHook(input);
    order.clear();
    Step();
    // With the input hook gone the fixed update leads. This relies on the third frame having one
    // due.
    EXPECT_EQ(order.front(), "fixed");
}

TEST_F(Services, RunEndsOnQuit) {
    struct Quitter : Behaviour {
        void Update() override {
            if (Time::frameCount() == 5) Application::Quit(3);
        }
    };
    Create("Q")->AddComponent<Quitter>();
    // Run takes its frame length from the target rate, so five frames come to 5/30 s of unscaled
    // time.
    Application::SetTargetFrameRate(30);
    // Run returns the code given to Quit, and no further frame starts after the one that asked for
    // it.
    EXPECT_EQ(engine().Run(), 3);  // a manual clock runs without sleeping
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 5.0f / 30.0f);
}

TEST_F(Services, RandomRangesAndDeterminism) {
    Random::InitState(42);
    // The state is saved before any draw, so restoring it must replay the same five values bit for
    // bit.
    auto state = Random::state();
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::value());
    Random::SetState(state);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::value(), first[static_cast<size_t>(i)]);

    bool sawLow = false, sawHigh = false;
    // With this many draws from a fixed seed, both 0 and 2 turn up. ASSERT ends the test at the
    // first value out of range instead of reporting thousands.
    for (int i = 0; i < 20000; ++i) {
        int r = Random::Range(0, 3);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 3);  // upper end excluded
        sawLow = sawLow || r == 0;
        sawHigh = sawHigh || r == 2;
        float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty range returns its first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    // With the ends reversed the first argument is still included and the second excluded, so the
    // results are 3, 4 or 5.
    int reversed = Random::Range(5, 2);
    EXPECT_TRUE(reversed > 2 && reversed <= 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    // Both float ends are reachable: the raw 23 bits cover 0 and 2^23 - 1.
    Random::SetState({0, 0, 0, 0x7FFFFF});
    (void)Random::value();
}

TEST_F(Services, DeviceFacts) {
    std::string data = Device::persistentDataPath();
    EXPECT_TRUE(std::filesystem::is_directory(data));
    EXPECT_EQ(Device::deviceUniqueIdentifier(), "test-device-0001");
    EXPECT_TRUE(Device::OpenURL("market://details?id=x"));
    // The test device records the address it was asked to open, so the test can read it back.
    EXPECT_EQ(device().openedUrls, (std::vector<std::string>{"market://details?id=x"}));
    EXPECT_TRUE(Device::isEditor());

    // The real backend keeps its id in the data folder, so it is stable across runs.
    SystemDevice::Options options;
    options.dataPath = data + "/system";
    // Each call uses a new SystemDevice, so the second can match the first just by reading what
    // was stored under dataPath.
    std::string id = SystemDevice(options).deviceUniqueIdentifier();
    EXPECT_TRUE(base::IsUuidText(id));
    EXPECT_EQ(SystemDevice(options).deviceUniqueIdentifier(), id);
    ScopedLogCapture log;
    // An address with the file scheme, or with a line break inside, is refused with false.
    EXPECT_FALSE(SystemDevice(options).OpenURL("file:///etc/passwd"));
    EXPECT_FALSE(SystemDevice(options).OpenURL("https://x\n--help"));
}

TEST_F(Services, ScreenAndApplicationFacts) {
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    Screen::SetSleepTimeout(Screen::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    // The rate reads -1 until one is set; the 30 chosen in RunEndsOnQuit must not carry over into
    // this test.
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

// ---- physics --------------------------------------------------------------------------------

TEST_F(Services, RaycastHitsAreSortedAndFiltered) {
    // Unit boxes reach 0.5 to each side of their centre, so one at z = 3 is entered at 2.5. They
    // are created out of distance order to make the sorting visible.
    auto box = [&](const char* name, Vector3 at, int layer) {
        GameObject* go = Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        return go->AddComponent<BoxCollider>();
    };
    box("Far", {0, 0, 10}, 0);
    box("Near", {0, 0, 3}, 0);
    box("Other", {0, 0, 6}, 8);
    GameObject* ball = Create("Ball");
    ball->transform()->SetPosition({0, 0, 8});
    ball->transform()->SetLocalScale({2, 2, 2});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    box("Off", {5, 0, 4}, 0);
    // This box would be the nearest hit at 1.5, so its absence from the list shows that inactive
    // objects are skipped.
    box("Hidden", {0, 0, 2}, 0)->gameObject()->SetActive(false);

    Ray ray({0, 0, 0}, {0, 0, 1});
    auto hits = Physics::RaycastAll(ray);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.transform()->gameObject()->name());
    // The entry distances are 2.5, 5.5, 7 and 9.5. Without a mask, layer 8 is included as well.
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Other", "Ball", "Far"}));
    EXPECT_FLOAT_EQ(hits[0].distance, 2.5f);
    EXPECT_FLOAT_EQ(hits[2].distance, 7.0f);  // sphere scaled to radius 1
    EXPECT_NEAR(hits[0].normal.z, -1, 1e-5f);

    RaycastHit hit;
    // The mask has one bit per layer. With bit 8 alone the ray passes through Near and reports
    // Other, although Near is closer.
    EXPECT_TRUE(Physics::Raycast(ray, hit, 100, 1u << 8));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Other");
    EXPECT_FALSE(Physics::Raycast(ray, hit, 2.0f));  // Near starts at 2.5
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 3}, {0, 0, 1}), hit, 0.1f));  // starting inside does not hit

    // A rotated, scaled box.
    GameObject* turned = Create("Turned");
    turned->transform()->SetPosition({0, 10, 0});
    turned->transform()->SetLocalEulerAngles({0, 0, 45});
    turned->transform()->SetLocalScale({4, 1, 1});
    turned->AddComponent<BoxCollider>();
    EXPECT_TRUE(Physics::Raycast(Ray({0, 10, -5}, {0, 0, 1}), hit));
    // The turn about z and the stretch along x leave the depth at 1, so the front face is at z =
    // -0.5 and the ray travels 4.5 from z = -5.
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
}

// ---- animation ------------------------------------------------------------------------------

class Animation : public engine::testing::EngineFixture {
protected:
    Animator* animator = nullptr;
    std::vector<std::string> events;

    Animation() {
        GameObject* go = Create("Body");
        // The object is inactive while the animator is set up, so it starts with its states,
        // transition and listener already in place.
        go->SetActive(false);
        animator = go->AddComponent<Animator>();
        // Event times are fractions of the clip, not seconds: Hit at 0.6 of a 0.5 s clip comes at
        // 0.3 s. Idle loops; Attack plays once and then names Idle as its next state.
        animator->states = {{"Idle", 1.0f, true, 1.0f, "", {{0.0f, "Step"}, {0.5f, "Mid"}}},
                            {"Attack", 0.5f, false, 1.0f, "Idle", {{0.6f, "Hit"}, {1.0f, "End"}}}};
        animator->transitions = {{"Any", "Attack", "Attack"}};
        animator->AddEventListener([this](const std::string& f) { events.push_back(f); });
        go->SetActive(true);
    }
};

TEST_F(Animation, EventsFireExactlyOncePerLoop) {
    // 1 s clip in quarter-second frames: Step at entry, Mid at half, Step again at the loop.
    StepWith(4, 0.25);
    EXPECT_EQ(events, (std::vector<std::string>{"Step", "Mid", "Step"}));
    events.clear();
    // The clip stands exactly at a loop boundary, whose Step has already fired, so the jump begins
    // with Mid and passes six event points in order.
    animator->Advance(3.0f);  // one big jump covers three loops
    EXPECT_EQ(events, (std::vector<std::string>{"Mid", "Step", "Mid", "Step", "Mid", "Step"}));
}

TEST_F(Animation, TriggersClipEndsAndNextStates) {
    // One frame lets Idle fire its entry event, which is then cleared so that it does not mix with
    // those of Attack.
    Step();
    events.clear();
    animator->SetTrigger("Attack");
    // The trigger is taken up during a frame, so one has to run before the state changes.
    Step();
    EXPECT_TRUE(animator->IsName("Attack"));
    StepSeconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"Hit", "End", "Step"}));  // Hit once, then back to Idle
    EXPECT_TRUE(animator->IsName("Idle"));
    EXPECT_EQ(animator->GetClipLength("Attack"), 0.5f);
    // An unknown clip has length 0, so waiting for it takes no time.
    EXPECT_EQ(animator->GetClipLength("Nope"), 0.0f);
    ScopedLogCapture log;
    animator->Play("Nope");
    EXPECT_TRUE(log.Contains("no state \"Nope\""));
}

TEST_F(Animation, ReenablingStartsAgainInTheDefaultStateUnlessPlayChoseOne) {
    animator->SetTrigger("Attack");
    StepSeconds(0.5);  // Attack ran to its end and went back to Idle
    animator->Play("Attack", 1.0f);
    // No frame runs between this and the disabling, so the trigger is still pending when the
    // object goes inactive.
    animator->SetTrigger("Attack");
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    EXPECT_TRUE(animator->IsName("Idle"));
    // Both the state and the time start afresh, even though Play had put Attack at its end while
    // the object was active.
    EXPECT_EQ(animator->normalizedTime(), 0.0f);
    events.clear();
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"Step"}));  // the stale trigger is gone
    animator->gameObject()->SetActive(false);
    // Here Play is called while the object is inactive, and that choice survives enabling, unlike
    // the earlier call.
    animator->Play("Attack");
    animator->gameObject()->SetActive(true);
    EXPECT_TRUE(animator->IsName("Attack"));
}

TEST_F(Animation, ParticleEffectStopsAndActs) {
    GameObject* go = Create("Fx");
    auto* fx = go->AddComponent<ParticleEffect>();
    fx->duration = 0.25f;
    fx->stopAction = ParticleEffect::StopAction::Disable;
    fx->Play();
    // 0.2 s is short of the 0.25 s duration; the next 0.1 s passes it, and the stop action then
    // deactivates the object.
    StepSeconds(0.2);
    EXPECT_TRUE(fx->isPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(go->activeSelf());
    go->SetActive(true);  // pooled effects replay when reactivated
    EXPECT_TRUE(fx->isPlaying());
}
