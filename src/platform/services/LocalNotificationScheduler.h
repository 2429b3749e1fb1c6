#pragma once
// Local notifications recorded in <data-dir>/notifications.json instead of shown. Each
// carries its fire time as milliseconds (what is read back), as UTC text and as the
// machine's local time ("fireTimeLocal", "YYYY-MM-DD HH:MM:SS"), which is the clock a
// phone would fire it by.
//
// The file is rewritten after every change, through a temporary file and a rename, so a
// crash leaves either the old list or the new one. A file that cannot be read as a list on
// start is moved aside to notifications.json.bad (or .bad.2, .bad.3 ... when that exists)
// before the scheduler starts empty; if it cannot be moved, the scheduler keeps its list in
// memory only and never overwrites it.
#include "platform/services/NotificationScheduler.h"

#include <filesystem>
#include <functional>
#include <map>

namespace vt {

class LocalNotificationScheduler final : public NotificationScheduler {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static constexpr std::string_view kFileName = "notifications.json";

    explicit LocalNotificationScheduler(std::filesystem::path dataDir, Clock clock = {});
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete; // owns its file
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const std::string& channelId, const Notification& notification) override;
    void CancelAll() override;
    void CancelAllDisplayed() override;
    [[nodiscard]] std::vector<ScheduledNotification> Scheduled() const override;
    [[nodiscard]] std::vector<NotificationChannel> Channels() const override;

    [[nodiscard]] const std::filesystem::path& file() const { return file_; }
    // False when the file could neither be read nor moved aside.
    [[nodiscard]] bool persistent() const { return persistent_; }

private:
    void Load();
    void Save() const;

    std::filesystem::path dataDir_;
    std::filesystem::path file_;
    Clock clock_;
    std::map<std::string, NotificationChannel> channels_;
    std::map<int, ScheduledNotification> notifications_;
    int nextId_ = 1;
    bool persistent_ = true;
};

} // namespace vt
