// The local stand-ins for the ad network, the services SDK, the notification scheduler and
// reachability: what the game's ads, remote-config and notification code will rely on.
#include "platform/Log.h"
#include "platform/services/CallbackThread.h"
#include "platform/services/DelayedActions.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalNotificationScheduler.h"
#include "platform/services/LocalReachability.h"
#include "platform/services/LocalServicesSdk.h"
#include "platform/services/PlatformServices.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

constexpr auto kWait = 2000ms; // bound on waiting for a callback thread, never a timing check

// What the callbacks saw, and on which thread.
class Recorder {
public:
    // Callbacks call this from a worker thread while the test thread reads, so both vectors change
    // under one lock. Entry i of threads_ belongs to entry i of events_.
    void Add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
        threads_.push_back(std::this_thread::get_id());
    }
    // Returns a copy made under the lock, so the caller can compare it while a late callback is
    // still free to add more.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool AllOn(std::thread::id id) {
        std::lock_guard lock(mutex_);
        for (auto t : threads_)
            if (t != id) return false;
        // An empty recorder answers false. Otherwise a test whose callbacks never ran would pass
        // its thread check.
        return !threads_.empty();
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
        threads_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

using Events = std::vector<std::string>;

// The label is copied into the callback but the recorder is held by reference, so the recorder
// must still exist when the load answers. A failure is recorded as, for example, "banner:fail:no
// fill".
vt::AdLoadCallback RecordLoad(Recorder& r, const std::string& what) {
    return [&r, what](bool ok, const std::string& error) { r.Add(what + (ok ? ":ok" : ":fail:" + error)); };
}

vt::RewardedAdCallbacks RecordShow(Recorder& r) {
    vt::RewardedAdCallbacks cb;
    cb.onOpened = [&r] { r.Add("opened"); };
    cb.onImpression = [&r] { r.Add("impression"); };
    cb.onClosed = [&r] { r.Add("closed"); };
    cb.onFailedToShow = [&r](const std::string& e) { r.Add("failed:" + e); };
    cb.onUserEarnedReward = [&r](double amount, const std::string& type) {
        // The cast cuts the amount to a whole number so that the text is stable: an amount of 1.0
        // of type "reward" becomes "reward:1:reward".
        r.Add("reward:" + std::to_string(static_cast<int>(amount)) + ":" + type);
    };
    return cb;
}

// Converts the rewarded set to the type that ShowInterstitial and ShowAppOpen are given, so
// RecordShow serves those formats too.
vt::FullScreenAdCallbacks Plain(const vt::RewardedAdCallbacks& cb) { return cb; }

// --- ad network ---

class ServicesAds : public EngineFixture {
protected:
    // Can be called again within a test to start over. The assignment builds the new network
    // before it destroys the old one, so the two exist side by side for a moment.
    void MakeNetwork(vt::LocalAdOptions options) { ads = std::make_unique<vt::LocalAdNetwork>(options); }
    // Frames as the program runs them: the engine's frame, then the services' tick.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Frame(kFrame);
            // Tick has to follow Frame. The other way round it would still see the time of the
            // previous frame, and a load of 0.3 s would answer on step 19 instead of step 18.
            ads->Tick();
        }
    }
    // Waits for the callback thread to run out of work before reading. Without the wait, a check
    // that nothing was reported could pass just because the callback had not run yet.
    Events Settled() {
        EXPECT_TRUE(ads->WaitForCallbacks(kWait));
        return rec.Events();
    }

    // Declared before ads, so it is destroyed after it: the network's callbacks hold references to
    // this recorder.
    Recorder rec;
    std::unique_ptr<vt::LocalAdNetwork> ads;
};

TEST_F(ServicesAds, FillLoadsAnswerAfterTheLatencyInEngineFramesFromAnotherThread) {
    MakeNetwork({}); // 0.3 s = 18 frames
    ads->Initialize([this](const vt::AdInitStatus& s) { rec.Add(s.ready ? "init:ready" : "init:not ready"); });
    ads->LoadInterstitial("unit-i", RecordLoad(rec, "interstitial"));

    // Wall time does not count: a paused engine runs frames with no time passing.
    engine.SetPaused(true);
    Step(100);
    engine.SetPaused(false);
    // 17 frames make about 0.283 s, just short of the 0.3 s latency. The single step further down
    // reaches it, which pins the answer to frame 18 exactly.
    Step(17);
    EXPECT_EQ(Settled(), Events{});
    EXPECT_FALSE(ads->IsInterstitialLoaded());

    Step(1);
    // Both requests fall due in the same frame, and they are answered in the order in which they
    // were made.
    EXPECT_EQ(Settled(), (Events{"init:ready", "interstitial:ok"}));
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    EXPECT_TRUE(ads->initialized());
    EXPECT_TRUE(rec.AllOn(ads->callbackThreadId()));
    EXPECT_NE(ads->callbackThreadId(), std::this_thread::get_id());
}

