/*
 * Start first registers the channel and then schedules the reminder, because the reminder refers
 * to that channel by kChannelId. Both steps look up the scheduler for themselves and return when
 * there is none. The only state is a flag set once the reminder has been handed over.
 */
#include "services/NotificationManager.h"

#include "platform/Engine.h"
#include "platform/services/PlatformServices.h"

void NotificationManager::Start() {
    // The flag is raised at the end of SendNotification, so a Start that found no scheduler leaves
    // it false and a later Start on the same component tries again.
    if (_checknotification) return;
    CreateNotifiChannel();
    SendNotification();
}

void NotificationManager::CreateNotifiChannel() {
    vt::NotificationScheduler* scheduler = vt::Services().notifications.get();
    if (!scheduler) return;
    vt::NotificationChannel channel;
    channel.id = kChannelId;
    channel.name = "Default Channel";
    channel.description = "Generic notifications";
    channel.importance = vt::NotificationImportance::High;
    channel.canBypassDnd = false;
    channel.canShowBadge = false;
    channel.enableLights = false;
    channel.enableVibration = false;
    channel.lockScreenVisibility = vt::LockScreenVisibility::Private;
    scheduler->RegisterChannel(channel);
}

void NotificationManager::SendNotification() {
    vt::NotificationScheduler* scheduler = vt::Services().notifications.get();
    if (!scheduler) return;
    vt::Notification n;
    n.title = "Vantorel!";
    n.text = "New York in under threat from city-wide and Super Heroes can stop it!";
    n.smallIcon = "icon_small";
    n.largeIcon = "icon_large";
    n.fireTime = vt::WallNow() + kAhead;
    scheduler->Schedule(kChannelId, n);
    _checknotification = true;
}
