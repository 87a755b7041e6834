/*
 * Keeps reminders pending while the application is paused and withdraws them when it resumes.
 * Awake creates the service, and the other handlers use it unchecked, so it has to run first.
 * Start loads the stored state, registers the channel and cancels what is pending. A pause then
 * leads through ScheduleDaily and BuildTexts to the service, one notification per day.
 */
#include "services/notifications/LocalNotificationManager.h"

#include <cmath>

#include "core/Preference.h"
#include "engine/Engine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Random.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"

ENGINE_REGISTER_COMPONENT(LocalNotificationManager);

void LocalNotificationManager::BuildTexts(Language language, std::vector<std::string>& titles,
                                          std::vector<std::string>& texts) {
    switch (language) {
        case Language::EN:
            titles = {"What are you having lunch for today?", "It's time to merge again."};
            texts = {"Heroes' expeditions are ready! Check right now!", "Heroes are waiting for you."};
            return;
        case Language::KR:
            titles = {"오늘 점심 뭐먹지?", "이제 다시 머지할 시간 입니다."};
            texts = {"영웅들의 원정 준비가 완료되었습니다! 지금 바로 확인하세요!", "영웅들이 당신을 애타게 기다리고 있습니다."};
            return;
        case Language::JP:
            titles = {"今日のお昼は何を食べる？", "今、再びマージする時間です。"};
            texts = {"英雄たちの遠征の準備が完了しました!今すぐ確認してください!", "英雄たちがあなたを待ちわびています。"};
            return;
        case Language::TC:
            titles = {"你今天要吃什麼午餐？", "是時候再次合併了。"};
            texts = {"英雄探險隊已經準備好了! 立即查看!", "英雄們正在等你。"};
            return;
        case Language::SC:
            titles = {"你今天要吃什么午餐？", "是时候再次合并了。"};
            texts = {"英雄探险队已经准备好了! 立即查看!", "英雄们正在等你。"};
            return;
        // Two empty lists are the signal for ScheduleDaily to send nothing.
        default:
            titles.clear();
            texts.clear();
            return;
    }
}

void LocalNotificationManager::Awake() {
    SceneSingleton::Awake();
    service_ = std::make_unique<LocalNotificationService>(engine::Device::persistentDataPath());
}

void LocalNotificationManager::Start() {
    // Initialize comes first because it replaces the whole state with the file's content, which
    // would discard a channel registered earlier.
    service_->Initialize();
    // SendNotification drops a notification whose channel is not registered, so this has to happen
    // before the first pause schedules anything.
    service_->RegisterChannel({CHANNEL_ID, "Merge", "Daily Message", 4});
    service_->CancelAllNotifications();
}

void LocalNotificationManager::OnApplicationPause(bool paused) {
    if (!paused) {
        service_->CancelAllNotifications();
        return;
    }
    // The preference is read at each pause, so a change takes effect the next time the player
    // leaves.
    if (!Preference::LoadPreference(Pref::NOTIFICATION, true)) return;
    ScheduleDaily();
}

void LocalNotificationManager::ScheduleDaily() {
    DataManager* data = DataManager::Instance();
    // Without a DataManager the language comes from the saved preference, with Korean as the
    // default.
    const Language language = data != nullptr
                                  ? data->GetLanguage()
                                  : static_cast<Language>(Preference::LoadPreference(Pref::LANGUAGE, static_cast<int>(Language::KR)));
    BuildTexts(language, titleListDaily, messageListDaily);
    if (titleListDaily.empty() || messageListDaily.empty()) return;  // a language outside the five

    const engine::WallClock& clock = engine::Engine::Current().wallClock();
    const double utcNow = clock.UtcNow();
    const int64_t utc = static_cast<int64_t>(std::floor(utcNow));
    const int64_t local = utc + clock.LocalOffsetSeconds(utcNow);  // t0, local seconds since 1970
    // The double modulo keeps the second of the day within 0..86399 even when local is negative.
    // Example: local = 918000 is 15:00, so 54000 is subtracted to reach midnight at 864000, and
    // adding 43200 gives noon at 907200.
    const int64_t todayNoon = (local - ((local % 86400) + 86400) % 86400) + PUSH_DAILY_TIME * 3600;
    // Counting from 1 skips today, even when noon is still ahead.
    for (int d = 1; d <= ADD_PUSH_COUNT; ++d) {
        ScheduledNotification n;
        n.channel = CHANNEL_ID;
        // Title and text are drawn independently, so either title can appear with either text.
        n.title = titleListDaily[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(titleListDaily.size())))];
        n.text = messageListDaily[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(messageListDaily.size())))];
        // Local times enter only as a difference, so the result stays in UTC. Continuing the
        // example, d = 1 gives 907200 + 86400 - 918000 = 75600 seconds, 21 hours from now.
        n.fireTime = utc + (todayNoon + int64_t{d} * 86400 - local);
        n.smallIcon = "icon_s";
        n.largeIcon = "icon_l";
        service_->SendNotification(n);
    }
}