TEST_F(ServicesAds, NoFillFailsAfterTheLatencyAndOffFailsAtOnce) {
    struct Case {
        vt::AdFill fill;
        int framesBeforeAnswer;
        std::string error;
        std::string init;
    };
    // NoFill still initializes and uses up the latency before it fails. Off reports that it is not
    // ready and fails with no frame run at all.
    for (const Case& c : {Case{vt::AdFill::NoFill, 18, "no fill", "init:ready"},
                          Case{vt::AdFill::Off, 0, "ads off", "init:not ready"}}) {
        SCOPED_TRACE(c.error);
        rec.Clear();
        MakeNetwork({.fill = c.fill});
        ads->Initialize([this](const vt::AdInitStatus& s) { rec.Add(s.ready ? "init:ready" : "init:not ready"); });
        ads->LoadBanner("unit-b", vt::BannerPosition::Bottom, RecordLoad(rec, "banner"));
        ads->LoadInterstitial("unit-i", RecordLoad(rec, "interstitial"));
        ads->LoadRewarded("unit-r", RecordLoad(rec, "rewarded"));
        ads->LoadAppOpen("unit-a", RecordLoad(rec, "appopen"));
        // The guard keeps the Off case free of ticks. Without it, Step(-1) would do nothing but
        // Step(1) would still tick once, and the test could no longer show that the answer needs
        // no tick.
        if (c.framesBeforeAnswer > 0) {
            Step(c.framesBeforeAnswer - 1);
            EXPECT_EQ(Settled(), Events{});
            Step(1);
        }
        const std::string f = ":fail:" + c.error;
        // The four loads share one due time, so this also checks that answers keep the order of
        // the calls across formats.
        EXPECT_EQ(Settled(), (Events{c.init, "banner" + f, "interstitial" + f, "rewarded" + f, "appopen" + f}));
        EXPECT_FALSE(ads->isBannerShown());
        EXPECT_FALSE(ads->IsInterstitialLoaded());
        EXPECT_FALSE(ads->IsRewardedLoaded());
        EXPECT_FALSE(ads->IsAppOpenLoaded());

        rec.Clear();
        // Nothing is loaded in either case, so the show fails without a further step. The reason
        // differs: Off names the switched-off ads, NoFill the missing ad.
        ads->ShowRewarded(RecordShow(rec));
        EXPECT_EQ(Settled(), Events{"failed:" + std::string(c.fill == vt::AdFill::Off ? "ads off" : "ad not loaded")});
    }
}

TEST_F(ServicesAds, HeadlessRewardedVideoEarnsThenClosesWhenTheCountdownEnds) {
    MakeNetwork({}); // shown for 2 s = 120 frames, closes by itself
    // An empty callback is accepted. The load still runs, and its result is read through
    // IsRewardedLoaded instead.
    ads->LoadRewarded("unit-r", {});
    Step(18);
    ASSERT_TRUE(ads->IsRewardedLoaded());

    ads->ShowRewarded(RecordShow(rec));
    // Opening is reported by the show call itself, with no Tick in between. The reward and the
    // close depend on the countdown.
    EXPECT_EQ(Settled(), (Events{"opened", "impression"}));
    EXPECT_FALSE(ads->IsRewardedLoaded()) << "a shown ad is used up";
    auto overlay = ads->currentOverlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->format, vt::AdFormat::Rewarded);
    // No frame has run since the show, so the full 2 s are left.
    EXPECT_NEAR(overlay->secondsLeft, 2.0, 1e-9);

    Step(119);
    EXPECT_EQ(Settled(), (Events{"opened", "impression"}));
    ASSERT_TRUE(ads->currentOverlay());
    // 2 s less 119 frames leaves 1/60 s. The tolerance is wider than in the check before the
    // countdown because 119 additions of a frame's length gather rounding error.
    EXPECT_NEAR(ads->currentOverlay()->secondsLeft, 1.0 / 60, 1e-6);

    Step(1);
    // The reward has to come before the close, so that a game which acts on the close already
    // knows whether the player earned it.
    EXPECT_EQ(Settled(), (Events{"opened", "impression", "reward:1:reward", "closed"}));
    EXPECT_FALSE(ads->currentOverlay());
    EXPECT_TRUE(rec.AllOn(ads->callbackThreadId()));
}

TEST_F(ServicesAds, InTheWindowThePlayerClosesTheAdAndAnEarlyCloseForfeitsTheReward) {
    MakeNetwork({.closesByItself = false});
    ads->LoadRewarded("unit-r", {});
    ads->LoadInterstitial("unit-i", {});
    Step(18);

    ads->ShowInterstitial(Plain(RecordShow(rec)));
    // 300 frames are 5 s, well past the 2 s countdown. That shows the ad does not close by itself,
    // and that secondsLeft stops at 0 instead of going down to -3.
    Step(300);
    EXPECT_EQ(Settled(), (Events{"opened", "impression"})) << "stays open until closed";
    ASSERT_TRUE(ads->currentOverlay());
    EXPECT_TRUE(ads->currentOverlay()->canClose);
    EXPECT_EQ(ads->currentOverlay()->secondsLeft, 0.0);
    EXPECT_TRUE(ads->CloseCurrentAd());
    EXPECT_EQ(Settled(), (Events{"opened", "impression", "closed"}));
    // The result tells whether an ad was open to be closed. A second call finds none, returns
    // false and reports no second "closed".
    EXPECT_FALSE(ads->CloseCurrentAd());

    rec.Clear();
    // The rewarded ad was loaded before the interstitial was shown and is still there: showing and
    // closing one format leaves the other's ad in place.
    ads->ShowRewarded(RecordShow(rec));
    // 30 frames are 0.5 s, so 1.5 s of the countdown remain when the ad is closed.
    Step(30);
    ASSERT_TRUE(ads->currentOverlay());
    EXPECT_FALSE(ads->currentOverlay()->canClose);
    // canClose being false does not block the call. It describes the state of the countdown for
    // whoever draws the overlay, and closing at this point gives up the reward.
    EXPECT_TRUE(ads->CloseCurrentAd());
    Step(200); // the countdown of the closed ad must not pay out later
    EXPECT_EQ(Settled(), (Events{"opened", "impression", "closed"}));
}

TEST_F(ServicesAds, ShowingWhileAnotherAdIsOpenFailsAndLeavesTheSecondAdLoaded) {
    MakeNetwork({});
    ads->LoadAppOpen("unit-a", {});
    ads->LoadInterstitial("unit-i", {});
    Step(18);
    ads->ShowAppOpen(Plain(RecordShow(rec)));
    // Just this one callback is set, with its own wording, so a refusal of the interstitial cannot
    // be mistaken for an event of the app-open ad recorded through the same recorder.
    ads->ShowInterstitial({.onFailedToShow = [this](const std::string& e) { rec.Add("interstitial failed:" + e); }});
    EXPECT_EQ(Settled(), (Events{"opened", "impression", "interstitial failed:another ad is showing"}));
    EXPECT_TRUE(ads->IsInterstitialLoaded());
    // 120 frames end the app-open ad's 2 s. The refused interstitial must neither have cut it
    // short nor be opened in its place afterwards.
    Step(120);
    EXPECT_EQ(Settled(), (Events{"opened", "impression", "interstitial failed:another ad is showing", "closed"}));
}

