// Remote configuration and messaging at start-up: the calls in their order, each way a
// fetch can end, the stored low 32 bits, the handlers that only log, and the back key.
#include "services/RemoteConfigControl.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/PlatformServices.h"
#include "scenes/GameState.h"
#include "scenes/PersistentObjects.h"
#include "scenes/Scenes.h"
#include "support/EngineFixture.h"
#include "support/ScriptedSdk.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

using vt::FetchOutcome;
using vt::LastFetchStatus;
using Reason = vt::FetchFailureReason;

// The result is dereferenced unchecked, so the text must be a valid local time.
vt::WallClock::TimePoint Local(const char* text) { return *vt::WallClock::ParseLocal(text); }

// Installs a scripted SDK in place of a real one. Tests set its answers, add the control, end the
// fetch by hand and then compare the recorded calls and the log.
class RemoteConfig : public EngineFixture {
protected:
    RemoteConfig() {
        auto owned = std::make_unique<ScriptedSdk>();
        // Kept before the move below: `services` owns the SDK from then on, and the tests still
        // need to script it.
        sdk = owned.get();
        services.sdk = std::move(owned);
        // Has to come before Add, since the control calls the SDK as soon as it starts.
        vt::InstallServices(&services);
    }
    ~RemoteConfig() override { ResetGameState(); }

    RemoteConfigControl& Add() {
        auto& c = engine.CreateObject("RemoteConfigControl").AddComponent<RemoteConfigControl>();
        Frames(2); // starts; the dependency answer comes back on the main thread
        return c;
    }

    vt::PlatformServices services;
    ScriptedSdk* sdk = nullptr;
    vt::LogCapture log;
};

TEST_F(RemoteConfig, StartChecksLogsInSubscribesThenSetsDefaultsAndFetchesWithNoCache) {
    Add();
    const std::vector<std::string> expected{"CheckAndFixDependencies",   "LogEvent login", "AddTokenReceivedHandler",
                                            "AddMessageReceivedHandler", "SetDefaults",    "Fetch 0"};
    // Compared as a whole list, so an extra, missing or reordered call fails. "Fetch 0" is the
    // fetch with a cache time of zero.
    EXPECT_EQ(sdk->calls, expected);
    // std::get throws if the variant holds another type, so these lines check the type of each
    // default as well as its value.
    EXPECT_EQ(std::get<std::string>(sdk->defaults.at("config_test_string")), "default local string");
    EXPECT_EQ(std::get<std::int64_t>(sdk->defaults.at("config_test_int")), 1);
    EXPECT_EQ(std::get<double>(sdk->defaults.at("config_test_float")), 1.0);
    EXPECT_EQ(std::get<bool>(sdk->defaults.at("config_test_bool")), false);
    EXPECT_EQ(sdk->defaults.size(), 4u);
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains("Fetching data..."));
}

TEST_F(RemoteConfig, UnavailableDependenciesLogAnErrorAndNeitherSetDefaultsNorFetch) {
    // Set before Add, because the control asks for the status when it starts.
    sdk->dependencies = vt::DependencyStatus::Unavailable;
    Add();
    // The login event and the two handlers do not wait for the dependency answer, so they appear
    // here too. Just the defaults and the fetch hang on it.
    const std::vector<std::string> expected{"CheckAndFixDependencies", "LogEvent login", "AddTokenReceivedHandler",
                                            "AddMessageReceivedHandler"};
    EXPECT_EQ(sdk->calls, expected);
    EXPECT_TRUE(log.Contains("Could not resolve all services dependencies: Unavailable")) << log.Text();
}

