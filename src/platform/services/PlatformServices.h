#pragma once
// The four platform services the game talks to, owned together. The program makes one at
// start-up and calls Tick() once per frame on the main thread (after Engine::Frame), which
// lets the simulated SDKs count their delays on the engine's clock.
//
// Destroy it before the engine: callbacks still queued are dropped on destruction.
#include "platform/services/AdNetwork.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalServicesSdk.h"
#include "platform/services/NotificationScheduler.h"
#include "platform/services/Reachability.h"
#include "platform/services/ServicesSdk.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace vt {

struct PlatformServices {
    std::unique_ptr<AdNetwork> ads;
    std::unique_ptr<ServicesSdk> sdk;
    std::unique_ptr<NotificationScheduler> notifications;
    std::unique_ptr<Reachability> reachability;
    // The same object as `ads` when the ads are simulated (the window draws its overlay and
    // closes it); null for a real network.
    LocalAdNetwork* simulatedAds = nullptr;
    LocalServicesSdk* simulatedSdk = nullptr;
    // Headless runs: Tick() waits until the callbacks it let go have run on their threads,
    // so their answers reach the main-thread queue by the next frame whatever the load on
    // the machine, and a seeded run plays the same every time.
    bool waitForCallbacks = false;

    void Tick();
};

// The running game's services, for game code (main thread): the set the program installed,
// else an empty set whose members are all null. Game code checks a member before use.
[[nodiscard]] PlatformServices& Services();
// The program installs its set at start and null at teardown; fixtures install their own.
void InstallServices(PlatformServices* services);
// With no reachability service the internet counts as reachable.
[[nodiscard]] bool InternetReachable();
// An analytics event; dropped with no services SDK.
void LogAnalyticsEvent(std::string_view name);

// Local stand-ins with their usual delays. `adsCloseByThemselves` for headless runs; in the
// window the player closes a shown ad.
[[nodiscard]] PlatformServices MakeLocalServices(const std::filesystem::path& dataDir, AdFill adFill, bool offline,
                                                 bool adsCloseByThemselves = true);

// The same with no delays: every answer is handed to the callback threads at once and a
// shown ad completes at once.
[[nodiscard]] PlatformServices MakeInstantServices(const std::filesystem::path& dataDir, AdFill adFill = AdFill::Fill,
                                                   bool offline = false);

} // namespace vt