TEST_F(ServicesAds, ANewLoadOrADestroyDropsTheLoadInFlight) {
    MakeNetwork({});
    ads->LoadInterstitial("unit-i", RecordLoad(rec, "first"));
    Step(10);
    // At frame 10 the slot is loaded again, so its answer moves from frame 18 to frame 28. The
    // rewarded load starts here too and is also due at frame 28.
    ads->LoadInterstitial("unit-i", RecordLoad(rec, "second"));
    ads->LoadRewarded("unit-r", RecordLoad(rec, "rewarded"));
    // This reaches frame 18, where the first load would have answered.
    Step(8);
    EXPECT_EQ(Settled(), Events{}) << "the replaced load never reports";
    EXPECT_FALSE(ads->IsInterstitialLoaded());
    ads->DestroyInterstitial(); // no effect on the rewarded load
    // This reaches frame 28, where both remaining loads would be due. Just the rewarded one
    // answers, since the interstitial was destroyed while still loading.
    Step(10);
    EXPECT_EQ(Settled(), Events{"rewarded:ok"});
    EXPECT_FALSE(ads->IsInterstitialLoaded());
}

TEST_F(ServicesAds, ABannerHiddenBeforeItLoadsStaysHiddenUntilShown) {
    MakeNetwork({});
    ads->LoadBanner("unit-b", vt::BannerPosition::Bottom);
    // The hide arrives while the load is in flight and has to be remembered. If it acted on a
    // loaded banner alone, the banner would appear at frame 18 against the game's wish.
    ads->HideBanner();
    Step(18);
    EXPECT_FALSE(ads->isBannerShown());
    // The load has finished in the meantime, so showing takes effect at once, with no new load and
    // no step.
    ads->ShowBanner();
    EXPECT_TRUE(ads->isBannerShown());
    EXPECT_EQ(ads->bannerPosition(), vt::BannerPosition::Bottom);
    ads->DestroyBanner();
    EXPECT_FALSE(ads->isBannerShown());
    ads->ShowBanner();
    EXPECT_FALSE(ads->isBannerShown()) << "nothing to show after destroy";
}

TEST_F(ServicesAds, ParseAdFillAcceptsTheThreeFlagValuesOnly) {
    EXPECT_EQ(vt::ParseAdFill("fill"), vt::AdFill::Fill);
    EXPECT_EQ(vt::ParseAdFill("nofill"), vt::AdFill::NoFill);
    EXPECT_EQ(vt::ParseAdFill("off"), vt::AdFill::Off);
    // The match is exact: "Fill" fails on its case and "fill " on the trailing space. A value that
    // is not known gives no result rather than a default, so the caller can refuse the flag.
    for (const char* bad : {"", "Fill", "no-fill", "on", "fill "})
        EXPECT_FALSE(vt::ParseAdFill(bad)) << bad;
}

// --- the worker thread and the timers ---

TEST(ServicesCallbackThread, RunsInOrderOffTheCallerThreadAndSurvivesAThrowingCallback) {
    vt::LogCapture log;
    Recorder rec;
    // Declared last and so destroyed first, while the log capture and the recorder that its
    // callbacks use still exist.
    vt::CallbackThread worker("test callbacks");
    worker.Post([&] { rec.Add("1"); });
    // An exception that leaves a thread's function ends the process through std::terminate, so the
    // worker has to catch it. That "2" is recorded afterwards shows that its loop went on.
    worker.Post([] { throw std::runtime_error("boom"); });
    worker.Post([&] { rec.Add("2"); });
    ASSERT_TRUE(worker.WaitIdle(kWait));
    EXPECT_EQ(rec.Events(), (Events{"1", "2"}));
    EXPECT_TRUE(rec.AllOn(worker.id()));
    EXPECT_NE(worker.id(), std::this_thread::get_id());
    EXPECT_TRUE(log.Contains("error: test callbacks: a callback threw: boom"));
}

TEST(ServicesCallbackThread, CanBeDestroyedFromItsOwnCallback) {
    auto worker = std::make_unique<vt::CallbackThread>("test callbacks");
    std::promise<void> done;
    worker->Post([&] {
        // The destructor runs on the very thread it would normally wait for, and a thread that
        // joins itself fails or hangs. The closure has to outlive the worker object as well,
        // because the next statement still uses its captures.
        worker.reset();
        done.set_value();
    });
    // The promise is set after reset() returns, so a ready future proves that the destruction came
    // to an end. The bounded wait turns a hang into a failed check.
    EXPECT_EQ(done.get_future().wait_for(kWait), std::future_status::ready);
}

TEST(ServicesDelayedActions, RunsDueActionsEarliestFirstAndChainsZeroDelaysInOneTick) {
    double now = 0.0;
    // The clock is a function that reads the local variable, so the test moves time by assigning
    // to now, with no waiting.
    vt::DelayedActions timers([&] { return now; });
    std::vector<int> order;
    // Added first but due later than the next one, so the order of adding alone cannot give the
    // expected result. It shares its due time with the action that pushes 3, and between those two
    // the order of adding decides.
    timers.After(0.5, [&] { order.push_back(2); });
    timers.After(0.2, [&] {
        order.push_back(1);
        // Adds to the timers while Tick is running an action, so Tick must cope with its list
        // changing under it.
        timers.After(0.0, [&] { order.push_back(11); });
    });
    timers.After(0.5, [&] { order.push_back(3); });
    // The earliest action is due at 0.2, so this Tick must run nothing.
    now = 0.1;
    timers.Tick();
    EXPECT_TRUE(order.empty());
    now = 1.0;
    timers.Tick();
    // The chained action is due at the Tick's time, after the ones due at 0.5, but still
    // within this Tick.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 11}));
    EXPECT_EQ(timers.pending(), 0u);
}

