// The settings, name-change, ranking, attendance and notice popups from their shipped layouts,
// driven by touches and typed text; the name change and the ranking also against the real
// game server on loopback.
#include <map>

#include <gtest/gtest.h>

#include "LobbyFixture.h"
#include "NetTestSupport.h"
#include "battle/InGameManager.h"
#include "core/Preference.h"
#include "engine/platform/Application.h"
#include "engine/testing/TemplateCheck.h"
#include "net/NetworkManager.h"
#include "net/NetworkSettings.h"
#include "player/GameManager.h"
#include "screens/common/MessagePop.h"
#include "screens/common/ToastPop.h"
#include "screens/popups/EventLoginPop.h"
#include "screens/popups/MissionNoticePop.h"
#include "screens/popups/NameChangePop.h"
#include "screens/popups/RankingPop.h"
#include "screens/popups/RewardsPop.h"
#include "screens/popups/SettingPop.h"

namespace {

using engine::AudioCallKind;

// Tests open a popup through its static ShowPop, step frames so that the opening can finish, then
// act on it and read back labels, player data, preferences and recorded audio calls. Toasts are
// the popups' way to report a refusal, so the helpers here read them and clear them between
// attempts. Popups that should close are held through engine::Weak, which turns empty once the
// object is gone.
class LobbyPopupsTest : public LobbyFixture {
protected:
    /// The text of the newest toast, or "" when none is open.
    static std::string ToastText() {
        std::string text;
        // Each pass overwrites the text, so with several toasts open the last one found wins.
        for (ToastPop* toast : engine::FindObjectsOfType<ToastPop>(true)) text = toast->msgText->text();
        return text;
    }
    // Clears the toasts between attempts, so the next ToastText cannot return an earlier message.
    // Callers run frames afterwards, before they tap again.
    static void CloseToasts() {
        for (ToastPop* toast : engine::FindObjectsOfType<ToastPop>(true)) engine::Destroy(toast->gameObject());
    }
    // The path is relative to the popup's own object, for example "Panel/Music/Switch".
    engine::GameObject* Child(UEPopup* pop, const std::string& path) { return pop->gameObject()->FindChild(path); }
};

TEST_F(LobbyPopupsTest, LayoutsResolve) {
    for (const char* path : {"UI/Popups/SettingPop", "UI/Popups/NameChangePop", "UI/Popups/RankingPop",
                             "UI/Popups/EventLoginPop", "UI/Popups/MissionNoticePop", "UI/Items/RankingPopItem"}) {
        // CheckTemplate returns one entry per problem, so an empty result means the layout passed;
        // otherwise the failure message lists the path and the problems line by line.
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

// Each switch flips its stored preference and its label; music off stops the music, the screen
// switch changes the sleep setting.
TEST_F(LobbyPopupsTest, SettingsSwitchesAreStored) {
    SettingPop* pop = SettingPop::ShowPop();
    ASSERT_NE(pop, nullptr);
    // The taps below need the popup fully open. RewardsPopTest counts an opening as 12 frames plus
    // one for its completion, and 14 frames cover that.
    Step(14);
    EXPECT_EQ(pop->bgmText->text(), "ON");
    EXPECT_EQ(pop->sfxText->text(), "ON");
    EXPECT_EQ(pop->screenText->text(), "OFF");
    EXPECT_EQ(pop->notificationText->text(), "ON");
    EXPECT_EQ(pop->languageText->text(), "한국어");
    EXPECT_EQ(pop->fpsText->text(), std::to_string(engine::Application::targetFrameRate()) + "fps");
    // rfind with position 0 can only match at the very start, so a result of 0 means the label
    // begins with this prefix, whatever version follows.
    EXPECT_EQ(pop->versionText->text().rfind("APP VER. ", 0), 0u);
    EXPECT_NE(pop->versionText->text().find(" / SPEC VER. "), std::string::npos);

    // One row per switch: its node under Panel, the preference it stores, the value that holds
    // while nothing is stored, and the label that shows it.
    struct Case {
        const char* row;
        Pref key;
        bool defaultValue;
        engine::Weak<engine::Text> label;
    } cases[] = {{"Music", Pref::BGM, true, pop->bgmText},
                 {"Effects", Pref::SFX, true, pop->sfxText},
                 {"Screen", Pref::KEEP_SCREEN_ON, false, pop->screenText},
                 {"Reminder", Pref::NOTIFICATION, true, pop->notificationText}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Two taps per switch: the first leaves the default, the second returns to it. Screen
        // starts at false, so it expects true with "ON", then false with "OFF".
        for (bool expected : {!c.defaultValue, c.defaultValue}) {
            // Cleared before every tap, so the single StopMusic expected below belongs to this tap
            // alone.
            audio->ClearCalls();
            TapOn(Child(pop, std::string("Panel/") + c.row + "/Switch"));
            // The first tap is the one that proves the storing: its expected value differs from
            // the fallback passed here, so a missing entry would fail.
            EXPECT_EQ(Preference::LoadPreference(c.key, c.defaultValue), expected);
            EXPECT_EQ(c.label->text(), expected ? "ON" : "OFF");
            if (c.key == Pref::BGM) {
                EXPECT_EQ(sound->onBGM, expected);
                if (!expected) {
                    EXPECT_EQ(Calls(AudioCallKind::StopMusic), 1u);
                }
            }
            if (c.key == Pref::SFX) {
                EXPECT_EQ(sound->onSFX, expected);
            }
            if (c.key == Pref::KEEP_SCREEN_ON) {
                // The switch must reach the engine as well as the preference: on means the screen
                // never sleeps, off hands the timeout back to the system.
                EXPECT_EQ(engine::Screen::sleepTimeout(), expected ? engine::Screen::NeverSleep : engine::Screen::SystemSetting);
            }
        }
    }
    // Drops the calls recorded during the last switch tap, so the count of one click is the coupon
    // button's own.
    audio->ClearCalls();
    TapOn(Child(pop, "Panel/Coupon"));
    EXPECT_EQ(Played("sfx_ui_click"), 1u);
}

TEST_F(LobbyPopupsTest, ForbiddenWordList) {
    // Traced line by line: the "#" line is skipped, "admin" loses its carriage return, "GM" is
    // kept, and the empty line ends the list before "later" is reached.
    const auto words = NameChangePop::ReadWords("# comment\nadmin\r\nGM\n\nlater\n");
    EXPECT_EQ(words, (std::vector<std::string>{"admin", "GM"}));  // stops at the first empty line
    struct Case {
        const char* name;
        // A name is refused when a listed word occurs anywhere in it, with case respected:
        // "myGMname" contains "GM" and is refused, while "gm" passes. "later" passes because the
        // reader stopped before that word.
        bool refused;
    } cases[] = {{"superadmin99", true}, {"myGMname", true}, {"gm", false}, {"later", false}, {"용사", false}};
    for (const Case& c : cases) EXPECT_EQ(NameChangePop::ContainsForbidden(c.name, words), c.refused) << c.name;
    // The shipped list is read the same way: its comment line is not a word.
    auto shipped = NameChangePop::ReadWords(engine::Resources::LoadText("design/forbidden-words.txt").value_or(""));
    // A list that fails to load becomes empty text and so yields no words; stopping here reports
    // that and keeps front() below from being called on an empty vector.
    ASSERT_FALSE(shipped.empty());
    EXPECT_NE(shipped.front()[0], '#');
}

// Typed names: empty and forbidden ones stop at a toast; a paid change needs 100 jewels; with no
// server client the send reports the network toast.
TEST_F(LobbyPopupsTest, NameChangeChecksBeforeTheServer) {
    // Filled only by the popup's callback, so it must stay empty as long as no name has been
    // accepted.
    std::vector<std::string> accepted;
    // The last argument selects a free change: the free button replaces the pay button and the
    // close button is hidden. The paid popup further down passes false and shows the close and pay
    // buttons.
    NameChangePop* pop = NameChangePop::ShowPop([&](const std::string& n) { accepted.push_back(n); }, true);
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->closeButton->activeSelf());
    EXPECT_TRUE(pop->freeButton->activeSelf());
    EXPECT_FALSE(pop->payButton->activeSelf());
    Step(14);
    // The cases follow a name through the checks: nothing typed, a forbidden word inside other
    // letters, and a name that passes both and fails only at sending, because this fixture creates
    // no NetworkManager.
    struct Case {
        const char* typed;
        std::string toast;
    } cases[] = {{"", NameChangePop::MSG_EMPTY},
                 {"xadminx", NameChangePop::MSG_FORBIDDEN},
                 {"xx관리자xx", NameChangePop::MSG_FORBIDDEN},
                 {"용사", Text(LanguageID::MSG_CHECK_NETWORK)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Removes the previous case's name, so the comparison after typing sees this case's text
        // alone.
        pop->inputField->SetText("");
        TapOn(pop->inputField->gameObject());
        engine::Input::InjectText(c.typed);
        Step();
        EXPECT_EQ(pop->inputField->text(), c.typed);
        TapOn(pop->freeButton.get());
        EXPECT_EQ(ToastText(), c.toast);
        // Without this the old toast would still be open and could satisfy or spoil the next
        // case's comparison.
        CloseToasts();
        Step();
    }
    // After all four refusals the callback has not run and the popup is still open for another
    // try.
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(pop->Showing());

    // Adding the difference sets the balance to exactly 50 whatever the player started with, for
    // example -250 from 300. That is below the price of 100.
    dm->AddJewel(50 - dm->Jewel(), CurrencyLocation::NONE);
    NameChangePop* paid = NameChangePop::ShowPop([&](const std::string& n) { accepted.push_back(n); }, false);
    engine::Weak<NameChangePop> weakPaid = paid;
    EXPECT_TRUE(paid->closeButton->activeSelf());
    EXPECT_TRUE(paid->payButton->activeSelf());
    Step(14);
    // Calls the handler directly. No name was typed into this popup, yet the message about missing
    // jewels opens.
    paid->OnClickChange();
    Step(14);
    // UEPopup::instance is now expected to be the message. The cast gives null for any other popup
    // type, and the assertion then stops the test before the pointer is used.
    auto* message = dynamic_cast<MessagePop*>(UEPopup::instance.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->msgText->text(), Text(LanguageID::MSG_NOT_ENOUGH_JEWEL));
    TapOn(message->leftBtn.get());  // no: closes the name popup too
    Step(14);
    EXPECT_FALSE(weakPaid);
    // The refused change has cost nothing.
    EXPECT_EQ(dm->Jewel(), 50);
}

// Either button of a message clicks once, as every button of the game does.
TEST_F(LobbyPopupsTest, MessageButtonsClick) {
    for (bool left : {true, false}) {
        int answers = 0;
        // Both buttons raise the same counter, so a count of one proves that a tap runs exactly
        // one callback and runs it once.
        MessagePop* pop = MessagePop::ShowPop("?", "no", [&] { ++answers; }, "yes", [&] { ++answers; });
        ASSERT_NE(pop, nullptr);
        Step(14);
        audio->ClearCalls();
        TapOn((left ? pop->leftBtn : pop->rightBtn).get());
        EXPECT_EQ(answers, 1) << left;
        EXPECT_EQ(Played("sfx_ui_click"), 1u) << left;
        Step(14);
    }
}

// The attendance rewards of days 3 and 4: an owned hero gets 5 cards and the popup without the
// new mark; with no free tile the soldier joins the queue and the rewards popup still shows it.
TEST_F(LobbyPopupsTest, AttendanceDaysThreeAndFour) {
    std::vector<std::pair<int, bool>> newHero;
    // The hook records its arguments instead of opening the new-hero popup. It holds a reference
    // to a local of this test, and the fixture's destructor resets the hooks.
    PlayerHooks::Get().showNewHero = [&](int id, bool isNew) { newHero.emplace_back(id, isNew); };
    auto* battle = Create("InGameManager", root)->AddComponent<InGameManager>();  // a board with no free tile
    ASSERT_FALSE(battle->HasEmptySoldierTile());

    HeroData* hero = dm->GetHero(10103);
    ASSERT_NE(hero, nullptr);
    // Owning the hero is what turns the day 3 reward into cards; the count is remembered first,
    // because the expected result is relative to it.
    hero->have = true;
    hero->lv = 1;
    const int cards = hero->card;
    dm->UserData().eventLogin = 3;
    // This flag marks today's reward as taken. It is cleared so that the popup offers the claim
    // button, and set again by the claim.
    dm->UserData().evloginRewared = false;
    EventLoginPop* pop = EventLoginPop::ShowPop();
    ASSERT_EQ(EventLoginPop::Instance.get(), pop);
    engine::Weak<EventLoginPop> weak = pop;
    EXPECT_TRUE(pop->claimButton->activeSelf());
    EXPECT_FALSE(pop->claimedButton->activeSelf());
    EXPECT_EQ(pop->claimText->text(), Text(LanguageID::COMMON_CLAIM));
    for (const auto& item : pop->items) {
        // On day 3 the tiles of days 1 and 2 are marked done, day 3 is selected, and later days
        // have neither mark.
        EXPECT_EQ(item->doneMark->activeSelf(), item->day < 3) << item->day;
        EXPECT_EQ(item->selectedMark->activeSelf(), item->day == 3) << item->day;
    }
    EXPECT_EQ(pop->items[2]->dayText->text(), "3일차");
    Step(14);
    audio->ClearCalls();
    TapOn(pop->claimButton.get());
    EXPECT_EQ(Played("sfx_ui_click"), 1u);
    EXPECT_EQ(Played("sfx_ui_reward_get"), 1u);
    EXPECT_EQ(hero->card, cards + 5);
    EXPECT_EQ(newHero, (std::vector<std::pair<int, bool>>{{10103, false}}));
    EXPECT_TRUE(dm->UserData().evloginRewared);
    EXPECT_FALSE(RewardsPop::Instance);  // a hero is shown by its own popup
    Step(14);
    EXPECT_FALSE(weak);
    EXPECT_FALSE(EventLoginPop::Instance);

    // GetReward is static and works without an open popup, so the stored flag alone has to prevent
    // a second grant: the cards stay at five more than before.
    EventLoginPop::GetReward();  // already taken: nothing
    EXPECT_EQ(hero->card, cards + 5);

    dm->UserData().eventLogin = 4;
    dm->UserData().evloginRewared = false;
    // The size before the claim, so the check holds whatever a new player's queue already
    // contains.
    const size_t queued = dm->SoldierInfo().queue.size();
    pop = EventLoginPop::ShowPop();
    Step(14);
    TapOn(pop->claimButton.get());
    ASSERT_EQ(dm->SoldierInfo().queue.size(), queued + 1);
    EXPECT_EQ(dm->SoldierInfo().queue.back().id, 11);
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_EQ(RewardsPop::Instance->msg, EventLoginPop::MSG_REWARD);
    EXPECT_EQ(RewardsPop::Instance->rewards, (std::vector<RewardData>{RewardData(RewardType::SOLDIER, 11, 1, false, false)}));
    // The queue is stored with the reward, so a restart keeps the soldier.
    EXPECT_NE(Preference::LoadPreference(DataManager::KindKey(DataType::SoldierInfo), std::string()).find("\"id\":11"),
              std::string::npos);

    pop = EventLoginPop::ShowPop();  // reopened: today is done
    EXPECT_FALSE(pop->claimButton->activeSelf());
    EXPECT_TRUE(pop->claimedButton->activeSelf());
    // items is indexed from zero, so items[3] is day 4. Once claimed, today's tile carries the
    // done mark instead of the selected mark.
    EXPECT_TRUE(pop->items[3]->doneMark->activeSelf());
    EXPECT_FALSE(pop->items[3]->selectedMark->activeSelf());
}

// The day change opens the rewards popup and, once the player closes it, the attendance popup.
TEST_F(LobbyPopupsTest, DayChangeOpensRewardsThenAttendance) {
    auto* gm = Create("GameManager", root)->AddComponent<GameManager>();
    dm->UserData().tuto = 1;
    // A last login of 0 makes CheckDayChanged see a new day.
    dm->UserData().lstLogin = 0;
    gm->CheckDayChanged();
    ASSERT_TRUE(RewardsPop::Instance);
    EXPECT_FALSE(EventLoginPop::Instance);
    Step(14);
    // The attendance popup must wait for this tap; before it, only the rewards popup may be open.
    TapOn(engine::GameObject::Find("RewardsPop/Panel/Confirm"));
    Step(14);
    EXPECT_FALSE(RewardsPop::Instance);
    ASSERT_TRUE(EventLoginPop::Instance);
}

TEST_F(LobbyPopupsTest, RankingRows) {
    RankingPop* pop = RankingPop::ShowPop();  // no server client: the load fails at once
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(ToastText(), Text(LanguageID::MSG_CHECK_NETWORK));
    // Until an answer arrives the body and the close button stay hidden; OnRanking below brings up
    // both.
    EXPECT_FALSE(pop->bodyGroup->activeSelf());
    EXPECT_FALSE(pop->closeButton->activeSelf());
    // Opening the popup is enough to store this preference, even though the load has failed.
    EXPECT_EQ(Preference::LoadPreference(Pref::CONTENTS_RANKING, 0), 1);
    Step(14);

    // Takes every hero out of the deck first, so the two slots set next are the whole deck.
    for (HeroData& h : dm->Heroes()) h.slot = -1;
    dm->GetHero(10203)->slot = 1;
    dm->GetHero(10101)->slot = 0;
    dm->UserData().profileId = 10001;
    levelRankingResponse answer;
    answer.code = 200;
    // The first number in data is the profile picture and the rest are the deck's heroes: {10002,
    // 10101, 10203} gives profile 10002 and two hero pictures, {10003} gives none.
    auto entry = [](const char* name, int rank, int score, std::vector<int32_t> data) {
        StageRankingData d;
        d.nickname = name;
        d.rank = rank;
        d.score = score;
        d.data = std::move(data);
        return d;
    };
    answer.data.rankings = {entry("첫째", 1, 1200, {10001, 10101, 10203, 10302}), entry("둘째", 2, 900, {10002, 10101, 10203}),
                            entry("쉰일곱", 57, 12345, {10003}), entry("없음", -1, 0, {10004})};
    // The answer carries no deck for the player, so the hero pictures expected in the player's own
    // row come from the local hero data.
    answer.data.myInfo = entry("나", 57, 40, {1});
    // Hands the answer straight to the popup's handler, so the rows can be checked without a
    // server.
    pop->OnRanking(NetworkState::NORMAL, answer);
    EXPECT_TRUE(pop->bodyGroup->activeSelf());
    EXPECT_TRUE(pop->closeButton->activeSelf());
    EXPECT_EQ(pop->myRanking->rankText->text(), "57");
    EXPECT_EQ(pop->myRanking->heroImages[0]->sprite(), "Thumb/t_10101");  // deck in hero-list order
    EXPECT_EQ(pop->myRanking->heroImages[1]->sprite(), "Thumb/t_10203");
    Step(2);
    std::map<int, RankingPopItem*> rows;
    for (const auto& item : pop->list->items) {
        // The list may hold empty entries and items not bound to a row, whose index is negative;
        // only bound ones are collected, keyed by row.
        if (item && item->Index() >= 0) rows[item->Index()] = dynamic_cast<RankingPopItem*>(item.get());
    }
    // Stops the test if a row is missing; otherwise operator[] on the map below would insert a
    // null pointer that is then dereferenced.
    ASSERT_EQ(rows.size(), 4u);
    // Ranks 1 and 2 show a medal and leave the rank text empty, 57 is written as a number, and -1
    // becomes "-". Scores get thousands separators.
    struct Case {
        int index;
        std::string rank;
        int medal;  // 0 = none
        int heroes;
        std::string score;
    } cases[] = {{0, "", 1, 3, "1,200"}, {1, "", 2, 2, "900"}, {2, "57", 0, 0, "12,345"}, {3, "-", 0, 0, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        RankingPopItem* row = rows[c.index];
        EXPECT_EQ(row->rankText->text(), c.rank);
        EXPECT_EQ(row->scoreText->text(), c.score);
        // Medals count from 1 and the array from 0: medal 2 lights only medals[1], and 0 matches
        // none.
        for (int m = 0; m < 3; ++m) EXPECT_EQ(row->medals[m]->activeSelf(), m + 1 == c.medal);
        for (int h = 0; h < 3; ++h) EXPECT_EQ(row->heroImages[h]->gameObject()->activeSelf(), h < c.heroes);
    }
    EXPECT_EQ(rows[0]->nameText->text(), "첫째");
    EXPECT_EQ(rows[1]->profileImage->sprite(), "Thumb/t_10002");
}

TEST_F(LobbyPopupsTest, NoticeSlidesInAndOut) {
    MissionNoticePop* pop = MissionNoticePop::ShowPop("임무 완료");
    ASSERT_NE(pop, nullptr);
    engine::Weak<MissionNoticePop> weak = pop;
    EXPECT_EQ(pop->msgText->text(), "임무 완료");
    EXPECT_EQ(pop->messageRect->anchoredPosition(), pop->hidePosition);
    Step(30);  // 0.5 s
    EXPECT_EQ(pop->messageRect->anchoredPosition(), pop->showPosition);
    EXPECT_TRUE(pop->canClose);
    EXPECT_TRUE(pop->CompleteShow());
    // Now 90 frames, or 1.5 s, after opening, the notice is still in place; 32 frames later it has
    // slid out and destroyed itself.
    Step(60);
    EXPECT_EQ(pop->messageRect->anchoredPosition(), pop->showPosition);
    Step(32);
    EXPECT_FALSE(weak);
}

// Against the real server: a name another account holds is refused with its toast and the popup
// stays for another try; a free name is accepted; the ranking arrives and fills the list.
class LobbyServerTest : public LobbyPopupsTest {
protected:
    // Points the settings at the test server before the NetworkManager is created, then logs in as
    // the given guest and pumps frames until the answer arrives. The test calls it once per
    // account, and net then refers to the newest client.
    void StartClient(const std::string& guest) {
        NetworkSettings::Configure(NetworkSettings::ForHosts(server.Host(), server.Host()));
        net = Create("NetworkManager", root)->AddComponent<NetworkManager>();
        bool done = false;
        net->Login(guest, "guest", [&](NetworkState state, std::optional<LoginInfo>) {
            EXPECT_EQ(state, NetworkState::NORMAL);
            done = true;
        });
        ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return done; }));
    }
    ~LobbyServerTest() override {
        // The settings are static and outlive the test, so the default hosts are put back for
        // whatever runs next.
        NetworkSettings::Configure(NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST));
    }
    nettest::GameServer server;
    NetworkManager* net = nullptr;
};

