// The daily reminders: seven at local noon of the next seven days on leaving, none on return.
#include <gtest/gtest.h>

#include "core/CoreComponents.h"
#include "core/Preference.h"
#include "engine/testing/EngineFixture.h"
#include "services/notifications/LocalNotificationManager.h"
#include "services/notifications/NotificationComponents.h"

namespace {

// Moves the application in and out of pause under a controlled wall clock and checks which
// reminders the notification service holds. A test sets the clock or preferences it needs, calls
// StartManager(), then pauses to schedule and resumes to cancel. State() goes through the manager,
// so it is valid only after StartManager().
class NotificationTest : public engine::testing::EngineFixture {
protected:
    NotificationTest() {
        RegisterCoreComponents();
        RegisterNotificationComponents();
        Preference::UseStore(PrefsStore::OpenInMemory());
    }
    ~NotificationTest() override { Preference::CloseStore(); }
    void StartManager() {
        manager = Create("LocalNotificationManager")->AddComponent<LocalNotificationManager>();
        Step();
    }
    // Returns a reference to the service's current state, so call it again after each pause or
    // return instead of keeping a copy.
    const LocalNotificationService::State& State() { return manager->Service()->Current(); }

    LocalNotificationManager* manager = nullptr;
};

TEST_F(NotificationTest, LeavingAt0900SchedulesNoonOfTheNextSevenDaysAndReturningCancels) {
    // 2024-03-10 09:00 local in UTC+9 = 2024-03-10 00:00 UTC = 1710028800.
    wallClock().SetOffset(9 * 3600);
    wallClock().Set(1710028800.0);
    StartManager();
    ASSERT_EQ(State().channels.size(), 1u);
    EXPECT_EQ(State().channels[0].id, "dailypush");
    EXPECT_EQ(State().channels[0].name, "Merge");
    EXPECT_EQ(State().channels[0].description, "Daily Message");
    EXPECT_EQ(State().channels[0].importance, 4);
    // Read after StartManager(), whose frame step may have moved the clock past 09:00.
    const double now = wallClock().UtcNow();

    engine().SetApplicationPaused(true);
    ASSERT_EQ(State().scheduled.size(), 7u);
    const int64_t noonTodayUtc = 1710028800 + 3 * 3600;  // 12:00 local
    std::vector<std::string> titles, texts;
    LocalNotificationManager::BuildTexts(Language::KR, titles, texts);
    for (int d = 1; d <= 7; ++d) {
        const ScheduledNotification& n = State().scheduled[static_cast<size_t>(d - 1)];
        // The fire time keeps the whole seconds passed since 09:00. With none passed, noon today
        // is 1710039600 and the first reminder (d = 1) is due at 1710126000.
        EXPECT_EQ(n.fireTime, noonTodayUtc + d * 86400 + static_cast<int64_t>(now) - 1710028800) << d;
        EXPECT_EQ(n.channel, "dailypush");
        EXPECT_EQ(n.smallIcon, "icon_s");
        EXPECT_EQ(n.largeIcon, "icon_l");
        // Either of the two texts may be chosen for a day, so the test accepts both and does not
        // fix an order.
        EXPECT_TRUE(n.title == titles[0] || n.title == titles[1]) << n.title;
        EXPECT_TRUE(n.text == texts[0] || n.text == texts[1]) << n.text;
    }
    // Kept in the data folder: a fresh service reads the same pending set.
    LocalNotificationService reread(device().persistentDataPath());
    reread.Initialize();
    EXPECT_EQ(reread.Current().scheduled.size(), 7u);

    // Thirty seconds later it is still morning and no reminder is due, so the empty list comes
    // from cancelling and not from reminders that have fired.
    StepSeconds(30);
    engine().SetApplicationPaused(false);
    EXPECT_TRUE(State().scheduled.empty());
}

TEST_F(NotificationTest, TurnedOffSchedulesNothingAndTheLanguageChoosesTheTexts) {
    Preference::SavePreference(Pref::NOTIFICATION, false);
    StartManager();
    engine().SetApplicationPaused(true);
    EXPECT_TRUE(State().scheduled.empty());
    engine().SetApplicationPaused(false);

    Preference::SavePreference(Pref::NOTIFICATION, true);
    // The language changes while the manager is already running, so the texts have to be built
    // again at the next pause, not once at start.
    Preference::SavePreference(Pref::LANGUAGE, static_cast<int>(Language::EN));
    engine().SetApplicationPaused(true);
    ASSERT_EQ(State().scheduled.size(), 7u);
    EXPECT_EQ(manager->titleListDaily,
              (std::vector<std::string>{"What are you having lunch for today?", "It's time to merge again."}));
}

}  // namespace
