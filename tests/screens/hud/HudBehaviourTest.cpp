// The battle HUD on a headless engine with a fixed step: start-up, the spawning controls driven by
// injected touches, the level strip, the kite and its popup, the boss bar and the hero label.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "battle/FenceTower.h"
#include "battle/Hero.h"
#include "battle/Monster.h"
#include "battle/Soldier.h"
#include "core/StringUtil.h"
#include "core/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/testing/TemplateCheck.h"
#include "engine/ui/Input.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/hud/BossUI.h"
#include "screens/hud/HeroUI.h"
#include "screens/hud/KIteUI.h"
#include "screens/hud/KitePop.h"
#include "screens/hud/SoldierUI.h"
#include "screens/hud/StageLevelItem.h"
#include "screens/hud/StageLevelUI.h"

namespace {

using engine::GameObject;

// The helpers read battle, manager and hudObject, so a test calls CreateGameScene, or fills these
// in itself, before using them. Where a test calls both, UseDocument comes before CreateGameScene.
class HudTest : public HudFixture {
protected:
    /// A tap on the centre of `object` through the event system.
    void Tap(GameObject* object) {
        ASSERT_NE(object, nullptr);
        const auto corners = object->rectTransform()->GetWorldCorners();
        // The midpoint of two opposite corners is the centre: (100, 200) and (300, 260) give (200,
        // 230). The result is used as a screen point as it is.
        const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
        // Press and release are queued together; the three frames let the event system handle them
        // and the HUD react.
        Step(3);
    }

    GameObject* Find(const char* path) const {
        // The path starts below the HUD's root. A missing object gives null, which Tap reports as
        // a failure but the shown lambda in the menu test does not check.
        engine::Transform* t = hudObject->transform()->Find(path);
        return t != nullptr ? t->gameObject() : nullptr;
    }

    /// Soldiers on every tile.
    void FillBoard() {
        // No tile is named, so the manager picks one; the null it returns once the board is full
        // ends the loop.
        while (manager->CreateSoldier(nullptr, 1, false) != nullptr) {
        }
    }

    int SoldierCount() const {
        int n = 0;
        // Adds the comparison itself, 1 for an occupied tile and 0 for a free one.
        for (const auto& tile : manager->SoldiersTiles()) n += tile->Soldier() != nullptr;
        return n;
    }

    /// The text of the newest toast, or "" when none is open.
    std::string ToastText() const {
        ToastPop* toast = FindPopup<ToastPop>();
        return toast != nullptr && toast->msgText ? toast->msgText->text() : std::string();
    }

    /// The fence tower stops shooting, so only the test changes a boss's hit points.
    void DisableTower() {
        for (auto* tower : battle->GetComponentsInChildren<FenceTower>(true)) tower->SetEnabled(false);
    }