TEST_F(LobbyServerTest, TakenNameAndRanking) {
    StartClient("guest-a");
    bool taken = false;
    // The first account takes the name directly through the client, so that the second one finds
    // it held.
    net->ChangeNickname("용사왕", [&](NetworkState state, int code) {
        EXPECT_EQ(state, NetworkState::NORMAL);
        EXPECT_EQ(code, 200);
        taken = true;
    });
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return taken; }));
    // The first client is removed, and a frame run, before the second account logs in with a
    // client of its own.
    engine::Destroy(net->gameObject());
    Step();
    StartClient("guest-b");

    std::vector<std::string> accepted;
    NameChangePop* pop = NameChangePop::ShowPop([&](const std::string& n) { accepted.push_back(n); }, true);
    engine::Weak<NameChangePop> weak = pop;
    nettest::PumpFrames(engine(), 14);
    pop->inputField->SetText("용사왕");
    TapOn(pop->freeButton.get());
    // The refusal comes from the server after an unknown number of frames, so the test waits for a
    // toast instead of stepping a fixed count.
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return !ToastText().empty(); }));
    EXPECT_EQ(ToastText(), NameChangePop::MSG_TAKEN);
    EXPECT_TRUE(accepted.empty());
    EXPECT_TRUE(weak && pop->Showing());
    CloseToasts();
    nettest::PumpFrames(engine(), 30);  // the loading indicator has faded away

    pop->inputField->SetText("새용사");
    TapOn(pop->freeButton.get());
    // If the name is not accepted in time, the failure message shows the toast that explains why.
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return !accepted.empty(); })) << ToastText();
    EXPECT_EQ(accepted, std::vector<std::string>{"새용사"});
    nettest::PumpFrames(engine(), 14);
    EXPECT_FALSE(weak);

    // Set before the popup opens; the player's own row must show it as the score.
    dm->UserData().elv = 33;
    RankingPop* ranking = RankingPop::ShowPop();
    // Waits for either outcome, so a failed load ends the wait at its toast; the checks below then
    // tell the two apart.
    ASSERT_TRUE(nettest::PumpUntil(engine(), [&] { return ranking->bodyGroup->activeSelf() || !ToastText().empty(); }));
    EXPECT_TRUE(ranking->closeButton->activeSelf());
    ASSERT_FALSE(ranking->rankings.empty());
    EXPECT_EQ(ranking->myRanking->scoreText->text(), "33");
}

}  // namespace