// --- services SDK ---

const std::map<std::string, vt::RemoteValue> kDefaults = {
    {"config_test_string", std::string("default local string")},
    {"config_test_int", std::int64_t{1}},
    {"config_test_float", 1.0},
    {"config_test_bool", false},
};

class ServicesRemoteConfig : public EngineFixture {
protected:
    // With no latency a fetch answers without any Tick, which FetchAndActivate below relies on.
    // The one test that needs a delay makes the SDK again.
    ServicesRemoteConfig() { MakeSdk(0.0); }
    void MakeSdk(double latency) {
        // The old SDK goes first so that two of them never use the same data directory at once.
        sdk.reset();
        sdk =
            std::make_unique<vt::LocalServicesSdk>(vt::LocalServicesOptions{.dataDir = dir.Path(), .latency = latency});
        sdk->SetDefaults(kDefaults);
    }
    // The path comes from the SDK, so one must exist. Tests may rewrite the file between fetches,
    // as each fetch reads it anew.
    void WriteRemote(const std::string& text) { WriteBytes(sdk->remoteConfigFile(), text); }
    // Runs FetchAndActivate to its end and returns ok.
    bool FetchAndActivate() {
        // The recorder is local and the callback refers to it, so the wait below must finish
        // before this function returns.
        Recorder rec;
        sdk->FetchAndActivate([&](bool ok) { rec.Add(ok ? "ok" : "failed"); });
        EXPECT_TRUE(sdk->WaitForCallbacks(kWait));
        auto events = rec.Events();
        // Tells a missing or doubled answer apart from an honest "failed", both of which would
        // otherwise just come back as false.
        EXPECT_EQ(events.size(), 1u);
        return events == Events{"ok"};
    }
    void ExpectDefaults() {
        EXPECT_EQ(sdk->GetString("config_test_string"), "default local string");
        EXPECT_EQ(sdk->GetLong("config_test_int"), 1);
        EXPECT_EQ(sdk->GetDouble("config_test_float"), 1.0);
        EXPECT_FALSE(sdk->GetBool("config_test_bool"));
    }

    // Declared before sdk for both ends of the fixture: the directory exists when the constructor
    // body makes the SDK, and it is removed after the SDK is gone.
    ScopedTempDir dir{"vt_svc"};
    std::unique_ptr<vt::LocalServicesSdk> sdk;
};

TEST_F(ServicesRemoteConfig, DefaultsAnswerBeforeAnyFetchAndUnknownKeysAreEmpty) {
    ExpectDefaults();
    EXPECT_EQ(sdk->GetDouble("config_test_int"), 1.0) << "an integer default reads as a number too";
    EXPECT_EQ(sdk->GetString("config_test_int"), "1");
    // This key has no default, so the type's zero value comes back instead of an error.
    EXPECT_EQ(sdk->GetLong("TimeShowAdsGameOver"), 0);
    EXPECT_EQ(sdk->GetString("nothing"), "");
    EXPECT_FALSE(sdk->GetBool("nothing"));
    EXPECT_EQ(sdk->lastFetchInfo().status, vt::LastFetchStatus::NoFetchYet);
}

TEST_F(ServicesRemoteConfig, FileValuesReplaceDefaultsOnceActivatedAfterTheLatency) {
    MakeSdk(0.3);
    // 4294967297 is 2^32 + 1. If the value passed through 32 bits anywhere it would read as 1,
    // which the last check of this test would catch.
    WriteRemote(R"({"config_test_string":"from file","config_test_int":7,"config_test_bool":true,
                    "TimeShowAdsGameOver":4294967297})");
    Recorder rec;
    sdk->Fetch(0s, [&](vt::FetchOutcome o) { rec.Add(std::string(vt::FetchOutcomeName(o))); });
    // The status changes as soon as the fetch is asked for, before any tick.
    EXPECT_EQ(sdk->lastFetchInfo().status, vt::LastFetchStatus::Pending);
    Frames(17);
    // One Tick after 17 frames is enough: the SDK looks at the engine's time and does not count
    // its own ticks. About 0.283 s have passed, so the fetch is not due yet.
    sdk->Tick();
    ASSERT_TRUE(sdk->WaitForCallbacks(kWait));
    EXPECT_EQ(rec.Events(), Events{});
    Frames(1);
    sdk->Tick();
    ASSERT_TRUE(sdk->WaitForCallbacks(kWait));
    EXPECT_EQ(rec.Events(), Events{"Completed"});
    EXPECT_TRUE(rec.AllOn(sdk->callbackThreadId()));
    const auto info = sdk->lastFetchInfo();
    EXPECT_EQ(info.status, vt::LastFetchStatus::Success);
    // The fetch time is real calendar time, unlike the latency, which runs on engine time. The
    // minute leaves room for a slow machine.
    EXPECT_LE(std::chrono::system_clock::now() - info.fetchTime, std::chrono::minutes(1));

    ExpectDefaults(); // fetched, not yet active
    EXPECT_TRUE(sdk->Activate());
    EXPECT_FALSE(sdk->Activate()) << "nothing new the second time";
    EXPECT_EQ(sdk->GetString("config_test_string"), "from file");
    EXPECT_EQ(sdk->GetLong("config_test_int"), 7);
    EXPECT_TRUE(sdk->GetBool("config_test_bool"));
    EXPECT_EQ(sdk->GetDouble("config_test_float"), 1.0) << "not in the file: the default";
    EXPECT_EQ(sdk->GetLong("TimeShowAdsGameOver"), 4294967297LL);
}

