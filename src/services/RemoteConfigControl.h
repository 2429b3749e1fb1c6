#pragma once
// Starts the game's cloud services when its object starts: the dependency check, the
// analytics login event, the messaging handlers, the remote-configuration defaults and a
// fetch whose success stores "TimeShowAdsGameOver". Every frame, the back key (Escape)
// quits the application at once.
//
// It lives on an object that survives scene loads (see CreatePersistentObjects), so the
// messaging handlers are added once per run. Those handlers only log and capture nothing;
// the SDK's other continuations come back through Engine::PostToMainThread holding a weak
// reference, and one whose component is gone by then does nothing.
//
// With no services SDK installed the start does nothing; the back key still quits.
#include "platform/Component.h"
#include "platform/services/ServicesSdk.h"

#include <memory>
#include <optional>
#include <string>

class RemoteConfigControl : public vt::Component {
public:
    static constexpr const char* kTimeShowAdsGameOver = "TimeShowAdsGameOver";

    // A fetch started by FetchDataAsync; `outcome` is set once FetchComplete has run.
    struct FetchTask {
        std::optional<vt::FetchOutcome> outcome;
    };

    void Start() override;
    void Update() override;

    // Hands the defaults to the client and starts the first fetch.
    void InitializeRemoteConfig();
    // Fetches with no cache; the task is finished when FetchComplete has handled its end.
    std::shared_ptr<const FetchTask> FetchDataAsync();
    // Logs how the fetch ended and, after a successful one, activates the values and stores
    // the low 32 bits of "TimeShowAdsGameOver".
    void FetchComplete(vt::FetchOutcome outcome);
    // Writes the test keys' values to the debug log.
    void DisplayData();

    // Messaging handlers; any thread. They only log, and never the token's value.
    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const vt::RemoteMessage& e);

private:
    void OnDependencies(vt::DependencyStatus status);
};
