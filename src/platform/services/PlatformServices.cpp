/*
 * Builds sets of simulated services, holds the pointer to the installed set and gives game code
 * helpers that tolerate null members. Both factories fill in options and go through Make, which
 * wires the owned services and the raw aliases. InstallServices stores a bare pointer, so a set
 * must stay alive and in place while installed. Tick runs the ads and the SDK before it waits for
 * callbacks.
 */
#include "platform/services/PlatformServices.h"

#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/LocalReachability.h"
#include "platform/services/LocalServicesSdk.h"

namespace vt {

void PlatformServices::Tick() {
    if (ads) ads->Tick();
    if (sdk) sdk->Tick();
    if (!waitForCallbacks) return;
    // Bounded, so a callback stuck on its thread slows the run down instead of hanging it.
    constexpr std::chrono::milliseconds kLongest{2000};
    // The two waits run one after the other with a limit each, so a frame can be held for about 4
    // seconds.
    if (simulatedAds) simulatedAds->WaitForCallbacks(kLongest);
    if (simulatedSdk) simulatedSdk->WaitForCallbacks(kLongest);
}

namespace {
PlatformServices* installed = nullptr;
} // namespace

PlatformServices& Services() {
    static PlatformServices none;
    // The pointer is read at each call, so a reference kept across InstallServices goes on naming
    // the earlier set.
    return installed ? *installed : none;
}

void InstallServices(PlatformServices* services) { installed = services; }

bool InternetReachable() {
    const Reachability* r = Services().reachability.get();
    return !r || r->internetReachability() != InternetReachability::NotReachable;
}

void LogAnalyticsEvent(std::string_view name) {
    if (ServicesSdk* sdk = Services().sdk.get()) sdk->LogEvent(name);
}

namespace {
PlatformServices Make(const std::filesystem::path& dataDir, LocalAdOptions ads, double sdkLatency, bool offline) {
    PlatformServices s;
    auto network = std::make_unique<LocalAdNetwork>(ads);
    // Taken before the move, which leaves `network` null. The object itself stays put, so the
    // alias also holds after the set is returned.
    s.simulatedAds = network.get();
    s.ads = std::move(network);
    LocalServicesOptions sdk;
    sdk.dataDir = dataDir;
    sdk.latency = sdkLatency;
    auto services = std::make_unique<LocalServicesSdk>(std::move(sdk));
    s.simulatedSdk = services.get();
    s.sdk = std::move(services);
    s.notifications = std::make_unique<LocalNotificationScheduler>(dataDir);
    s.reachability = std::make_unique<LocalReachability>(offline);
    return s;
}
} // namespace

PlatformServices MakeLocalServices(const std::filesystem::path& dataDir, AdFill adFill, bool offline,
                                   bool adsCloseByThemselves) {
    LocalAdOptions ads;
    ads.fill = adFill;
    ads.closesByItself = adsCloseByThemselves;
    return Make(dataDir, ads, LocalServicesOptions{}.latency, offline);
}

PlatformServices MakeInstantServices(const std::filesystem::path& dataDir, AdFill adFill, bool offline) {
    LocalAdOptions ads;
    ads.fill = adFill;
    ads.loadLatency = 0.0;
    ads.showSeconds = 0.0;
    ads.closesByItself = true;
    return Make(dataDir, ads, 0.0, offline);
}

} // namespace vt