TEST_F(ServicesRemoteConfig, AMissingFileFailsTheFetchAndKeepsDefaults) {
    vt::LogCapture log;
    EXPECT_FALSE(FetchAndActivate());
    EXPECT_FALSE(log.Contains("error:")) << "a fresh install has no remote file: not an error";
    ExpectDefaults();
    const auto info = sdk->lastFetchInfo();
    EXPECT_EQ(info.status, vt::LastFetchStatus::Failure);
    EXPECT_EQ(info.failureReason, vt::FetchFailureReason::Error);
}

TEST_F(ServicesRemoteConfig, AFileThatIsNotAnObjectIsLoggedAndTheValuesInUseStay) {
    WriteRemote(R"({"config_test_int": 5})");
    // Puts a value other than the default into use first. Later a 5 can be told apart both from a
    // fallback to the default 1 and from the 6 in the broken text.
    ASSERT_TRUE(FetchAndActivate());
    // Besides text cut short, this covers valid JSON whose top level is not an object, and bytes
    // that are not UTF-8. The file as a whole is refused, so no value from it is taken over.
    for (const char* bad : {"{\"config_test_int\": 6", "[1, 2]", "\"text\"", "", "\xff\xfe{}"}) {
        SCOPED_TRACE(bad);
        vt::LogCapture log;
        WriteRemote(bad);
        EXPECT_FALSE(FetchAndActivate());
        EXPECT_TRUE(log.Contains("error: remote config: ")) << log.Text();
        EXPECT_EQ(sdk->GetLong("config_test_int"), 5) << "the earlier fetch stays active";
        EXPECT_EQ(sdk->GetString("config_test_string"), "default local string");
    }
}

TEST_F(ServicesRemoteConfig, AValueThatDoesNotReadAsTheAskedTypeFallsBackToTheDefault) {
    WriteRemote(R"({"config_test_int":"abc","config_test_float":{"a":1},"config_test_bool":"maybe",
                    "config_test_string":null,"n":"42","big":18446744073709551615,"half":2.5,"flag":"Yes"})");
    vt::LogCapture log;
    // The fetch succeeds although several values have the wrong type: the type is checked when a
    // value is read, since one key may be asked for as different types.
    ASSERT_TRUE(FetchAndActivate());
    ExpectDefaults();
    EXPECT_EQ(sdk->GetLong("n"), 42) << "an integer written as text";
    // 18446744073709551615 is 2^64 - 1, above the largest signed 64-bit number. It has no default,
    // so the answer is 0 rather than a wrapped -1.
    EXPECT_EQ(sdk->GetLong("big"), 0) << "beyond 64 bits";
    // 2.5 is not cut down to 2. As a whole number it counts as unreadable, while the same key
    // reads well as a double in the next check.
    EXPECT_EQ(sdk->GetLong("half"), 0);
    EXPECT_EQ(sdk->GetDouble("half"), 2.5);
    EXPECT_TRUE(sdk->GetBool("flag"));
    // The messages come from the reads above and not from the fetch, so this loop has to follow
    // them.
    for (const char* key : {"config_test_int", "config_test_float", "config_test_bool", "config_test_string", "big"})
        EXPECT_TRUE(log.Contains(std::string("remote value of \"") + key + "\"")) << key << "\n" << log.Text();

    log.Clear();
    (void)sdk->GetLong("config_test_int");
    EXPECT_EQ(log.Text(), "") << "each bad value is reported once";
}

TEST(ServicesSdkCore, DependencyCheckAndMessagingAnswerOnTheCallbackThread) {
    ScopedTempDir dir{"vt_svc"};
    // The status changes the first event and nothing else: token and message arrive even when the
    // dependencies are reported as unavailable.
    for (auto status : {vt::DependencyStatus::Available, vt::DependencyStatus::Unavailable}) {
        vt::LocalServicesSdk sdk({.dataDir = dir.Path(), .latency = 0.0, .dependencies = status});
        Recorder rec;
        sdk.CheckAndFixDependencies([&](vt::DependencyStatus s) { rec.Add(std::string(vt::DependencyStatusName(s))); });
        // No call in the test asks for a token. The handler is given one unprompted, and it
        // arrives ahead of the message.
        sdk.AddTokenReceivedHandler([&](const std::string& token) { rec.Add("token:" + token); });
        sdk.AddMessageReceivedHandler([&](const vt::RemoteMessage& m) { rec.Add("message from " + m.from); });
        sdk.SubscribeTopic("news");
        sdk.DeliverMessage({.from = "/topics/news"});
        ASSERT_TRUE(sdk.WaitForCallbacks(kWait));
        EXPECT_EQ(rec.Events(), (Events{std::string(vt::DependencyStatusName(status)), "token:local-registration-token",
                                        "message from /topics/news"}));
        EXPECT_TRUE(rec.AllOn(sdk.callbackThreadId()));
        EXPECT_NE(sdk.callbackThreadId(), std::this_thread::get_id());
        EXPECT_EQ(sdk.subscribedTopics(), std::set<std::string>{"news"});
    }
}

