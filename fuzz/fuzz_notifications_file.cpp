// Feeds arbitrary bytes to the scheduler as notifications.json: it must read the
// notifications or keep the file aside as .bad and start empty, never crash, and every
// fire time it accepts must survive being written and read again.
#include "FuzzSupport.h"
#include "platform/services/LocalNotificationScheduler.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::filesystem::path& dir = fuzz::WorkDir("notifications");
    fuzz::Empty(dir);
    fuzz::WriteFile(dir / "notifications.json", std::string_view(reinterpret_cast<const char*>(data), size));

    const auto now = std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 56));
    std::vector<vt::ScheduledNotification> first;
    {
        vt::LocalNotificationScheduler scheduler(dir, [now] { return now; });
        first = scheduler.Scheduled();
        for (const auto& s : first)
            (void)s.notification.fireTime.time_since_epoch().count();
    }
    vt::LocalNotificationScheduler again(dir, [now] { return now; });
    const auto second = again.Scheduled();
    fuzz::Check(second.size() == first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        fuzz::Check(second[i].id == first[i].id);
        fuzz::Check(second[i].notification.fireTime == first[i].notification.fireTime);
    }
    return 0;
}