    // Builds a boss by hand in the order the battle needs: position, then Init with its data, then
    // AddMonster so that the manager knows it. Returns null when the prefab cannot be created.
    Monster* SpawnBoss(engine::Vector3 position) {
        const int id = 31001;
        Monster* boss = engine::Resources::Instantiate<Monster>(InGameManager::MonsterPath(id));
        if (boss == nullptr) return nullptr;
        MonsterData data;
        data.id = id;
        // The aliasing constructor points at one record but shares ownership of the whole
        // document, so the record stays valid for as long as the monster data holds it.
        data.spec = std::shared_ptr<const MonsterMetaData>(spec->Document(), spec->GetMonsterMeta(id));
        // The boss takes the player's current level, so a test that cares about it sets elv before
        // spawning.
        data.lv = dm->UserData().elv;
        boss->transform()->SetPosition(position);
        boss->Init(data);
        manager->AddMonster(*boss);
        return boss;
    }
};

// ---- layouts -------------------------------------------------------------------------------------------

TEST_F(HudTest, EveryHudLayoutAndTheGameSceneResolve) {
    // Problems are collected rather than asserted one by one, so a single run lists them together.
    std::vector<std::string> problems = engine::testing::CheckAllTemplates("UI/HUD");
    // These two lie outside the UI/HUD folder and have to be named separately.
    for (const char* path : {"UI/Popups/KitePop", "Scenes/Game"}) {
        for (std::string& p : engine::testing::CheckTemplate(path)) problems.push_back(std::move(p));
    }
    EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
}

// ---- start-up -------------------------------------------------------------------------------------------

class HudWithoutGameManagerTest : public HudFixture {
protected:
    HudWithoutGameManagerTest() : HudFixture(false) {}
};

TEST_F(HudWithoutGameManagerTest, TheGameSceneOpenedAloneGoesBackToSplash) {
    UseDocument();
    engine::Scenes::SetBuildList({"Splash", "Main", "Game"});
    engine::Scenes::RegisterBuilder("Splash", [](engine::Scene&) {});  // only the load itself matters here
    std::vector<std::string> loaded;
    // Registered before the HUD exists, so that the first load it triggers is recorded; loaded is
    // captured by reference and must outlive the stepping below.
    engine::Scenes::AddSceneLoaded([&](engine::Scene& scene) { loaded.push_back(scene.name()); });
    GameObject* hud = engine::Resources::Instantiate("UI/HUD/GameUI");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(GameUI::Instance(), nullptr);  // the wired hooks find no HUD: nothing of the battle is reached
    StepSeconds(0.5);
    ASSERT_FALSE(loaded.empty());
    // The first load counts: a detour through another scene would fail here.
    EXPECT_EQ(loaded.front(), "Splash");
}

TEST_F(HudTest, StartsTheGameOnceTheApplicationIsReadyAndLabelsTheSoldiers) {
    UseDocument();
    // Built by hand instead of through CreateGameScene, so that the state before the first frame
    // can be checked. The battle comes before the HUD.
    battle = engine::Resources::Instantiate("InGame/Battle");
    manager = battle->GetComponent<InGameManager>();
    hudObject = engine::Resources::Instantiate("UI/HUD/GameUI");
    ui = hudObject->GetComponent<GameUI>();
    EXPECT_EQ(GameUI::Instance(), ui);
    EXPECT_FALSE(manager->IsGameStarted());  // the game manager turns ready on its first frames
    Step(5);
    EXPECT_TRUE(ui->IsInitialized());
    EXPECT_TRUE(manager->IsGameStarted());

    // A soldier created by the battle gets its label, which follows it and goes with it.
    Soldier* soldier = manager->CreateSoldier(nullptr, 11, false);
    ASSERT_NE(soldier, nullptr);
    GameObject* labelObject = soldier->soldierUI.get();
    ASSERT_NE(labelObject, nullptr);
    auto* label = labelObject->GetComponent<SoldierUI>();
    // Id 11 is written as 10, with the additional star switched on to tell the two apart.
    EXPECT_EQ(label->gradeText->text(), "10");
    EXPECT_TRUE(label->additionalStar->activeSelf());
    // The label is placed during a frame, so one has to pass before its position is compared.
    Step();
    const engine::Vector2 expected = ui->WorldToCanvasPosition(soldier->transform()->position()) + label->screenOffset;
    EXPECT_NEAR(label->rectTransform->anchoredPosition().x, expected.x, 0.01);
    EXPECT_NEAR(label->rectTransform->anchoredPosition().y, expected.y, 0.01);
    // Taken before Finish, because labelObject dangles once the label is destroyed.
    engine::Weak<GameObject> weakLabel(labelObject);
    soldier->Finish();
    Step(2);
    EXPECT_FALSE(weakLabel);
}

TEST_F(HudTest, ProjectsWorldPointsOntoTheCanvasFromItsCentre) {
    UseDocument();
    CreateGameScene();
    engine::Camera* camera = manager->InGameCamera();
    const engine::Vector2 size = ui->CanvasRect()->rect().size();
    // The points lie at different depths and on both sides of the centre, so a projection that is
    // right only in the middle fails.
    for (engine::Vector3 world : {engine::Vector3{0, 0, 3}, engine::Vector3{-3, 0.5f, 10}, engine::Vector3{2, 1, 25}}) {
        const engine::Vector3 viewport = camera->WorldToViewportPoint(world);
        const engine::Vector2 p = ui->WorldToCanvasPosition(world);
        // Viewport coordinates run from 0 to 1, canvas positions from the centre: on a canvas 720
        // wide, 0.75 becomes 540 - 360 = 180.
        EXPECT_NEAR(p.x, viewport.x * size.x - size.x * 0.5f, 1e-3);
        EXPECT_NEAR(p.y, viewport.y * size.y - size.y * 0.5f, 1e-3);
    }
}

TEST_F(HudTest, MenuLocksAndRedDotsFollowThePlayerData) {
    UseDocument();
    CreateGameScene();
    auto shown = [&](const char* path) { return Find(path)->activeSelf(); };
    // A new player: upgrades and records locked, the attendance button and the unseen-contents dots on.
    EXPECT_TRUE(shown("Menu/Upgrade/Lock"));
    EXPECT_TRUE(shown("Menu/Record/Lock"));
    EXPECT_TRUE(shown("Menu/LoginEvent"));
    EXPECT_FALSE(shown("Menu/Shop/RedDot"));
    EXPECT_FALSE(shown("Menu/Record/RedDot"));
    EXPECT_TRUE(shown("Menu/Ranking/RedDot"));
    EXPECT_TRUE(shown("Menu/Skill/RedDot"));

    Tap(Find("Menu/Upgrade"));
    MessagePop* message = FindPopup<MessagePop>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), GameUI::MSG_UPGRADE_LOCKED);
    EXPECT_EQ(Plays("sfx_ui_tap"), 1u);
    // Clears the message, so the second half of the test starts with no popup open.
    UEPopup::HideAllForReset();

    UserData& user = dm->UserData();
    user.soMaxLv = 10;
    user.bestlv = 10;
    user.eventLogin = 8;
    Preference::SavePreference(Pref::CONTENTS_RANKING, true);
    Preference::SavePreference(Pref::CONTENTS_SKILL, true);
    // No frame is stepped before the checks below, so the refresh itself has to bring the menu up
    // to date.
    ui->RefreshData();
    EXPECT_FALSE(shown("Menu/Upgrade/Lock"));
    EXPECT_FALSE(shown("Menu/Record/Lock"));
    EXPECT_FALSE(shown("Menu/LoginEvent"));
    EXPECT_FALSE(shown("Menu/Ranking/RedDot"));
    EXPECT_FALSE(shown("Menu/Skill/RedDot"));
}