TEST(ServicesAnalytics, EventsAreAppendedAsOneValidJsonObjectPerLine) {
    ScopedTempDir dir{"vt_svc"};
    const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    {
        // The inner scope destroys the SDK before the file is read, so the checks do not depend on
        // when its lines reach the disk.
        vt::LocalServicesSdk sdk({.dataDir = dir.Path()});
        sdk.LogEvent(vt::ServicesSdk::kLoginEvent);
        sdk.LogEvent("Win_Level_3");
        // Quotes, the backslash and above all the newline must be escaped. A raw newline would
        // split this event over two lines, and neither would parse by itself.
        sdk.LogEvent("we\"ird\\name\n\t", {{"level", std::int64_t{5}}, {"mode", std::string("pvp \"x\"")}, {"r", 0.5}});
        // The space after \xff matters to the compiler as well: a hex escape takes in as many hex
        // digits as follow it.
        sdk.LogEvent("bad\xff utf8");
        vt::LogCapture log;
        sdk.LogEvent("");
        EXPECT_TRUE(log.Contains("error: analytics: an event without a name was dropped"));
        sdk.SetUserProperty("favourite", "archer");
    }
    const double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();

    std::istringstream in(ReadBytes(dir.Path() / "analytics.jsonl"));
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
        // With exceptions turned off, a bad line gives a discarded value, so the failed check can
        // print the line that caused it.
        json j = json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        lines.push_back(j);
    }
    // Four named events and one user property. The event without a name leaves no line behind.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["event"], "login");
    // An event logged without parameters still carries an empty object, so readers of the file
    // need not handle a missing key.
    EXPECT_EQ(lines[0]["params"], json::object());
    EXPECT_EQ(lines[1]["event"], "Win_Level_3");
    EXPECT_EQ(lines[2]["event"], "we\"ird\\name\n\t");
    EXPECT_EQ(lines[2]["params"], (json{{"level", 5}, {"mode", "pvp \"x\""}, {"r", 0.5}}));
    EXPECT_EQ(lines[3]["event"], "bad\xEF\xBF\xBD utf8") << "a byte that is not UTF-8 becomes U+FFFD";
    // The time is copied from the line itself, which makes this an exact check of the keys and the
    // other values. The loop below checks the time.
    EXPECT_EQ(lines[4], (json{{"user_property", "favourite"}, {"value", "archer"}, {"t", lines[4]["t"]}}));
    for (const json& j : lines) {
        ASSERT_TRUE(j["t"].is_number());
        // One second of slack on either side allows for rounding of the stored time and small
        // clock adjustments.
        EXPECT_GE(j["t"].get<double>(), before - 1);
        EXPECT_LE(j["t"].get<double>(), after + 1);
    }
}

TEST(ServicesAnalytics, AnUnwritableDataDirectoryIsAnErrorNotACrash) {
    ScopedTempDir dir{"vt_svc"};
    // A plain file where a parent directory is needed makes creating the path fail for any user.
    // Permission bits would not stop a test run as root.
    WriteBytes(dir.Path() / "file", "x");
    vt::LogCapture log;
    vt::LocalServicesSdk sdk({.dataDir = dir.Path() / "file" / "sub"});
    sdk.LogEvent("login");
    sdk.LogEvent("login");
    EXPECT_TRUE(log.Contains("error: analytics: cannot write "));
    // The first and the last match are the same one, so the text occurs once although two events
    // failed. The check before it is needed, because with no match at all both searches would be
    // equal too.
    EXPECT_EQ(log.Text().find("cannot write"), log.Text().rfind("cannot write")) << "reported once";
}

// --- notifications ---

const vt::NotificationChannel kChannel{.id = "channel_id",
                                       .name = "Default Channel",
                                       .importance = vt::NotificationImportance::High,
                                       .description = "Generic notifications"};

vt::Notification Note(std::chrono::system_clock::time_point at) {
    // Just the time varies between notes. The quotes in the text make sure that it is escaped when
    // saved and restored when loaded.
    return {.title = "Vantorel!",
            .text = "text \"quoted\"",
            .smallIcon = "icon_small",
            .largeIcon = "icon_large",
            .fireTime = at};
}

TEST(ServicesNotifications, ScheduledOnesSurviveARestartAndCancelRemovesThem) {
    ScopedTempDir dir{"vt_svc"};
    // A fixed instant keeps the test independent of the real clock. The odd 123 ms would be lost
    // if times were saved in whole seconds, and the check of fireTime after the restart would
    // fail.
    const auto t0 = std::chrono::system_clock::time_point(std::chrono::hours(480000)) + 123ms;
    auto now = t0;
    // Reads now by reference, so assigning to it later moves the time for the scheduler already in
    // use.
    const auto clock = [&] { return now; };
    {
        vt::LocalNotificationScheduler s(dir.Path(), clock);
        s.RegisterChannel(kChannel);
        EXPECT_EQ(s.Schedule("channel_id", Note(t0 + 4h)), 1);
        EXPECT_EQ(s.Schedule("channel_id", Note(t0 + 4h + 10min)), 2);
    }
    // Saving must not leave its temporary file beside the finished one.
    EXPECT_FALSE(fs::exists(dir.Path() / "notifications.json.tmp"));

    // A second scheduler on the same directory plays the restarted program. It has nothing but the
    // file to go by.
    vt::LocalNotificationScheduler s(dir.Path(), clock);
    const auto list = s.Scheduled();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[0].channelId, "channel_id");
    EXPECT_EQ(list[0].notification.title, "Vantorel!");
    EXPECT_EQ(list[0].notification.text, "text \"quoted\"");
    EXPECT_EQ(list[0].notification.largeIcon, "icon_large");
    EXPECT_EQ(list[0].notification.fireTime, t0 + 4h);
    EXPECT_EQ(list[1].notification.fireTime - list[0].notification.fireTime, 10min);
    ASSERT_EQ(s.Channels().size(), 1u);
    EXPECT_EQ(s.Channels()[0].importance, vt::NotificationImportance::High);
    EXPECT_EQ(s.Channels()[0].description, "Generic notifications");
    // The next id is saved along with the list. Starting again from 1 would give two notifications
    // the same id.
    EXPECT_EQ(s.Schedule("channel_id", Note(t0 + 5h)), 3) << "ids are not reused after a restart";

    // Registering the same channel again or clearing an empty list writes nothing.
    const auto before = fs::last_write_time(dir.Path() / "notifications.json");
    // Moves the file's time back an hour so that any write shows. Two writes in quick succession
    // could get the same time on a file system with coarse timestamps.
    fs::last_write_time(dir.Path() / "notifications.json", before - 1h);
    s.RegisterChannel(kChannel);
    EXPECT_EQ(fs::last_write_time(dir.Path() / "notifications.json"), before - 1h);
    auto renamed = kChannel;
    renamed.name = "Another name";
    s.RegisterChannel(renamed);
    EXPECT_NE(fs::last_write_time(dir.Path() / "notifications.json"), before - 1h) << "a changed channel is saved";
    // The id is unchanged, so the new channel takes the place of the old one in the list, and a
    // fresh scheduler reads it back from the file.
    EXPECT_EQ(vt::LocalNotificationScheduler(dir.Path(), clock).Channels().at(0).name, "Another name");

    now = t0 + 4h + 5min; // the first one has been shown
    // Three are scheduled, for 4 h, 4 h 10 min and 5 h after t0. At 4 h 5 min the first is due and
    // counts as displayed, so ids 2 and 3 remain.
    s.CancelAllDisplayed();
    ASSERT_EQ(s.Scheduled().size(), 2u);
    EXPECT_EQ(s.Scheduled()[0].id, 2);
    s.CancelAll();
    EXPECT_TRUE(s.Scheduled().empty());
    // Reads the file again to show that the cancelling was saved, and not merely applied in
    // memory.
    EXPECT_TRUE(vt::LocalNotificationScheduler(dir.Path(), clock).Scheduled().empty());
    const auto cleared = fs::last_write_time(dir.Path() / "notifications.json") - 1h;
    fs::last_write_time(dir.Path() / "notifications.json", cleared);
    s.CancelAll();
    EXPECT_EQ(fs::last_write_time(dir.Path() / "notifications.json"), cleared);
}

