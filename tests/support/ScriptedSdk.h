#pragma once
// A services SDK whose answers the test gives: the dependency status, how each fetch ends
// and what the last-fetch information then says, the remote values. Answers are delivered
// from a thread of their own, as a real SDK's may be. Calls are recorded by name in order.
#include "platform/services/ServicesSdk.h"

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

class ScriptedSdk final : public vt::ServicesSdk {
public:
    vt::DependencyStatus dependencies = vt::DependencyStatus::Available;
    vt::FetchInfo info{};
    std::map<std::string, std::int64_t> longs;
    std::vector<std::string> calls;
    std::map<std::string, vt::RemoteValue> defaults;
    std::vector<std::function<void(const std::string&)>> tokenHandlers;
    std::vector<std::function<void(const vt::RemoteMessage&)>> messageHandlers;
    std::vector<std::function<void(vt::FetchOutcome)>> pendingFetches;

    // Ends the oldest fetch still pending with `outcome`, the last-fetch information set to
    // `after` first.
    void EndFetch(vt::FetchOutcome outcome, const vt::FetchInfo& after) {
        info = after;
        auto done = pendingFetches.front();
        pendingFetches.erase(pendingFetches.begin());
        OffThread([done, outcome] { done(outcome); });
    }

    void CheckAndFixDependencies(std::function<void(vt::DependencyStatus)> done) override {
        calls.emplace_back("CheckAndFixDependencies");
        OffThread([done, s = dependencies] { done(s); });
    }
    void SetDefaults(const std::map<std::string, vt::RemoteValue>& d) override {
        calls.emplace_back("SetDefaults");
        defaults = d;
    }
    void Fetch(std::chrono::seconds cacheExpiration, std::function<void(vt::FetchOutcome)> done) override {
        calls.emplace_back("Fetch " + std::to_string(cacheExpiration.count()));
        pendingFetches.push_back(std::move(done));
    }
    bool Activate() override {
        calls.emplace_back("Activate");
        return true;
    }
    void FetchAndActivate(std::function<void(bool)>) override { calls.emplace_back("FetchAndActivate"); }
    [[nodiscard]] vt::FetchInfo lastFetchInfo() const override { return info; }
    [[nodiscard]] std::string GetString(std::string_view) const override { return {}; }
    [[nodiscard]] std::int64_t GetLong(std::string_view key) const override {
        auto it = longs.find(std::string(key));
        return it == longs.end() ? 0 : it->second;
    }
    [[nodiscard]] double GetDouble(std::string_view) const override { return 0.0; }
    [[nodiscard]] bool GetBool(std::string_view) const override { return false; }
    void AddTokenReceivedHandler(std::function<void(const std::string&)> h) override {
        calls.emplace_back("AddTokenReceivedHandler");
        tokenHandlers.push_back(std::move(h));
    }
    void AddMessageReceivedHandler(std::function<void(const vt::RemoteMessage&)> h) override {
        calls.emplace_back("AddMessageReceivedHandler");
        messageHandlers.push_back(std::move(h));
    }
    void SubscribeTopic(const std::string&) override {}
    void LogEvent(std::string_view name) override { calls.emplace_back("LogEvent " + std::string(name)); }
    void LogEvent(std::string_view name, const vt::AnalyticsParams&) override { LogEvent(name); }
    void SetUserProperty(std::string_view, std::string_view) override {}

    static void OffThread(std::function<void()> f) { std::thread(std::move(f)).join(); }
};