// ---- spawning -------------------------------------------------------------------------------------------

TEST_F(HudTest, CreateButtonChargesOnlyForASoldierItPlaced) {
    UseDocument();
    CreateGameScene();
    GameObject* button = Find("Spawn/Button");
    // Read before buying; the label is compared later with a fresh GetSpawnPrice(1), since a
    // purchase may change the price.
    const int64_t price = dm->GetSpawnPrice(1);

    // Coins one short: the coin toast, nothing placed.
    dm->AddCoin(price - 1, CurrencyLocation::NONE);
    Tap(button);
    EXPECT_EQ(ToastText(), GameUI::MSG_NOT_ENOUGH_COIN);
    EXPECT_EQ(SoldierCount(), 0);
    // The exact balance relies on a new player starting without coins.
    EXPECT_EQ(dm->Coin(), price - 1);
    UEPopup::HideAllForReset();

    // Enough coins: one soldier, charged, counted.
    dm->AddCoin(1, CurrencyLocation::NONE);
    Tap(button);
    EXPECT_EQ(SoldierCount(), 1);
    // The balance was raised to exactly the price, so the purchase leaves nothing.
    EXPECT_EQ(dm->Coin(), 0);
    EXPECT_EQ(dm->UserData().accSpawn, 1);
    EXPECT_EQ(dm->UserData().spawn, 1);  // g (g + 1) / 2 for grade 1
    EXPECT_EQ(ui->spawnSoldierPriceText->text(), StringUtil::GetCoinStr(dm->GetSpawnPrice(1)));

    // A full board: the space toast and the coins stay.
    FillBoard();
    dm->AddCoin(1000000, CurrencyLocation::NONE);
    // Keeps the chosen grade at 1, so the million coins do not move the button to a higher one.
    // The step lets the HUD take it up before the tap.
    dm->UserData().spawnId = 1;
    Step();
    // Taken after the board is filled and the coins are added, so only the refused tap could
    // change them.
    const int64_t coins = dm->Coin();
    const int spawn = dm->UserData().spawn;
    Tap(button);
    EXPECT_EQ(ToastText(), GameUI::MSG_NOT_ENOUGH_SPACE);
    EXPECT_EQ(dm->Coin(), coins);
    EXPECT_EQ(dm->UserData().spawn, spawn);
    EXPECT_GE(Plays("sfx_ui_click"), 3u);
}

