/*
 * The work runs as a chain of callbacks: Start requests the dependency check, OnDependencies goes
 * on only when the result is Available, InitializeRemoteConfig sets the defaults and fetches, and
 * FetchComplete moves the fetched number into the preferences. SDK results that touch the
 * component pass through OnMain, so they are handled on the main thread. No step keeps the SDK
 * pointer; each looks it up again and stops if it is null.
 */
#include "services/RemoteConfigControl.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/PlatformServices.h"
#include "state/DateTimeText.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string>

namespace {

vt::ServicesSdk* Sdk() { return vt::Services().sdk.get(); }

// Runs `action` on the main thread with the component, if it still exists by then.
template <class F> auto OnMain(vt::Ref<RemoteConfigControl> self, F action) {
    // The returned callable takes its arguments by value and copies them into the posted task, so
    // they outlive the SDK's call. A result that arrives when no engine is current is dropped, as
    // there is no main thread queue to post to.
    return [self = std::move(self), action = std::move(action)](auto... args) {
        if (!vt::Engine::HasCurrent()) return;
        vt::GetEngine().PostToMainThread([self, action, args...] {
            // The reference is resolved here, inside the posted task, because the component can be
            // destroyed between posting and running.
            if (auto* c = self.get()) action(*c, args...);
        });
    };
}

std::string Stamp(std::chrono::system_clock::time_point t) { return DateTimeText::Render(DateTimeText::ToLocal(t)); }

} // namespace

void RemoteConfigControl::Start() {
    vt::ServicesSdk* sdk = Sdk();
    if (!sdk) return;
    // The result arrives later through OnMain. The login event and the messaging handlers below do
    // not wait for it, so they are set up even if the check then fails; only remote configuration
    // depends on its outcome.
    sdk->CheckAndFixDependencies(OnMain(refAs<RemoteConfigControl>(),
                                        [](RemoteConfigControl& c, vt::DependencyStatus s) { c.OnDependencies(s); }));
    sdk->LogEvent(vt::ServicesSdk::kLoginEvent);
    sdk->AddTokenReceivedHandler([](const std::string& token) { OnTokenReceived(token); });
    sdk->AddMessageReceivedHandler([](const vt::RemoteMessage& e) { OnMessageReceived(e); });
}

void RemoteConfigControl::OnDependencies(vt::DependencyStatus status) {
    if (status == vt::DependencyStatus::Available) {
        InitializeRemoteConfig();
        return;
    }
    vt::Log::Error("Could not resolve all services dependencies: " + std::string(vt::DependencyStatusName(status)));
}

void RemoteConfigControl::Update() {
    if (vt::GetEngine().input().backKeyDown()) vt::GetEngine().Quit();
}

void RemoteConfigControl::InitializeRemoteConfig() {
    vt::ServicesSdk* sdk = Sdk();
    if (!sdk) return;
    const std::map<std::string, vt::RemoteValue> defaults{{"config_test_string", std::string("default local string")},
                                                          {"config_test_int", std::int64_t{1}},
                                                          {"config_test_float", 1.0},
                                                          {"config_test_bool", false}};
    // The defaults go in before the fetch starts, so the keys have values however the fetch ends.
    // The returned task is not needed here and is dropped.
    sdk->SetDefaults(defaults);
    vt::Log::Debug("RemoteConfig configured and ready!");
    FetchDataAsync();
}

// The callback shares ownership of the task, so it stays valid even when the caller lets go of it.
// With no SDK, or when the component is gone before the result is handled, `outcome` stays empty
// for good, so a caller must not wait on it without a limit.
std::shared_ptr<const RemoteConfigControl::FetchTask> RemoteConfigControl::FetchDataAsync() {
    auto task = std::make_shared<FetchTask>();
    vt::Log::Debug("Fetching data...");
    vt::ServicesSdk* sdk = Sdk();
    if (!sdk) return task;
    sdk->Fetch(std::chrono::seconds(0),
               OnMain(refAs<RemoteConfigControl>(), [task](RemoteConfigControl& c, vt::FetchOutcome outcome) {
                   c.FetchComplete(outcome);
                   // Set after FetchComplete, so code that sees an outcome can rely on the
                   // preference having been written already if the fetch succeeded.
                   task->outcome = outcome;
               }));
    return task;
}

void RemoteConfigControl::FetchComplete(vt::FetchOutcome outcome) {
    switch (outcome) {
    case vt::FetchOutcome::Canceled: vt::Log::Debug("Fetch canceled."); break;
    case vt::FetchOutcome::Faulted: vt::Log::Debug("Fetch encountered an error."); break;
    case vt::FetchOutcome::Completed: vt::Log::Debug("Fetch completed successfully!"); break;
    }
    // The outcome above only picks a log line. What happens next follows the status the SDK keeps
    // for its last fetch, which also carries the times and the failure reason.
    vt::ServicesSdk* sdk = Sdk();
    if (!sdk) return;
    const vt::FetchInfo info = sdk->lastFetchInfo();
    switch (info.status) {
    case vt::LastFetchStatus::Success: {
        // Activation comes before the read of the value below, which is meant to come from the new
        // fetch.
        sdk->Activate();
        vt::Log::Debug("Remote data loaded and ready (last fetch time " + Stamp(info.fetchTime) + ").");
        // The low 32 bits, as the stored int holds them.
        const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(sdk->GetLong(kTimeShowAdsGameOver)));
        // The narrowed number is both stored and logged: a remote 4294967301 (2^32 + 5) becomes 5,
        // and 2147483648 becomes -2147483648.
        vt::Prefs().SetInt(kTimeShowAdsGameOver, value);
        vt::Log::Debug("-----------Time Show Ads Over = " + std::to_string(value));
        break;
    }
    // From here on the preference is left alone, so the number stored by an earlier successful
    // fetch remains.
    case vt::LastFetchStatus::Failure:
        if (info.failureReason == vt::FetchFailureReason::Throttled)
            vt::Log::Debug("Fetch throttled until " + Stamp(info.throttledEndTime));
        else if (info.failureReason == vt::FetchFailureReason::Error)
            vt::Log::Debug("Fetch failed for unknown reason");
        break;
    case vt::LastFetchStatus::Pending: vt::Log::Debug("Latest Fetch call still pending."); break;
    case vt::LastFetchStatus::NoFetchYet: break;
    }
}

void RemoteConfigControl::DisplayData() {
    vt::ServicesSdk* sdk = Sdk();
    if (!sdk) return;
    // The shortest text that reads back as the same double, whatever the machine's locale.
    char d[32];
    // to_chars writes no terminating zero, so the text below is built from the range up to
    // printed.ptr. The longest shortest form of a double takes 24 characters, which fits in 32.
    const auto printed = std::to_chars(d, d + sizeof d, sdk->GetDouble("config_test_float"));
    vt::Log::Debug("Current Data:");
    vt::Log::Debug("config_test_string: " + sdk->GetString("config_test_string"));
    vt::Log::Debug("config_test_int: " + std::to_string(sdk->GetLong("config_test_int")));
    vt::Log::Debug("config_test_float: " + std::string(d, printed.ptr));
    vt::Log::Debug(std::string("config_test_bool: ") + (sdk->GetBool("config_test_bool") ? "true" : "false"));
}

void RemoteConfigControl::OnTokenReceived(const std::string& /*token*/) {
    vt::Log::Debug("Received Registration Token");
}

void RemoteConfigControl::OnMessageReceived(const vt::RemoteMessage& e) {
    vt::Log::Debug("Received a new message from: " + e.from);
}
