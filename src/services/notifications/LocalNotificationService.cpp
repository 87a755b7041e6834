/*
 * Holds channels and pending notifications in memory and mirrors them to a JSON file. Initialize
 * replaces the memory with the file's content, and each accepted change afterwards rewrites the
 * whole file through Store. Initialize has to come first, since a change made before it would
 * overwrite what an earlier run left.
 */
#include "services/notifications/LocalNotificationService.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "base/Debug.h"
#include "base/Json.h"

namespace fs = std::filesystem;

LocalNotificationService::LocalNotificationService(fs::path dataDir) : file_(std::move(dataDir) / "notifications.json") {}

void LocalNotificationService::Initialize() {
    state_ = State{};
    std::ifstream in(file_, std::ios::binary);
    // No file is the normal first run, so it gives no warning.
    if (!in) return;
    std::stringstream text;
    text << in.rdbuf();
    // Parsing into a separate object keeps a failed read from leaving state_ half filled.
    State loaded;
    if (base::FromJson(text.str(), loaded)) {
        state_ = std::move(loaded);
    } else {
        Debug::LogWarning("LocalNotificationService: " + file_.string() + " does not read; starting empty");
    }
}

void LocalNotificationService::RegisterChannel(const NotificationChannel& channel) {
    auto it = std::find_if(state_.channels.begin(), state_.channels.end(),
                           [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (it != state_.channels.end()) {
        *it = channel;
    } else {
        state_.channels.push_back(channel);
    }
    Store();
}

void LocalNotificationService::SendNotification(const ScheduledNotification& notification) {
    const bool known = std::any_of(state_.channels.begin(), state_.channels.end(),
                                   [&](const NotificationChannel& c) { return c.id == notification.channel; });
    // Returning before Store leaves the file untouched.
    if (!known) return;
    state_.scheduled.push_back(notification);
    Store();
}

void LocalNotificationService::CancelAllNotifications() {
    state_.scheduled.clear();
    Store();
}

// Writes a side file and then renames it over the real one, so a write that fails here leaves the
// previous file in place.
void LocalNotificationService::Store() {
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    const fs::path aside = file_.string() + ".part";
    {
        // The enclosing block closes the stream before the rename, because Windows may refuse to
        // rename an open file.
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out << base::ToJson(state_);
        if (!out) {
            Debug::LogWarning("LocalNotificationService: cannot write " + aside.string());
            return;
        }
    }
    fs::rename(aside, file_, ec);
    if (ec) Debug::LogWarning("LocalNotificationService: cannot replace " + file_.string() + ": " + ec.message());
}