TEST_F(HudTest, PossibleGradeIsTheHighestAffordableFromTheChosenOneDownToTwo) {
    UseDocument();
    CreateGameScene();
    // The chosen grade is a ceiling: more coins do not lift the result above 5.
    dm->UserData().spawnId = 5;
    struct Case {
        int64_t coins;
        int grade;
    };
    // The pairs sit on the price boundaries: the exact price of grade 5 gives 5, one coin less
    // gives 4, and one coin below grade 2 falls through to 1.
    const Case cases[] = {
        {dm->GetSpawnPrice(5), 5},
        {dm->GetSpawnPrice(5) - 1, 4},
        {dm->GetSpawnPrice(2), 2},
        {dm->GetSpawnPrice(2) - 1, 1},
        {0, 1},  // grade 1 even when it is not affordable either
    };
    for (const Case& c : cases) {
        // Empties the purse first, so that the balance is exactly the case's amount and not added
        // to the previous one.
        dm->UseCoin(dm->Coin(), CurrencyLocation::NONE);
        dm->AddCoin(c.coins, CurrencyLocation::NONE);
        // Checked before a frame passes, as the grade is worked out on the call; the field and the
        // label below follow a step later.
        EXPECT_EQ(ui->GetPossibleGrade(), c.grade) << c.coins << " coins";
        Step();
        EXPECT_EQ(ui->spawnSoldierGrade, c.grade);
        EXPECT_EQ(ui->spawnSoldierGradeText->text(), std::to_string(c.grade));
    }
}

TEST_F(HudTest, FreeSoldierWaitsWithAFullGaugeUntilATileIsFree) {
    UseDocument();
    CreateGameScene();
    FillBoard();
    const int full = SoldierCount();
    // One second more than the gauge needs. With no free tile the time is kept and the gauge stays
    // full instead of starting over.
    StepSeconds(11.0);
    EXPECT_GE(ui->accTime, 10.0f);
    EXPECT_FLOAT_EQ(ui->freeSoldierGage->fillAmount(), 1.0f);
    EXPECT_EQ(SoldierCount(), full);

    manager->SoldiersTiles().front()->Soldier()->Finish();
    // Finishing the soldier and freeing its tile are separate steps; the test does both so that
    // the tile can take a new soldier.
    manager->SoldiersTiles().front()->ClearSolider();
    Step(2);
    EXPECT_EQ(SoldierCount(), full);  // the free soldier took the tile
    // The time restarts when the soldier is placed. Two frames are about 0.03 s, well under the
    // limit.
    EXPECT_LT(ui->accTime, 0.1f);
    EXPECT_LT(ui->freeSoldierGage->fillAmount(), 0.05f);
}

// ---- level strip ----------------------------------------------------------------------------------------