TEST_F(RemoteConfig, EachWayAFetchEndsLogsItsLinesAndOnlySuccessStoresTheLow32Bits) {
    struct Case {
        FetchOutcome outcome;
        LastFetchStatus status;
        Reason reason;
        std::vector<std::string> lines;
        bool stores;
    };
    const std::string stamp = "2026-01-05 10:00:00 AM";
    // The outcome picks the first line and the status the next, independently of each other: a
    // canceled fetch can still be reported as pending. A failure without a reason adds no second
    // line.
    const Case cases[] = {
        {FetchOutcome::Completed,
         LastFetchStatus::Success,
         Reason::None,
         {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time " + stamp + ").",
          "-----------Time Show Ads Over = 1"},
         true},
        {FetchOutcome::Canceled,
         LastFetchStatus::Failure,
         Reason::Error,
         {"Fetch canceled.", "Fetch failed for unknown reason"},
         false},
        {FetchOutcome::Faulted,
         LastFetchStatus::Failure,
         Reason::Error,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {FetchOutcome::Faulted,
         LastFetchStatus::Failure,
         Reason::Throttled,
         {"Fetch encountered an error.", "Fetch throttled until 2026-01-05 11:30:00 AM"},
         false},
        {FetchOutcome::Faulted, LastFetchStatus::Failure, Reason::None, {"Fetch encountered an error."}, false},
        {FetchOutcome::Canceled,
         LastFetchStatus::Pending,
         Reason::None,
         {"Fetch canceled.", "Latest Fetch call still pending."},
         false},
    };
    for (const Case& c : cases) {
        // A value no case would store, so 77 afterwards proves that nothing was written. It is set
        // again for each case, as the first one overwrites it.
        engine.prefs().SetInt("TimeShowAdsGameOver", 77);
        sdk->longs["TimeShowAdsGameOver"] = 4294967297; // 2^32 + 1
        auto& control = Add();
        // Drops the lines and calls of the start-up, so the exact comparisons below see just what
        // the end of the fetch causes.
        log.Clear();
        sdk->calls.clear();
        vt::FetchInfo info;
        info.status = c.status;
        info.failureReason = c.reason;
        info.fetchTime = Local("2026-01-05 10:00:00");
        info.throttledEndTime = Local("2026-01-05 11:30:00");
        sdk->EndFetch(c.outcome, info);
        // The answer is handled on the main thread, in the next frame.
        Frames(1);
        std::string expected;
        for (const auto& l : c.lines)
            expected += l + "\n";
        // The whole text is compared, so an additional line fails as well as a missing one.
        EXPECT_EQ(log.Text(), expected) << static_cast<int>(c.outcome) << " " << static_cast<int>(c.reason);
        EXPECT_EQ(engine.prefs().GetInt("TimeShowAdsGameOver", 0), c.stores ? 1 : 77);
        EXPECT_EQ(sdk->calls.size(), c.stores ? 1u : 0u) << "activation only after a success";
        // The next case adds a control of its own; this one must be gone, or both would react.
        vt::Destroy(control.gameObject());
        Frames(1);
    }
}

TEST_F(RemoteConfig, ANegativeOrBigRemoteValueKeepsItsLow32BitsAsASignedInt) {
    // 2^32 + 1 keeps 1, and -1 has all bits set and stays -1. 0x80000000 is just the sign bit and
    // becomes INT32_MIN, 0x1234567890 loses its top 0x12, and 42 passes unchanged.
    const std::pair<std::int64_t, std::int32_t> values[] = {
        {4294967297, 1}, {-1, -1}, {0x80000000LL, INT32_MIN}, {0x1234567890LL, 0x34567890}, {42, 42}};
    auto& control = Add();
    vt::FetchInfo success;
    success.status = LastFetchStatus::Success;
    for (const auto& [remote, stored] : values) {
        sdk->longs["TimeShowAdsGameOver"] = remote;
        sdk->info = success;
        // Called directly, without a fetch for each value; the control takes the status from
        // sdk->info.
        control.FetchComplete(FetchOutcome::Completed);
        EXPECT_EQ(engine.prefs().GetInt("TimeShowAdsGameOver", 0), stored) << remote;
    }
}

TEST_F(RemoteConfig, AFetchAnsweredAfterTheControlIsGoneDoesNothing) {
    auto& control = Add();
    // A second fetch beside the one from the start, which is why two are ended below. The task is
    // held here and outlives the control.
    auto task = control.FetchDataAsync();
    vt::Destroy(control.gameObject());
    Frames(1);
    vt::FetchInfo success;
    success.status = LastFetchStatus::Success;
    sdk->EndFetch(FetchOutcome::Completed, success);
    sdk->EndFetch(FetchOutcome::Completed, success);
    Frames(1);
    EXPECT_FALSE(task->outcome.has_value());
    // Nothing was ever stored in this test, so GetInt returns the fallback given to it.
    EXPECT_EQ(engine.prefs().GetInt("TimeShowAdsGameOver", 77), 77);
}

