/*
 * Lets a test see which analytics events were logged, and in what order, by appending each name to
 * a vector the test owns. Callbacks handed to it are dropped without being called, so code that
 * waits for a dependency check or a fetch to finish stays waiting.
 */
#pragma once
// A services SDK that only records analytics event names; every other call is a no-op
// with empty answers.
#include "platform/services/ServicesSdk.h"

#include <string>
#include <vector>

class RecordingSdk final : public vt::ServicesSdk {
public:
    // Keeps a reference, not a copy: the vector must outlive this object, and names already in it
    // stay in front of the new ones.
    explicit RecordingSdk(std::vector<std::string>& events) : events_(events) {}

    void CheckAndFixDependencies(std::function<void(vt::DependencyStatus)>) override {}
    void SetDefaults(const std::map<std::string, vt::RemoteValue>&) override {}
    void Fetch(std::chrono::seconds, std::function<void(vt::FetchOutcome)>) override {}
    bool Activate() override { return false; }
    void FetchAndActivate(std::function<void(bool)>) override {}
    [[nodiscard]] vt::FetchInfo lastFetchInfo() const override { return {}; }
    [[nodiscard]] std::string GetString(std::string_view) const override { return {}; }
    [[nodiscard]] std::int64_t GetLong(std::string_view) const override { return 0; }
    [[nodiscard]] double GetDouble(std::string_view) const override { return 0.0; }
    [[nodiscard]] bool GetBool(std::string_view) const override { return false; }
    void AddTokenReceivedHandler(std::function<void(const std::string&)>) override {}
    void AddMessageReceivedHandler(std::function<void(const vt::RemoteMessage&)>) override {}
    void SubscribeTopic(const std::string&) override {}
    void LogEvent(std::string_view name) override { events_.emplace_back(name); }
    // The parameters are dropped, so both overloads leave the same record.
    void LogEvent(std::string_view name, const vt::AnalyticsParams&) override { events_.emplace_back(name); }
    void SetUserProperty(std::string_view, std::string_view) override {}

private:
    std::vector<std::string>& events_;
};
