#pragma once
// The phone's local-notification scheduler as the game sees it: channels, and
// notifications handed over for a fire time. Calls are made from the main thread.
#include <chrono>
#include <string>
#include <vector>

namespace vt {

// The scheduler's scale: none 0, low 2, default 3, high 4.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

enum class LockScreenVisibility { Public, Private, Secret };

struct NotificationChannel {
    std::string id{};
    std::string name{};
    NotificationImportance importance = NotificationImportance::Default;
    std::string description{};
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;

    bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
    std::string title{};
    std::string text{};
    std::string smallIcon{};
    std::string largeIcon{};
    std::chrono::system_clock::time_point fireTime{};
};

struct ScheduledNotification {
    int id = 0;
    std::string channelId{};
    Notification notification{};
};

class NotificationScheduler {
public:
    static constexpr int kNoId = -1;

    virtual ~NotificationScheduler() = default;

    // Registering an id again replaces its settings.
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The new notification's id, or kNoId when the channel is not registered.
    virtual int Schedule(const std::string& channelId, const Notification& notification) = 0;
    // Every notification, pending or already shown.
    virtual void CancelAll() = 0;
    // Only those whose fire time has passed (shown).
    virtual void CancelAllDisplayed() = 0;
    // Every notification not cancelled, pending or shown, by id.
    [[nodiscard]] virtual std::vector<ScheduledNotification> Scheduled() const = 0;
    [[nodiscard]] virtual std::vector<NotificationChannel> Channels() const = 0;
};

} // namespace vt
