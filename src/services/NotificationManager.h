#pragma once
// Schedules one local reminder four hours ahead each time it starts, after registering
// its channel. Nothing is ever cancelled: every start leaves one more pending. The splash
// carries one, so a launch schedules one reminder, not one per battle.
//
// With no notification scheduler installed it does nothing.
#include "platform/Component.h"

#include <chrono>

class NotificationManager : public vt::Component {
public:
    static constexpr const char* kChannelId = "channel_id";
    static constexpr std::chrono::hours kAhead{4};

    void Start() override;

    void CreateNotifiChannel();
    // Hands the reminder to the scheduler, due four hours from the wall clock's now.
    void SendNotification();

private:
    bool _checknotification = false;
};