TEST_F(RemoteConfig, MessagingHandlersOnlyLogAndNeverTheTokensValue) {
    Add();
    ASSERT_EQ(sdk->tokenHandlers.size(), 1u);
    ASSERT_EQ(sdk->messageHandlers.size(), 1u);
    log.Clear();
    vt::RemoteMessage message;
    message.from = "/topics/news";
    // Runs the handlers away from the main thread. No frame follows, so they have to log at once
    // and not queue the line.
    ScriptedSdk::OffThread([&] {
        sdk->tokenHandlers[0]("secret-token-123");
        sdk->messageHandlers[0](message);
    });
    EXPECT_TRUE(log.Contains("Received Registration Token"));
    EXPECT_FALSE(log.Contains("secret-token-123"));
    EXPECT_TRUE(log.Contains("Received a new message from: /topics/news"));
}

TEST_F(RemoteConfig, TheBackKeyQuitsAtOnceWhereTheControlExists) {
    // A run without the control first, to show that the engine does not quit on the back key by
    // itself.
    Frames(1);
    engine.input().QueueBackKey();
    Frames(1);
    EXPECT_FALSE(engine.quitRequested()) << "no control, no quit";
    Add();
    engine.input().QueueBackKey();
    Frames(1);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(RemoteConfig, ItSurvivesSceneLoadsSoItsHandlersAreAddedOncePerRun) {
    RegisterScenes(engine);
    CreatePersistentObjects(engine);
    engine.LoadSceneNow("GamePlay");
    // The scene is loaded twice, and after that the persistent objects are asked for again. Either
    // could have produced a second control and with it a second set of handlers.
    Frames(2);
    engine.LoadScene("GamePlay");
    Frames(2);
    CreatePersistentObjects(engine);
    Frames(2);
    EXPECT_EQ(sdk->tokenHandlers.size(), 1u);
    EXPECT_EQ(sdk->messageHandlers.size(), 1u);
    EXPECT_EQ(std::count(sdk->calls.begin(), sdk->calls.end(), "LogEvent login"), 1);
    engine.input().QueueBackKey();
    Frames(1);
    EXPECT_TRUE(engine.quitRequested()) << "the back key quits in the battle scene too";
}

// Over the local services: a remote file as the server, the fetch and the store for real.
class RemoteConfigLocal : public EngineFixture {
protected:
    ~RemoteConfigLocal() override { ResetGameState(); }
    ScopedTempDir dir{"remote"};
};

TEST_F(RemoteConfigLocal, ARemoteFileValueOfTwoToThe32PlusOneIsStoredAsOneAndTheDefaultsShow) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the services read it.
    std::ofstream(dir.Path() / "remote_config.json") << R"({"TimeShowAdsGameOver": 4294967297})";
    vt::PlatformServices services = vt::MakeInstantServices(dir.Path());
    vt::InstallServices(&services);
    vt::LogCapture log;
    auto& control = engine.CreateObject("RemoteConfigControl").AddComponent<RemoteConfigControl>();
    // -7 stands for "not stored yet". The loop ends with the first stored value, or after 30
    // frames if none arrives, and the check below then fails with the log.
    for (int i = 0; i < 30 && engine.prefs().GetInt("TimeShowAdsGameOver", -7) == -7; ++i) {
        Frames(1);
        // Waits for the SDK's own thread, so the number of rounds does not depend on its speed.
        services.simulatedSdk->WaitForCallbacks(std::chrono::seconds(5));
        services.Tick();
    }
    EXPECT_EQ(engine.prefs().GetInt("TimeShowAdsGameOver", -7), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Fetch completed successfully!"));
    log.Clear();
    // The remote file holds none of the config_test keys, so the defaults set at the start are
    // shown. The float 1.0 prints as "1" and the bool as a word.
    control.DisplayData();
    EXPECT_EQ(log.Text(), "Current Data:\nconfig_test_string: default local string\nconfig_test_int: 1\n"
                          "config_test_float: 1\nconfig_test_bool: false\n");
    // `services` is local to this test, so the installed pointer is cleared before it goes out of
    // scope.
    vt::InstallServices(nullptr);
}

} // namespace
