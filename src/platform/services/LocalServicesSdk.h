#pragma once
// The services SDK for local runs and tests.
//
// - Dependencies: reported as `dependencies` (available unless a test says otherwise).
// - Remote configuration: a fetch reads a JSON object of key -> value from
//   `remoteConfigFile` (by default <data-dir>/remote_config.json). A missing file fails the
//   fetch quietly; a file that is not a JSON object fails it with an error line. Either way
//   the values in use stay as they were.
// - Analytics: each event is appended to <data-dir>/analytics.jsonl as one line
//   {"event":name,"params":{...},"t":unix-seconds}; a user property as
//   {"user_property":name,"value":value,"t":unix-seconds}.
// - Messaging: one fixed registration token; DeliverMessage() plays a message to the
//   handlers.
//
// Asynchronous answers come `latency` seconds of engine time later (see DelayedActions;
// zero answers at once) and are delivered on a worker thread, as a real SDK's would be.
#include "platform/services/CallbackThread.h"
#include "platform/services/DelayedActions.h"
#include "platform/services/ServicesSdk.h"

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

namespace vt {

struct LocalServicesOptions {
    std::filesystem::path dataDir{};
    std::filesystem::path remoteConfigFile{}; // empty: <dataDir>/remote_config.json
    double latency = 0.3;
    DependencyStatus dependencies = DependencyStatus::Available;
};

class LocalServicesSdk final : public ServicesSdk {
public:
    static constexpr std::string_view kRemoteConfigFileName = "remote_config.json";
    static constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
    static constexpr std::string_view kToken = "local-registration-token";

    explicit LocalServicesSdk(LocalServicesOptions options);
    ~LocalServicesSdk() override;
    LocalServicesSdk(const LocalServicesSdk&) = delete; // timers and the worker capture `this`
    LocalServicesSdk& operator=(const LocalServicesSdk&) = delete;

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;

    void SetDefaults(const std::map<std::string, RemoteValue>& defaults) override;
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(FetchOutcome)> done) override;
    bool Activate() override;
    void FetchAndActivate(std::function<void(bool ok)> done) override;
    [[nodiscard]] FetchInfo lastFetchInfo() const override;
    [[nodiscard]] std::string GetString(std::string_view key) const override;
    [[nodiscard]] std::int64_t GetLong(std::string_view key) const override;
    [[nodiscard]] double GetDouble(std::string_view key) const override;
    [[nodiscard]] bool GetBool(std::string_view key) const override;

    void AddTokenReceivedHandler(std::function<void(const std::string& token)> handler) override;
    void AddMessageReceivedHandler(std::function<void(const RemoteMessage&)> handler) override;
    void SubscribeTopic(const std::string& topic) override;

    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, const AnalyticsParams& params) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;

    void Tick() override;

    // Plays a push message to every message handler.
    void DeliverMessage(const RemoteMessage& message);
    [[nodiscard]] std::set<std::string> subscribedTopics() const;
    [[nodiscard]] const std::filesystem::path& remoteConfigFile() const { return remoteFile_; }
    [[nodiscard]] const std::filesystem::path& analyticsFile() const { return analyticsFile_; }
    [[nodiscard]] std::thread::id callbackThreadId() const { return worker_.id(); }
    // For tests: waits until every handed-over callback has run.
    bool WaitForCallbacks(std::chrono::milliseconds timeout) { return worker_.WaitIdle(timeout); }

private:
    using Values = std::map<std::string, nlohmann::json, std::less<>>;

    void StartFetch(bool activate, std::function<void(FetchOutcome)> done);
    // Reads the remote file into fetched_; returns how the fetch ended.
    FetchOutcome ReadRemoteFile();
    template <class T>
    T Read(std::string_view key, std::optional<T> (*convert)(const nlohmann::json&), std::string_view typeName,
           T fallback) const;
    void AppendAnalyticsLine(const nlohmann::json& line);
    void Later(double seconds, std::function<void()> step);

    LocalServicesOptions options_;
    std::filesystem::path remoteFile_;
    std::filesystem::path analyticsFile_;
    DelayedActions timers_;

    mutable std::mutex mutex_;
    Values defaults_;
    Values fetched_;
    Values active_;
    bool fetchedNotActive_ = false;
    int fetchesInFlight_ = 0;
    FetchInfo info_;
    mutable std::set<std::string, std::less<>> reportedBadValues_; // "key\ttype", logged once
    std::vector<std::function<void(const RemoteMessage&)>> messageHandlers_;
    std::set<std::string> topics_;

    std::mutex analyticsMutex_;
    bool analyticsWriteFailed_ = false;

    // Last member: stopped first on destruction, so no callback outlives the state above.
    CallbackThread worker_;
};

} // namespace vt
