// The local notification service of this game: channels and scheduled notifications kept in
// notifications.json in the data folder, so that what is pending survives the process (a
// desktop has no system scheduler the game could hand them to).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int32_t importance = 0;  // 4 = high

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("name", name);
        v.Field("description", description);
        v.Field("importance", importance);
    }
};

struct ScheduledNotification {
    std::string channel;
    std::string title;
    std::string text;
    int64_t fireTime = 0;  // UTC seconds since 1970
    std::string smallIcon;
    std::string largeIcon;

    template <class V>
    void Reflect(V& v) {
        v.Field("channel", channel);
        v.Field("title", title);
        v.Field("text", text);
        v.Field("fireTime", fireTime);
        v.Field("smallIcon", smallIcon);
        v.Field("largeIcon", largeIcon);
    }
};

class LocalNotificationService {
public:
    struct State {
        std::vector<NotificationChannel> channels;
        std::vector<ScheduledNotification> scheduled;

        template <class V>
        void Reflect(V& v) {
            v.Field("channels", channels);
            v.Field("scheduled", scheduled);
        }
    };

    explicit LocalNotificationService(std::filesystem::path dataDir);

    /// Reads what an earlier run left; an unreadable file counts as empty.
    void Initialize();
    /// Adds or replaces the channel with this id.
    void RegisterChannel(const NotificationChannel& channel);
    /// Schedules on a registered channel; an unknown channel is ignored (as the system does).
    void SendNotification(const ScheduledNotification& notification);
    /// Cancels every scheduled (and shown) notification of the application.
    void CancelAllNotifications();

    const State& Current() const { return state_; }
    const std::filesystem::path& File() const { return file_; }

private:
    void Store();

    std::filesystem::path file_;
    State state_;
};