TEST(ServicesNotifications, AnUnregisteredChannelDropsTheNotification) {
    ScopedTempDir dir{"vt_svc"};
    vt::LogCapture log;
    vt::LocalNotificationScheduler s(dir.Path());
    // The caller learns of the refusal from the returned kNoId. The list stays empty, so nothing
    // is kept for a channel that might be registered later.
    EXPECT_EQ(s.Schedule("nope", Note(std::chrono::system_clock::now())), vt::NotificationScheduler::kNoId);
    EXPECT_TRUE(s.Scheduled().empty());
    EXPECT_TRUE(log.Contains("error: notifications: channel \"nope\" is not registered"));
}

TEST(ServicesNotifications, ACorruptFileIsKeptAsBadBeforeStartingEmpty) {
    // The base for the broken variants below. The time is 5 so that the text "5}" occurs once and
    // can be replaced to try other times.
    const std::string valid = R"({"version":1,"nextId":2,"channels":[],"notifications":[{"id":1,"channel":"c",)"
                              R"("title":"t","text":"x","smallIcon":"s","largeIcon":"l","fireTimeMs":5}]})";
    // Makes sure that the base itself parses, so that a variant is refused for its one edit and
    // not for a slip in this text.
    ASSERT_FALSE(json::parse(valid).is_discarded());
    // After unparsable text, a wrong top-level type and missing keys come single edits: no title,
    // an id given as text, a fractional time. On a clock with 64-bit nanoseconds the limit is
    // 9223372036854 ms, so 9300000000000000 fits the integer but not the clock.
    const std::vector<std::string> corrupt = {
        "{broken",
        "[]",
        R"({"nextId":2,"channels":[]})",
        std::string(valid).replace(valid.find(R"("title":"t",)"), 12, ""),
        std::string(valid).replace(valid.find(R"("id":1)"), 6, R"("id":"1")"),
        std::string(valid).replace(valid.find("5}"), 1, "5.5"),
        // Times the clock cannot hold: milliseconds that overflow once made nanoseconds,
        // beyond the signed range, and before 1970.
        std::string(valid).replace(valid.find("5}"), 1, "9223372036854775807"),
        std::string(valid).replace(valid.find("5}"), 1, "18446744073709551615"),
        std::string(valid).replace(valid.find("5}"), 1, "9300000000000000"),
        std::string(valid).replace(valid.find("5}"), 1, "-9223372036854775808"),
        std::string(valid).replace(valid.find("5}"), 1, "-1"),
    };
    for (const std::string& bytes : corrupt) {
        SCOPED_TRACE(bytes);
        // A new directory for each variant, so that the kept copy gets the plain ".bad" name each
        // time.
        ScopedTempDir dir{"vt_svc"};
        const fs::path file = dir.Path() / "notifications.json";
        WriteBytes(file, bytes);
        vt::LogCapture log;
        vt::LocalNotificationScheduler s(dir.Path());
        EXPECT_TRUE(s.Scheduled().empty());
        EXPECT_TRUE(log.Contains("is corrupt")) << log.Text();
        // The copy must match byte for byte, so that whatever the broken file held can still be
        // recovered by hand.
        EXPECT_EQ(ReadBytes(dir.Path() / "notifications.json.bad"), bytes);
        EXPECT_TRUE(vt::LocalNotificationScheduler(dir.Path()).Scheduled().empty()) << "replaced by a valid empty list";
    }

    // A second corrupt file does not overwrite the first one kept.
    ScopedTempDir dir{"vt_svc"};
    vt::LogCapture log;
    WriteBytes(dir.Path() / "notifications.json", "first");
    { vt::LocalNotificationScheduler s(dir.Path()); }
    // The directory now holds a ".bad" file from the first round, so this one has to be given a
    // numbered name.
    WriteBytes(dir.Path() / "notifications.json", "second");
    { vt::LocalNotificationScheduler s(dir.Path()); }
    EXPECT_EQ(ReadBytes(dir.Path() / "notifications.json.bad"), "first");
    EXPECT_EQ(ReadBytes(dir.Path() / "notifications.json.bad.2"), "second");

    // And the valid file reads back.
    ScopedTempDir ok;
    WriteBytes(ok.Path() / "notifications.json", valid);
    vt::LocalNotificationScheduler s(ok.Path());
    // The notification names channel "c" while the channel list is empty. Loading accepts that,
    // although Schedule would refuse it.
    ASSERT_EQ(s.Scheduled().size(), 1u);
    EXPECT_EQ(s.Scheduled()[0].notification.fireTime, std::chrono::system_clock::time_point(5ms));
    // A file that reads well must not be set aside.
    EXPECT_FALSE(fs::exists(ok.Path() / "notifications.json.bad"));
}

