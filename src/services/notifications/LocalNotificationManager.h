// Reminds the player to come back: leaving the application schedules one notification at noon
// (local time) of each of the next seven days; coming back cancels them all. The preference
// NOTIFICATION (default on) turns the reminders off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/SceneSingleton.h"
#include "design/LanguageTexts.h"
#include "services/notifications/LocalNotificationService.h"

class LocalNotificationManager : public SceneSingleton<LocalNotificationManager> {
public:
    static constexpr std::string_view TypeName = "LocalNotificationManager";
    static constexpr int ADD_PUSH_COUNT = 7;    // one per day
    static constexpr int PUSH_DAILY_TIME = 12;  // local hour of each reminder
    static constexpr const char* CHANNEL_ID = "dailypush";

    std::vector<std::string> titleListDaily;    // the language's two titles, built at each scheduling
    std::vector<std::string> messageListDaily;  // the language's two texts

    /// The service behind the manager (tests read it).
    LocalNotificationService* Service() { return service_.get(); }
    /// The two titles and the two texts of `language` (empty for one outside the five).
    static void BuildTexts(Language language, std::vector<std::string>& titles, std::vector<std::string>& texts);

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    void ScheduleDaily();

    std::unique_ptr<LocalNotificationService> service_;
};
