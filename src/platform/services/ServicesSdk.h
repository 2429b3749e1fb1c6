#pragma once
// The services SDK as the game sees it: a shared core (dependency check), remote
// configuration, push messaging and analytics.
//
// Threads: the dependency check, fetches, activation results and messaging notifications
// report through callbacks that may arrive on a thread other than the main thread; a
// callback that touches the scene, game components or the preference store must hand the
// work to Engine::PostToMainThread. Every call is safe from any thread. Never destroy the
// SDK from one of its callbacks.
//
// Ticking: Tick() is called once per frame on the main thread by the owner; a real SDK has
// nothing to do there.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace vt {

enum class DependencyStatus { Available, Unavailable };
[[nodiscard]] std::string_view DependencyStatusName(DependencyStatus status);

using RemoteValue = std::variant<std::string, std::int64_t, double, bool>;

// How a fetch task ended.
enum class FetchOutcome { Completed, Faulted, Canceled };
[[nodiscard]] std::string_view FetchOutcomeName(FetchOutcome outcome);

enum class LastFetchStatus { NoFetchYet, Success, Failure, Pending };
enum class FetchFailureReason { None, Error, Throttled };

struct FetchInfo {
    LastFetchStatus status = LastFetchStatus::NoFetchYet;
    FetchFailureReason failureReason = FetchFailureReason::None;
    std::chrono::system_clock::time_point fetchTime{}; // of the latest successful fetch
    std::chrono::system_clock::time_point throttledEndTime{};
};

struct RemoteMessage {
    std::string from{}; // the sender
    std::string messageId{};
    std::string title{};
    std::string body{};
    std::map<std::string, std::string> data{};
};

using AnalyticsValue = std::variant<std::string, std::int64_t, double>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class ServicesSdk {
public:
    // The analytics logger's predefined login event.
    static constexpr std::string_view kLoginEvent = "login";

    virtual ~ServicesSdk() = default;

    // Core.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;

    // Remote configuration. Reads take the activated remote value, else the default, else
    // "" / 0 / 0.0 / false; a value that does not read as the asked type counts as absent
    // (and is logged as an error).
    virtual void SetDefaults(const std::map<std::string, RemoteValue>& defaults) = 0;
    // Fetched values wait for Activate(). A zero cache expiration always asks the server.
    virtual void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) = 0;
    // Makes the latest fetched values the active ones at once; false when there was nothing
    // new to activate.
    virtual bool Activate() = 0;
    // Fetch with no cache, then Activate; ok when the fetch succeeded.
    virtual void FetchAndActivate(std::function<void(bool ok)> done) = 0;
    [[nodiscard]] virtual FetchInfo lastFetchInfo() const = 0;
    [[nodiscard]] virtual std::string GetString(std::string_view key) const = 0;
    [[nodiscard]] virtual std::int64_t GetLong(std::string_view key) const = 0;
    [[nodiscard]] virtual double GetDouble(std::string_view key) const = 0;
    [[nodiscard]] virtual bool GetBool(std::string_view key) const = 0;

    // Messaging. Handlers are added for good; each one added hears the registration token.
    virtual void AddTokenReceivedHandler(std::function<void(const std::string& token)> handler) = 0;
    virtual void AddMessageReceivedHandler(std::function<void(const RemoteMessage&)> handler) = 0;
    virtual void SubscribeTopic(const std::string& topic) = 0;

    // Analytics.
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, const AnalyticsParams& params) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    virtual void Tick() {}
};

} // namespace vt