TEST_F(HudTest, StripMarkersScaleAndFadeOutwardSlideByOneAndRebuildOnJumps) {
    UseDocument();
    // Set before the scene is created, so that the strip is first built around level 20 and does
    // not have to slide there.
    dm->UserData().elv = 20;
    dm->UserData().bestlv = 100;  // no reward icons: every marker shows its number
    CreateGameScene();
    auto* strip = hudObject->GetComponentInChildren<StageLevelUI>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->Items().size(), 7u);
    // Scale and opacity both drop by 0.15 for each place from the centre: three places out gives 1
    // - 0.45 = 0.55.
    const float scales[] = {0.55f, 0.7f, 0.85f, 1.0f, 0.85f, 0.7f, 0.55f};
    for (int i = 0; i < 7; ++i) {
        StageLevelItem* item = strip->Items()[static_cast<size_t>(i)].get();
        EXPECT_EQ(item->Level(), 17 + i);
        // Places are 90 apart with the current level at 0, so the leftmost marker, level 17,
        // stands at -270.
        EXPECT_FLOAT_EQ(item->PositionX(), static_cast<float>((i - 3) * 90));
        EXPECT_NEAR(item->transform()->localScale().x, scales[i], 1e-5);
        EXPECT_NEAR(item->bodyCanvas->alpha, scales[i], 1e-5);
    }

    // One level on: the wave-switch sound, markers slide one place, the leftmost comes back on the right.
    const size_t sounds = Plays("sfx_ui_wave_switch");
    dm->UserData().elv = 21;
    // Leaves time for the slide to end; before that the markers stand between places.
    StepSeconds(0.6);
    EXPECT_EQ(Plays("sfx_ui_wave_switch"), sounds + 1);
    EXPECT_EQ(strip->curLevel, 21);
    std::set<int> levels;
    for (const auto& weak : strip->Items()) {
        StageLevelItem* item = weak.get();
        // After the slide the order of Items is not relied on: each marker is judged by its own
        // level. Level 19 gives d = -2, so x = -180 and opacity 0.7.
        const int d = item->Level() - 21;
        levels.insert(item->Level());
        EXPECT_NEAR(item->PositionX(), static_cast<float>(d * 90), 1e-3) << item->Level();
        EXPECT_NEAR(item->bodyCanvas->alpha, 1.0f - std::fabs(0.15f * static_cast<float>(d)), 1e-4);
    }
    // Seven different levels show that the recycled marker took 24 and none is doubled.
    EXPECT_EQ(levels, (std::set<int>{18, 19, 20, 21, 22, 23, 24}));

    // A jump of two rebuilds quietly.
    dm->UserData().elv = 23;
    Step(2);
    EXPECT_EQ(Plays("sfx_ui_wave_switch"), sounds + 1);
    // After a rebuild the items are in place order again, with the current level at index 3.
    EXPECT_EQ(strip->Items().front()->Level(), 20);
    EXPECT_EQ(strip->Items()[3]->Level(), 23);
}

TEST_F(HudTest, StripMarkersShowTheBossAndUnreachedRewardsInsteadOfNumbers) {
    UseDocument();
    CreateGameScene();
    auto* strip = hudObject->GetComponentInChildren<StageLevelUI>();
    // One marker is reused for the cases below, so each SetData also has to undo what the one
    // before it showed.
    StageLevelItem* item = strip->Items()[3].get();
    const int episode = dm->UserData().episode;
    int bossLevel = 0, rewardLevel = 0, plainLevel = 0;
    // Finds the first boss, jewel and plain level among 1 to 60; 0 stands for not found yet, and
    // the scan stops once it has the three.
    for (int lv = 1; lv <= 60 && (!bossLevel || !rewardLevel || !plainLevel); ++lv) {
        const auto records = spec->GetEpisodeLevelMetaDatas(episode, dm->GetDataLevel(episode, lv));
        const RewardType reward = records.empty() ? RewardType::NONE : records.front()->reward_type;
        // The boss test comes first, so a boss level that also pays jewels is not taken as the
        // reward level.
        if (dm->IsBossLevel(episode, lv)) {
            if (!bossLevel) bossLevel = lv;
        } else if (reward == RewardType::JEWEL) {
            if (!rewardLevel) rewardLevel = lv;
        } else if (reward == RewardType::NONE && !plainLevel) {
            plainLevel = lv;
        }
    }
    ASSERT_TRUE(bossLevel && rewardLevel && plainLevel);

    item->SetData(bossLevel, 0, 1);
    EXPECT_TRUE(item->bossObj->activeSelf());
    EXPECT_EQ(item->levelText->text(), "");

    item->SetData(rewardLevel, 0, 1);
    EXPECT_FALSE(item->bossObj->activeSelf());
    EXPECT_TRUE(item->jewelObj->activeSelf());
    EXPECT_FALSE(item->coinObj->activeSelf());
    EXPECT_EQ(item->levelText->text(), "");

    item->SetData(plainLevel, 0, 1);
    EXPECT_FALSE(item->jewelObj->activeSelf());
    EXPECT_EQ(item->levelText->text(), std::to_string(plainLevel));

    // With the best level past it, the reward no longer replaces the number.
    dm->UserData().bestlv = rewardLevel + 100;  // reached: the number again
    item->SetData(rewardLevel, 0, 1);
    EXPECT_FALSE(item->jewelObj->activeSelf());
    EXPECT_EQ(item->levelText->text(), std::to_string(rewardLevel));

    // There is no level 0. The strip reaches three places to the left, so at level 2 its first
    // marker would stand for level -1, and such markers have to stay hidden.
    item->SetData(0, 0, 1);
    EXPECT_FALSE(item->body->activeSelf());
}