// --- reachability ---

TEST(ServicesReachability, OfflineAndForcedAnswersWin) {
    vt::LocalReachability offline(true);
    EXPECT_EQ(offline.internetReachability(), vt::InternetReachability::NotReachable);
    // A forced answer outranks the offline flag, and forcing nullopt below lifts it again, so the
    // flag decides once more.
    offline.Force(vt::InternetReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(offline.internetReachability(), vt::InternetReachability::ViaCarrierDataNetwork);
    offline.Force(std::nullopt);
    EXPECT_EQ(offline.internetReachability(), vt::InternetReachability::NotReachable);

    vt::LocalReachability online(false);
    // Just the forced answer is checked here. Unforced, the result would depend on the network
    // interfaces of the machine that runs the test.
    online.Force(vt::InternetReachability::NotReachable);
    EXPECT_EQ(online.internetReachability(), vt::InternetReachability::NotReachable);
}

TEST(ServicesReachability, OnlyAnUpRunningNonLoopbackIpInterfaceCounts) {
    // The addresses are zero apart from their family, which is enough to tell an IP interface from
    // another kind.
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    sockaddr other{};
    other.sa_family = AF_UNIX;
    auto* a4 = reinterpret_cast<sockaddr*>(&v4);
    auto* a6 = reinterpret_cast<sockaddr*>(&v6);
    constexpr unsigned kUp = IFF_UP | IFF_RUNNING;
    struct Case {
        const char* what;
        unsigned flags;
        sockaddr* addr;
        vt::InternetReachability expected;
    };
    using R = vt::InternetReachability;
    // The refused cases each break one condition, so a dropped check shows up under its own name.
    // The null address matters because getifaddrs may report an interface without one.
    for (const Case& c :
         {Case{"loopback", kUp | IFF_LOOPBACK, a4, R::NotReachable},
          Case{"up, not running", IFF_UP, a4, R::NotReachable},
          Case{"running, not up", IFF_RUNNING, a4, R::NotReachable}, Case{"no address", kUp, nullptr, R::NotReachable},
          Case{"not an IP address", kUp, &other, R::NotReachable}, Case{"IPv4", kUp, a4, R::ViaLocalAreaNetwork},
          Case{"IPv6", kUp, a6, R::ViaLocalAreaNetwork}}) {
        // The interface under test comes after a loopback one, as in a real list.
        ifaddrs iface{};
        iface.ifa_flags = c.flags;
        iface.ifa_addr = c.addr;
        ifaddrs lo{};
        lo.ifa_flags = kUp | IFF_LOOPBACK;
        lo.ifa_addr = a4;
        // Puts the loopback entry at the head and the tested one behind it. A search that stopped
        // at the first entry would answer NotReachable for the IPv4 and IPv6 cases too.
        lo.ifa_next = &iface;
        EXPECT_EQ(vt::LocalReachability::FromInterfaces(&lo), c.expected) << c.what;
    }
    // An empty list is a null pointer and has to count as having no network.
    EXPECT_EQ(vt::LocalReachability::FromInterfaces(nullptr), R::NotReachable);
}

// --- the bundle ---

class ServicesFactory : public EngineFixture {};

TEST_F(ServicesFactory, WiresTheFlagsAndInstantServicesAnswerWithoutTicks) {
    ScopedTempDir dir{"vt_svc"};
    {
        auto s =
            vt::MakeLocalServices(dir.Path(), vt::AdFill::NoFill, /*offline=*/true, /*adsCloseByThemselves=*/false);
        ASSERT_TRUE(s.ads && s.sdk && s.notifications && s.reachability);
        // simulatedAds is a plain pointer to the object that s.ads owns, giving access to calls
        // the general interface lacks. It must not be used once s.ads is gone.
        ASSERT_EQ(s.simulatedAds, s.ads.get());
        EXPECT_EQ(s.simulatedAds->options().fill, vt::AdFill::NoFill);
        EXPECT_FALSE(s.simulatedAds->options().closesByItself);
        EXPECT_EQ(s.reachability->internetReachability(), vt::InternetReachability::NotReachable);
        s.notifications->RegisterChannel(kChannel);
        // Registering a channel saves at once, which shows that the scheduler was given the data
        // directory.
        EXPECT_TRUE(fs::exists(dir.Path() / "notifications.json"));
    }

    vt::LogCapture log;
    auto s = vt::MakeInstantServices(dir.Path());
    // Two recorders, because the ad network and the SDK report independently and are waited for
    // separately. In a shared list the order between them would not be fixed.
    Recorder adEvents;
    Recorder fetchEvents;
    s.ads->LoadRewarded("unit-r", RecordLoad(adEvents, "rewarded"));
    // True straight after the call, with no Tick and before any wait: the state does not depend on
    // the callback having run.
    ASSERT_TRUE(s.ads->IsRewardedLoaded());
    s.ads->ShowRewarded(RecordShow(adEvents));
    s.sdk->FetchAndActivate([&](bool ok) { fetchEvents.Add(ok ? "ok" : "failed"); });
    ASSERT_TRUE(s.simulatedAds->WaitForCallbacks(kWait));
    // WaitForCallbacks is reached through the local class, hence the cast. static_cast does not
    // check the type, so this holds as long as MakeInstantServices creates a LocalServicesSdk.
    ASSERT_TRUE(static_cast<vt::LocalServicesSdk&>(*s.sdk).WaitForCallbacks(kWait));
    // The whole life of the ad, up to the reward and the close, is reported without a single Tick,
    // in the same order as with a real countdown.
    EXPECT_EQ(adEvents.Events(), (Events{"rewarded:ok", "opened", "impression", "reward:1:reward", "closed"}));
    EXPECT_EQ(fetchEvents.Events(), Events{"failed"}) << "no remote_config.json in the data directory";
}

} // namespace