// ---- kite -----------------------------------------------------------------------------------------------

TEST(KitePopRules, HighestSoldierIdGrowsWithTheSoldiersBought) {
    // The pairs fit accSpawn / 100 rounded down and held between 1 and 5: 199 gives 1, 200 gives
    // 2, 499 gives 4, and 100000 is capped at 5.
    const std::pair<int, int> cases[] = {{0, 1}, {199, 1}, {200, 2}, {250, 2}, {499, 4}, {500, 5}, {100000, 5}};
    for (auto [accSpawn, max] : cases) EXPECT_EQ(KitePop::MaxSpawnId(accSpawn), max) << accSpawn;
}

TEST_F(HudTest, KiteFliesOnRealTimeAndItsTapOpensTheOffer) {
    UseDocument();
    CreateGameScene();
    auto* kite = hudObject->GetComponentInChildren<KIteUI>();
    ASSERT_NE(kite, nullptr);
    // The first wait is drawn between one and two minutes; the lower bound allows a second for
    // frames already run.
    EXPECT_GE(kite->LeftTime(), 59.0f);
    EXPECT_LE(kite->LeftTime(), 120.0f);
    engine::Time::SetTimeScale(0.0f);  // the game paused: the kite keeps its schedule
    int frames = 0;
    // The cap is 121 s in frames, one second past the longest wait, so a kite that stays away
    // fails the test instead of hanging it.
    while (!kite->body->activeSelf() && frames < 121 * 60) {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 59 * 60);
    EXPECT_LE(frames, 121 * 60);
    ASSERT_TRUE(kite->body->activeSelf());
    // The next wait, about three minutes, starts when the kite appears and not when it is tapped
    // or leaves.
    EXPECT_GE(kite->LeftTime(), 179.0f);
    Step(60);  // the flight is under way

    // Tap works out the centre when it is called, so it hits the kite where its flight has brought
    // it.
    Tap(kite->body.get());
    EXPECT_FALSE(kite->body->activeSelf());
    // The tap hides the kite but leaves the countdown running: a second of flight and a few frames
    // keep it well above 175.
    EXPECT_GE(kite->LeftTime(), 175.0f);
    EXPECT_NE(FindPopup<KitePop>(), nullptr);
}

TEST_F(HudTest, KiteOfferDrawsItsIdFromTheSoldiersBought) {
    UseDocument();
    CreateGameScene();
    struct Case {
        int accSpawn;
        int lowest, highest;
    };
    // 150 soldiers allow id 1 alone, while 600 allow the full range up to 5.
    for (const Case& c : {Case{150, 1, 1}, Case{600, 1, 5}}) {
        dm->UserData().accSpawn = c.accSpawn;
        std::set<int> seen;
        // Enough draws to see both ends. If five ids were equally likely, a given one would be
        // missed with probability (4/5)^60, about 1.5 in a million.
        for (int i = 0; i < 60; ++i) {
            KitePop* pop = KitePop::ShowPop();
            seen.insert(pop->spawnId);
            EXPECT_EQ(pop->idText->text(), std::to_string(pop->spawnId));
            UEPopup::HideAllForReset();
        }
        EXPECT_EQ(*seen.begin(), c.lowest) << c.accSpawn;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.accSpawn;
    }
}

TEST_F(HudTest, KiteOfferPaysOnceForJewelsOrAWatchedVideo) {
    UseDocument();
    CreateGameScene();
    // Adds up the counts because one queue entry can stand for several soldiers.
    auto queued = [&] {
        int n = 0;
        for (const auto& q : dm->SoldierInfo().queue) n += q.count;
        return n;
    };
    manager->SetEnabled(false);  // keep the queue where the test can count it

    // Too few jewels: the message, nothing spent.
    dm->AddJewel(49, CurrencyLocation::NONE);
    KitePop* pop = KitePop::ShowPop();
    // Lets the offer finish opening before it is pressed.
    Step(20);
    pop->OnClickJewel();
    Step();
    EXPECT_NE(FindPopup<MessagePop>(), nullptr);
    EXPECT_EQ(dm->Jewel(), 49);
    EXPECT_EQ(queued(), 0);
    UEPopup::HideAllForReset();

    // Enough: 50 jewels for five soldiers of the offered id; a second tap pays nothing more.
    dm->AddJewel(11, CurrencyLocation::NONE);
    pop = KitePop::ShowPop();
    const int id = pop->spawnId;
    Step(20);
    pop->OnClickJewel();
    // No frame lies between the two calls, so the first must block the second at once and not when
    // the popup has closed.
    pop->OnClickJewel();
    // 49 + 11 = 60 jewels, less one payment of 50.
    EXPECT_EQ(dm->Jewel(), 10);
    // The five soldiers arrive as a single entry with a count of 5.
    ASSERT_EQ(dm->SoldierInfo().queue.size(), 1u);
    EXPECT_EQ(dm->SoldierInfo().queue.front().id, id);
    EXPECT_EQ(queued(), 5);
    Step(30);
    EXPECT_FALSE(UEPopup::HasPopup());

    // A video: nothing on failure (the offer stays), five soldiers on success.
    std::function<void(bool)> finish;
    // Replaces the ad hook with one that stores the callback, so the test decides when the video
    // ends and with what result.
    PlayerHooks::Get().showRewardAd = [&](RewardVideoType type, std::function<void(bool)> callback) {
        EXPECT_EQ(type, RewardVideoType::KITE);
        finish = std::move(callback);
    };
    pop = KitePop::ShowPop();
    Step(20);
    pop->OnClickVideo();
    ASSERT_TRUE(finish);
    finish(false);
    Step(30);
    EXPECT_TRUE(pop->Showing());
    EXPECT_EQ(queued(), 5);
    // After a failure the offer has to accept another request, which stores a new callback in
    // finish.
    pop->OnClickVideo();
    finish(true);
    // The soldiers are queued inside the callback, before a further frame: 5 from the jewels and 5
    // from the video.
    EXPECT_EQ(queued(), 10);
    Step(30);
    EXPECT_FALSE(UEPopup::HasPopup());
}

// ---- boss bar and hero label ----------------------------------------------------------------------------

TEST_F(HudTest, BossBarShowsOnlyOnceTheBossIsNearerThanDepth25) {
    UseDocument();
    dm->UserData().elv = 32;
    CreateGameScene();
    // Needed for the quarter-full gauge below: a shot from the tower would change the hit points
    // during the step.
    DisableTower();
    Monster* boss = SpawnBoss({0, 0, 30});
    ASSERT_NE(boss, nullptr);
    BossUI* bar = ui->BossUI();
    Step();
    // The bar object is active as soon as there is a boss and already has its name; being too far
    // away hides only the body.
    EXPECT_TRUE(bar->gameObject()->activeSelf());
    EXPECT_FALSE(bar->body->activeSelf());
    EXPECT_EQ(bar->nameText->text(), "레벨3 " + boss->Data().GetName());

    boss->transform()->SetPosition({0, 0, 24});
    boss->curHp = boss->maxHp / 4;
    Step();
    EXPECT_TRUE(bar->body->activeSelf());
    EXPECT_NEAR(bar->gage->fillAmount(), 0.25f, 0.01f);

    // Hide switches off the whole bar object, not just its body.
    bar->Hide();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

// Heroes on every hero tile: the name plates above neighbouring tiles stay apart on screen.
TEST_F(HudTest, HeroLabelsOfNeighbouringTilesDoNotOverlap) {
    UseDocument();
    CreateGameScene();
    const auto& tiles = manager->HeroTiles();
    ASSERT_GE(tiles.size(), 2u);
    // Heroes are matched to tiles by index, so the player data needs at least as many heroes as
    // there are tiles.
    for (size_t i = 0; i < tiles.size(); ++i) {
        HeroData& data = dm->Heroes()[i];
        data.have = true;
        data.lv = 1;
        ASSERT_TRUE(manager->CreateHero(data.id, tiles[i].get()));
    }
    // The plates are placed over their heroes during a frame, so their corners are read after one.
    Step();
    std::vector<std::pair<float, float>> spans;  // left and right edge of each plate, tile order
    for (const auto& tile : tiles) {
        ASSERT_NE(tile->Hero(), nullptr);
        const engine::Transform* plate = tile->Hero()->heroUI->transform()->Find("Plate");
        ASSERT_NE(plate, nullptr);
        const auto corners = plate->gameObject()->rectTransform()->GetWorldCorners();
        spans.emplace_back(corners[0].x, corners[2].x);
    }
    for (size_t i = 1; i < spans.size(); ++i) {
        // Touching edges pass. The comparison relies on the tiles being listed from left to right
        // on screen.
        EXPECT_LE(spans[i - 1].second, spans[i].first) << "plates " << i - 1 << " and " << i;
    }
}

TEST_F(HudTest, HeroSkillButtonShowsExactlyWhenTheChargeIsFull) {
    UseDocument();
    CreateGameScene();
    HeroData& data = dm->Heroes().front();
    data.have = true;
    data.lv = 1;
    // No tile is named, so the manager chooses one and the loop below has to look for the hero.
    ASSERT_TRUE(manager->CreateHero(data.id, nullptr));
    Hero* hero = nullptr;
    for (const auto& tile : manager->HeroTiles()) {
        if (tile->Hero() != nullptr) hero = tile->Hero();
    }
    ASSERT_NE(hero, nullptr);
    HeroUI* label = hero->heroUI->GetComponent<HeroUI>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->nameText->text(), data.Spec()->name_kr);
    EXPECT_EQ(label->levelText->text(), "레벨1");

    const float max = hero->SkillCoolTimeMax();
    ASSERT_GT(max, 0.0f);
    // skillCoolTime counts up towards its maximum: half means half charged, and the maximum means
    // ready.
    hero->skillCoolTime = max * 0.5f;  // half charged
    Step();
    EXPECT_FALSE(label->skillObj->activeSelf());
    EXPECT_TRUE(label->skillGageObj->activeSelf());
    EXPECT_NEAR(label->skillGageImage->fillAmount(), 0.5f, 0.01f);
    hero->skillCoolTime = max;
    Step();
    // Button and gauge exclude each other, so both are checked on either side of the full charge.
    EXPECT_TRUE(label->skillObj->activeSelf());
    EXPECT_FALSE(label->skillGageObj->activeSelf());

    Tap(label->skillObj.get());
    // Using the skill takes the charge back below its maximum, and the gauge replaces the button
    // within the frames that Tap steps.
    EXPECT_LT(hero->SkillCoolTime(), max);
    EXPECT_FALSE(label->skillObj->activeSelf());
    EXPECT_TRUE(label->skillGageObj->activeSelf());
}

}  // namespace
