// The ads controller over the simulated network: start-up, each format, the reward
// dispatch into the real battle scene, and the thread its notifications run on.
#include "services/AdsController.h"

#include "app/GameApp.h"
#include "board/CreateGridPlayer.h"
#include "platform/Log.h"
#include "platform/services/LocalAdNetwork.h"
#include "scenes/GamePlayScene.h"
#include "scenes/PersistentObjects.h"
#include "screens/KimSpinControl.h"
#include "screens/WinLoseControl.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "units/PlayerController.h"

#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

// Readable handles in failure messages.
inline void PrintTo(AdHandle h, std::ostream* os) {
    *os << (h == AdHandle::Empty ? "Empty" : h == AdHandle::Requested ? "Requested" : "Loaded");
}

namespace {

using vt::AdFormat;

// Forwards to a LocalAdNetwork but holds back every callback it sends, then runs them on a
// thread of its own while the main thread waits. Each callback is checked: off the main
// thread, and the game state (as `snapshot` describes it) the same before and after, since
// the controller may only queue work from there.
class WatchedNetwork final : public vt::AdNetwork {
public:
    // The network is built first and the controller is pointed at it later, so nothing can call
    // back before the wrappers and `snapshot` are in place.
    explicit WatchedNetwork(vt::LocalAdOptions options) : inner(options) {}

    // Called on the callback thread around each callback, while the main thread is blocked in
    // Release, so it may read game objects without a lock. The default returns the same empty text
    // both times and so detects no change; Create replaces it before the controller exists.
    std::function<std::string()> snapshot = [] { return std::string(); };
    // Indexed by the integer value of AdFormat. The three full-screen shows count here before they
    // are forwarded, so an ad that then fails to present still counts as one show. ShowBanner is
    // not counted.
    std::array<int, 4> shows{};
    // This and the two fields below are written on the callback thread and read by the test after
    // Release has joined it, so they need no lock.
    int callbacks = 0;
    int onMainThread = 0;
    std::vector<std::string> changedState;

    // Runs the callbacks the network has sent so far.
    void Release() {
        // Repeats because a callback may make the network send more. A round that finds nothing
        // held ends the loop, so on return the network had no callback waiting.
        for (;;) {
            inner.WaitForCallbacks(std::chrono::seconds(5));
            std::vector<std::function<void()>> batch;
            {
                // The batch is taken out under the lock but run without it. A callback that led
                // straight back into a Hold wrapper would otherwise lock the same non-recursive
                // mutex twice and hang.
                std::lock_guard lock(mutex_);
                batch.swap(held_);
            }
            if (batch.empty()) return;
            // Taken here because inside the thread below get_id() would name that thread, and the
            // comparison would prove nothing.
            const std::thread::id main = std::this_thread::get_id();
            // One thread per batch runs the callbacks in the order they were sent.
            std::thread sdk([&] {
                for (auto& cb : batch) {
                    const std::string before = snapshot();
                    cb();
                    const std::string after = snapshot();
                    ++callbacks;
                    if (std::this_thread::get_id() == main) ++onMainThread;
                    // Keeps both texts, so a failing test shows which part of the state a callback
                    // touched.
                    if (before != after) changedState.push_back(before + " -> " + after);
                }
            });
            // Joining before the next round keeps the main thread out of the game state while the
            // callbacks run, and makes their counts visible to it.
            sdk.join();
        }
    }

    void Initialize(std::function<void(const vt::AdInitStatus&)> cb) override { inner.Initialize(Hold(cb)); }
    void SetMediationConsent(bool c) override { inner.SetMediationConsent(c); }
    void SetPauseAppDuringFullScreenAds(bool p) override { inner.SetPauseAppDuringFullScreenAds(p); }
    void SetChildDirectedTreatment(vt::ChildDirectedTreatment t) override { inner.SetChildDirectedTreatment(t); }
    void LoadBanner(const std::string& id, vt::BannerPosition p, vt::AdLoadCallback cb) override {
        inner.LoadBanner(id, p, Hold(cb));
    }
    void ShowBanner() override { inner.ShowBanner(); }
    void HideBanner() override { inner.HideBanner(); }
    void DestroyBanner() override { inner.DestroyBanner(); }
    bool isBannerShown() const override { return inner.isBannerShown(); }
    void LoadInterstitial(const std::string& id, vt::AdLoadCallback cb) override {
        inner.LoadInterstitial(id, Hold(cb));
    }
    bool IsInterstitialLoaded() const override { return inner.IsInterstitialLoaded(); }
    void ShowInterstitial(vt::FullScreenAdCallbacks cb) override {
        // Counted before forwarding, so Shows() tells how often the controller asked, not how
        // often an ad appeared.
        ++shows[static_cast<int>(AdFormat::Interstitial)];
        inner.ShowInterstitial(Hold(cb));
    }
    void DestroyInterstitial() override { inner.DestroyInterstitial(); }
    void LoadRewarded(const std::string& id, vt::AdLoadCallback cb) override { inner.LoadRewarded(id, Hold(cb)); }
    bool IsRewardedLoaded() const override { return inner.IsRewardedLoaded(); }
    void ShowRewarded(vt::RewardedAdCallbacks cb) override {
        ++shows[static_cast<int>(AdFormat::Rewarded)];
        vt::RewardedAdCallbacks held;
        // The rewarded set extends the full-screen set. The casts pick the Hold overload for the
        // shared part and assign just that part, which leaves the reward callback to be wrapped on
        // its own in the next line. A callback passed on unwrapped would escape the thread and
        // state checks.
        static_cast<vt::FullScreenAdCallbacks&>(held) = Hold(static_cast<vt::FullScreenAdCallbacks&>(cb));
        held.onUserEarnedReward = Hold(cb.onUserEarnedReward);
        inner.ShowRewarded(std::move(held));
    }
    void LoadAppOpen(const std::string& id, vt::AdLoadCallback cb) override { inner.LoadAppOpen(id, Hold(cb)); }
    bool IsAppOpenLoaded() const override { return inner.IsAppOpenLoaded(); }
    void ShowAppOpen(vt::FullScreenAdCallbacks cb) override {
        ++shows[static_cast<int>(AdFormat::AppOpen)];
        inner.ShowAppOpen(Hold(cb));
    }
    void Tick() override { inner.Tick(); }

    int Shows(AdFormat f) const { return shows[static_cast<int>(f)]; }

    vt::LocalAdNetwork inner;

private:
    template <class... A> std::function<void(A...)> Hold(std::function<void(A...)> f) {
        // An unset callback stays unset. Wrapped, it would look set to the network, and running it
        // from Release would throw std::bad_function_call.
        if (!f) return f;
        // The wrapper runs on whatever thread the network calls from and does no more than store
        // the call for Release. It keeps a pointer to this object, which must therefore outlive
        // the calls.
        return [this, f](A... a) {
            std::lock_guard lock(mutex_);
            // The arguments are copied into the stored call. A status passed by reference may be
            // gone by the time Release runs, so holding the reference would not do.
            held_.push_back([f, a...] { f(a...); });
        };
    }
    vt::FullScreenAdCallbacks Hold(const vt::FullScreenAdCallbacks& cb) {
        // The struct is filled by position, so these four have to stay in the order of its
        // members.
        return {Hold(cb.onOpened), Hold(cb.onImpression), Hold(cb.onClosed), Hold(cb.onFailedToShow)};
    }

    // Guards held_, which the network's side appends to while the main thread may be swapping it
    // out.
    std::mutex mutex_;
    std::vector<std::function<void()>> held_;
};

// Neither loading nor showing takes engine time here, but the controller still hears nothing until
// Pump releases the callbacks.
vt::LocalAdOptions Instant(vt::AdFill fill = vt::AdFill::Fill) {
    vt::LocalAdOptions o;
    o.fill = fill;
    o.loadLatency = 0.0;
    o.showSeconds = 0.0;
    return o;
}

// A shown ad stays open for `seconds` of engine time, then closes by itself.
vt::LocalAdOptions OpenFor(double seconds) {
    // Loading stays instant; the open time is the one difference.
    vt::LocalAdOptions o = Instant();
    o.showSeconds = seconds;
    return o;
}

const char* Name(AdHandle h) {
    switch (h) {
    case AdHandle::Empty: return "empty";
    case AdHandle::Requested: return "requested";
    case AdHandle::Loaded: return "loaded";
    }
    // Reached for a value outside the three handles, since the switch has no default.
    return "?";
}

// Tests call Create first, then Battle if they need a board, then Pump to move time on. Battle
// pumps a frame itself, so it cannot run without the network that Create makes. Calls on the
// controller between pumps act at once, while the answers to them arrive through Pump.
class Ads : public EngineFixture {
protected:
    // The persistent objects over a watched network; nothing has run a frame yet.
    AdsController& Create(vt::LocalAdOptions options = Instant()) {
        // A second Create in one test frees the earlier network, so the scenes with the controller
        // that points to it have to be cleared beforehand.
        network = std::make_unique<WatchedNetwork>(options);
        // Set before the controller wakes, so its very first callback is checked too.
        network->snapshot = [] { return Snapshot(); };
        // The controller gets a plain pointer; ownership stays with the fixture.
        CreatePersistentObjects(engine, network.get());
        return *AdsController::instance;
    }

    // The real battle scene, started.
    CreateGridPlayer& Battle(const std::string& squad = "") {
        // An empty squad leaves the prefs alone and the board starts with its own heroes.
        // Otherwise both prefs are written ahead of the load, because the board takes its squad
        // from them when it starts.
        if (!squad.empty()) {
            engine.prefs().SetInt("FirstGame", 1);
            engine.prefs().SetString("ListContainerPlayer", squad);
        }
        // A test may call Battle more than once on one engine, so the scene is registered the
        // first time only.
        if (!engine.HasScene("GamePlay"))
            engine.RegisterScene("GamePlay", [](vt::Scene& s) { GamePlayScene::Build(s); });
        engine.LoadSceneNow("GamePlay");
        Pump(1);
        // Read after the load, since loading replaces the board. A reference from an earlier load
        // must not be used again.
        return *CreateGridPlayer::instance;
    }

    // Frames as the program runs them: the frame, the network's tick, then whatever the
    // network called back with, so the next frame finds it queued.
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Hands over what was sent outside Pump, by Create or by a show, so that this frame
            // already finds it queued.
            network->Release();
            engine.Frame(kFrame);
            network->Tick();
            // What is released here waits for the next frame. A reward reported by the tick of
            // frame 1 is therefore paid in frame 2, which is why the tests often pump two frames.
            network->Release();
        }
    }

    static std::string Snapshot() {
        // Holds what a callback could wrongly change from its own thread: the four handles, the
        // showing flag, the recorded purpose, the hero count and whether the needle has stopped.
        // Missing objects are left out, so it also works before any board or result screen exists.
        std::string s;
        if (const AdsController* a = AdsController::instance.get())
            s = std::string(Name(a->bannerView)) + " " + Name(a->interstitial) + " " + Name(a->rewardedAd) + " " +
                Name(a->appOpenAd) + (a->isShowingAppOpenAd ? " showing" : "") + " purpose " +
                std::to_string(a->currentTYPEREWARDVIDEO);
        if (const CreateGridPlayer* b = CreateGridPlayer::instance.get())
            s += " heroes " + std::to_string(b->listAllPlayer.size());
        if (const WinLoseControl* w = WinLoseControl::instance.get())
            if (const KimSpinControl* k = w->kimSpinControl.get()) s += k->isStop ? " stopped" : " turning";
        return s;
    }

    static int Count(const CreateGridPlayer& board, TYPE_PLAYER type) {
        // References whose object is gone, and heroes without a PlayerController, are skipped, so
        // the result can be smaller than the size of the list.
        int n = 0;
        for (const auto& ref : board.listAllPlayer)
            if (const auto* o = ref.get())
                if (const auto* pc = o->GetComponent<PlayerController>(); pc && pc->typePlayer == type) ++n;
        return n;
    }

    // Melee heroes on every cell but the last `free` of the purchase order.
    static std::string SquadLeaving(int free) {
        // Columns in the order they are filled within a row, from the middle outwards. With three
        // rows this gives 15 entries, the first two being "2,0,near,0" and "1,0,near,0".
        const int order[5] = {2, 1, 3, 0, 4};
        std::vector<std::string> entries;
        for (int r = 0; r < 3; ++r)
            for (int c : order)
                entries.push_back(std::to_string(c) + "," + std::to_string(r) + ",near,0");
        // Cutting from the end leaves the cells that would be filled last: 1 frees column 4 of row
        // 2, and 0 keeps all 15. `free` must lie between 0 and 15, and 15 yields an empty text,
        // which Battle takes as no squad at all.
        entries.resize(entries.size() - static_cast<std::size_t>(free));
        std::string text;
        for (const auto& e : entries)
            text += (text.empty() ? "" : "_") + e;
        return text;
    }

    // Records `purpose`, shows a video and lets it pay out.
    void WatchVideo(AdsController& ads, TYPEREWARDVIDEO purpose) {
        // The purpose has to be in place before the reward runs, because the payout reads this
        // field and not an argument of the show.
        ads.currentTYPEREWARDVIDEO = purpose;
        ads.ShowRewardedAd();
        // Enough for ads that close at once. With OpenFor the video would still be on screen after
        // two frames.
        Pump(2);
    }

    std::unique_ptr<WatchedNetwork> network; // after the engine: goes first
};

TEST_F(Ads, WakeStartsTheNetworkThenTheFirstFrameLoadsEveryFormatWithTheBannerHidden) {
    AdsController& ads = Create();
    EXPECT_EQ(ads.gameObject().scene(), &engine.persistentScene());
    EXPECT_TRUE(network->inner.mediationConsent());
    // The network has started, but its answer is still held by the wrapper, so the controller has
    // not requested any ad yet.
    EXPECT_TRUE(network->inner.initialized());
    // Nothing exists before the queued post-initialisation runs: shows find no ad.
    vt::LogCapture log;
    ads.ShowBanner();
    ads.ShowInterstitial();
    ads.ShowAppOpenAd();
    ads.ShowRewardedAd();
    // An interstitial that was never requested is passed over in silence. The "not ready yet" line
    // belongs to one that was requested but has not loaded.
    EXPECT_EQ(log.Text().find("interstitial"), std::string::npos);
    EXPECT_TRUE(log.Contains("Not Create And Load RewardedAd"));
    EXPECT_EQ(network->Shows(AdFormat::Rewarded) + network->Shows(AdFormat::Interstitial), 0);
    EXPECT_EQ(ads.bannerView, AdHandle::Empty);

    // The first frame runs the queued initialisation, which requests the ads. The second runs the
    // answer that sets the app-open handle to Loaded.
    Pump(2);
    // The banner handle stays at Requested even after its load was answered, and ShowBanner below
    // works from that state.
    EXPECT_EQ(ads.bannerView, AdHandle::Requested);
    EXPECT_FALSE(network->isBannerShown()) << "hidden until a board asks for it";
    EXPECT_TRUE(network->IsInterstitialLoaded());
    EXPECT_TRUE(network->IsRewardedLoaded());
    EXPECT_TRUE(network->IsAppOpenLoaded());
    EXPECT_EQ(ads.appOpenAd, AdHandle::Loaded);
    ads.ShowBanner();
    EXPECT_TRUE(network->isBannerShown());
}

TEST_F(Ads, ABoardThatStartsBeforeInitialisationLeavesTheBannerHiddenUntilTheNextBoard) {
    vt::LocalAdOptions slow = Instant();
    // Long enough that the board's first frame comes before the network's answer.
    slow.loadLatency = 0.1;
    AdsController& ads = Create(slow);
    Battle(); // asks for the banner before the network has answered
    // Far longer than the latency, so the banner has been requested by now. It stays hidden
    // because the board's early call was not remembered.
    Pump(30);
    EXPECT_EQ(ads.bannerView, AdHandle::Requested);
    EXPECT_FALSE(network->isBannerShown());
    // The new board asks again on its start, and this time there is a banner to show.
    engine.LoadSceneNow("GamePlay");
    Pump(1);
    EXPECT_TRUE(network->isBannerShown());
}

TEST_F(Ads, InterstitialShowsWhenLoadedAndIsRequestedAgainAfterItCloses) {
    // An ad that closed at once could be gone before the checks on the open overlay.
    AdsController& ads = Create(OpenFor(1.0));
    Pump(1);
    ads.ShowInterstitial();
    EXPECT_EQ(network->Shows(AdFormat::Interstitial), 1);
    // Fatal on failure, as the next line reads through the overlay.
    ASSERT_TRUE(network->inner.currentOverlay());
    EXPECT_EQ(network->inner.currentOverlay()->format, AdFormat::Interstitial);
    EXPECT_FALSE(network->IsInterstitialLoaded()) << "used up";

    vt::LogCapture log;
    ads.ShowInterstitial(); // nothing loaded while it is open
    EXPECT_TRUE(log.Contains("interstitial is not ready yet"));
    EXPECT_EQ(network->Shows(AdFormat::Interstitial), 1);

    // One second is 60 frames at sixty a second; the rest leave room for the close to be queued
    // and run and for the next ad to load.
    Pump(65);
    EXPECT_FALSE(network->inner.currentOverlay());
    EXPECT_TRUE(network->IsInterstitialLoaded()) << "the close asked for the next one";
}

TEST_F(Ads, NoFillMakesEveryShowLogOrDoNothing) {
    AdsController& ads = Create(Instant(vt::AdFill::NoFill));
    // Gives the failed load answers time to come back, so the shows below meet ads that were
    // refused, not ads still on their way.
    Pump(3);
    vt::LogCapture log;
    ads.ShowBanner();
    ads.ShowInterstitial();
    ads.ShowAppOpenAd();
    ads.currentTYPEREWARDVIDEO = GET_NEAR;
    ads.ShowRewardedAd();
    Pump(2);
    EXPECT_FALSE(network->isBannerShown());
    EXPECT_TRUE(log.Contains("interstitial is not ready yet"));
    EXPECT_TRUE(log.Contains("Not Create And Load RewardedAd"));
    EXPECT_EQ(ads.appOpenAd, AdHandle::Empty);
    // Counts cannot be negative, so a zero sum means that none of the three formats reached the
    // network.
    EXPECT_EQ(network->Shows(AdFormat::Interstitial) + network->Shows(AdFormat::Rewarded) +
                  network->Shows(AdFormat::AppOpen),
              0);
    // No payout ran and none was due; the recorded purpose stays as it was set.
    EXPECT_EQ(ads.currentTYPEREWARDVIDEO, GET_NEAR);
}

TEST_F(Ads, RewardedVideoNotLoadedLogsAndPaysNothing) {
    AdsController& ads = Create(Instant(vt::AdFill::NoFill));
    CreateGridPlayer& board = Battle();
    // Compared with the count after the video, as the board may start with heroes of its own.
    const std::size_t heroes = board.listAllPlayer.size();
    vt::LogCapture log;
    WatchVideo(ads, GET_NEAR);
    EXPECT_NE(log.Text().find("Not Create And Load RewardedAd"), std::string::npos);
    EXPECT_EQ(board.listAllPlayer.size(), heroes);
}

TEST_F(Ads, AHeroVideoPaysTwoHeroesOfItsClassAndThePurposeStaysForTheNextVideo) {
    AdsController& ads = Create();
    CreateGridPlayer& board = Battle();
    // Baselines, so the checks below count what the videos added and not what the board started
    // with.
    const int near = Count(board, ATK_NEAR);
    const int far = Count(board, ATK_FAR);

    WatchVideo(ads, GET_FAR);
    EXPECT_EQ(Count(board, ATK_FAR), far + 2);
    EXPECT_EQ(ads.currentTYPEREWARDVIDEO, GET_FAR);
    ASSERT_TRUE(network->IsRewardedLoaded()) << "the close loaded the next video";

    // The payout does not clear the purpose, so a second video without a new one pays the same
    // class: far + 2 becomes far + 4.
    ads.ShowRewardedAd(); // no new purpose recorded: archers again
    Pump(2);
    EXPECT_EQ(Count(board, ATK_FAR), far + 4);
    EXPECT_EQ(Count(board, ATK_NEAR), near);

    WatchVideo(ads, GET_PHEP);
    // An absolute count: the board has no hero of this class before the video.
    EXPECT_EQ(Count(board, ATK_PHEP), 2);

    vt::LogCapture log;
    const std::size_t heroes = board.listAllPlayer.size();
    // A video without a purpose still plays, the fourth after two for GET_FAR and one for
    // GET_PHEP, but it adds no hero and logs no missing handler.
    WatchVideo(ads, NONE);
    EXPECT_EQ(network->Shows(AdFormat::Rewarded), 4);
    EXPECT_EQ(board.listAllPlayer.size(), heroes);
    EXPECT_EQ(log.Text().find("no handler"), std::string::npos);
}

TEST_F(Ads, AMeleeVideoFillsOnlyTheCellsThatAreFree) {
    struct Case {
        int freeCells;
        std::size_t heroesAfter;
    };
    // A video pays two heroes if there is room. With one free cell 14 becomes 15 and the second
    // hero is dropped; with none the board stays at 15.
    for (const Case c : {Case{1, 15}, Case{0, 15}}) {
        SCOPED_TRACE(std::to_string(c.freeCells) + " free");
        // Both scenes are emptied so that the old controller and board are gone before Create
        // replaces the network they used.
        engine.activeScene().Clear();
        engine.persistentScene().Clear();
        AdsController& ads = Create();
        CreateGridPlayer& board = Battle(SquadLeaving(c.freeCells));
        // Confirms that the squad text really produced the intended free cells; otherwise the
        // final count would prove little.
        ASSERT_EQ(board.listAllPlayer.size(), 15u - static_cast<std::size_t>(c.freeCells));
        WatchVideo(ads, GET_NEAR);
        EXPECT_EQ(network->Shows(AdFormat::Rewarded), 1);
        EXPECT_EQ(board.listAllPlayer.size(), c.heroesAfter);
        EXPECT_EQ(board.listInfoPlayer.size(), c.heroesAfter) << "saved with the board";
    }
}

TEST_F(Ads, TheResultScreenAsksForAnInterstitialAndItsMultiplierVideoPaysOnThatScreen) {
    Create();
    CreateGridPlayer& board = Battle();
    Pump(1);
    board.CoinGetInLevel = 100;
    // Opening the panel directly stands in for winning a battle. The result screen starts with the
    // next frame and asks for the interstitial then.
    board.WinGamePanel->SetActive(true);
    Pump(1);
    EXPECT_EQ(network->Shows(AdFormat::Interstitial), 1);
    Pump(20); // the needle reads a piece; the interstitial has closed
    WinLoseControl* screen = WinLoseControl::instance.get();
    ASSERT_NE(screen, nullptr);
    // The needle must still be turning here, or the later check that it has stopped would say
    // nothing about the video.
    ASSERT_FALSE(screen->kimSpinControl->isStop);

    ASSERT_TRUE(engine.FindPath("WinGamePanel/PressClampMulCoin_VideoAds")->GetComponent<vt::Button>()->Click());
    // Checked without a frame in between: the click itself records the purpose and shows the
    // video.
    EXPECT_EQ(AdsController::instance->currentTYPEREWARDVIDEO, CLAMP_MUL);
    EXPECT_EQ(network->Shows(AdFormat::Rewarded), 1);
    Pump(2);
    EXPECT_TRUE(screen->kimSpinControl->isStop);
    Pump(95); // 1.5 s later the battle starts again, without this screen
    // `screen` went away with the old scene and must not be read any more, so the check goes
    // through the singleton.
    EXPECT_FALSE(WinLoseControl::instance);
    EXPECT_NE(CreateGridPlayer::instance, nullptr);
}

TEST_F(Ads, RewardsWithoutATargetDoNothing) {
    AdsController& ads = Create();
    Pump(1);
    // No board and no result screen: each purpose finds no target and does nothing.
    const TYPEREWARDVIDEO purposes[] = {GET_NEAR,   GET_FAR,     GET_PHEP,     CLAMP_MUL,
                                        SPIN_LUCKY, SKILL_ROBOT, SKILL_MAYBAY, SKILL_DONGBANG};
    for (TYPEREWARDVIDEO p : purposes)
        WatchVideo(ads, p);
    // Eight shows prove that each video really played and that the next one loaded after it, so
    // the missing effect is not due to a missing ad.
    EXPECT_EQ(network->Shows(AdFormat::Rewarded), 8);
    EXPECT_FALSE(CreateGridPlayer::instance);
    EXPECT_FALSE(WinLoseControl::instance);
}

TEST_F(Ads, NotificationsArriveOffTheMainThreadAndOnlyQueueWork) {
    // Half a second is 30 frames at sixty a second, so the 40 frames after each show also cover
    // its close.
    AdsController& ads = Create(OpenFor(0.5));
    CreateGridPlayer& board = Battle();
    Pump(1);
    ads.ShowAppOpenAd();
    Pump(40);
    ads.ShowInterstitial();
    Pump(40);

    // The purpose is read when the queued reward runs, not when the network reported it.
    const int near = Count(board, ATK_NEAR);
    ads.currentTYPEREWARDVIDEO = GET_NEAR;
    ads.ShowRewardedAd();
    // Frames and ticks without a Release: the video plays to its end while its callbacks stay held
    // back.
    for (int i = 0; i < 40; ++i) {
        engine.Frame(kFrame);
        network->Tick();
    }
    network->Release(); // the reward has been reported and is waiting for the next frame
    const int far = Count(board, ATK_FAR);
    // Changed after the report but before the frame that runs the queued reward. That frame pays
    // archers, although the video was shown for melee heroes.
    ads.currentTYPEREWARDVIDEO = GET_FAR;
    Pump(1);
    EXPECT_EQ(Count(board, ATK_FAR), far + 2);
    EXPECT_EQ(Count(board, ATK_NEAR), near);

    // 1 + 2 + 3 + 2 + 1 = 9. It is a lower bound, there to show that the two checks below had
    // callbacks to look at.
    EXPECT_GE(network->callbacks, 9); // init, two app-open loads, its three notices, two closes, the reward
    EXPECT_EQ(network->onMainThread, 0);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(network->changedState.empty()) << network->changedState.front();
}

TEST_F(Ads, AppOpenAdPresentsOnceLogsAndLoadsTheNextAfterItsDismissal) {
    AdsController& ads = Create(OpenFor(0.5));
    Pump(2);
    ASSERT_EQ(ads.appOpenAd, AdHandle::Loaded);
    // Opened after the loads, so the log holds just what showing the ad writes.
    vt::LogCapture log;
    ads.ShowAppOpenAd();
    Pump(1);
    EXPECT_TRUE(ads.isShowingAppOpenAd);
    EXPECT_TRUE(log.Contains("AppOpenAd presented."));
    EXPECT_TRUE(log.Contains("AppOpenAd recorded an impression."));
    // Refused by the controller itself: the count stays at 1, and it would rise even for a show
    // the network turned down.
    ads.ShowAppOpenAd(); // while it is on screen
    EXPECT_EQ(network->Shows(AdFormat::AppOpen), 1);

    // 30 frames of showing, then a few for the dismissal, the new request and its answer.
    Pump(35);
    EXPECT_FALSE(ads.isShowingAppOpenAd);
    EXPECT_EQ(ads.appOpenAd, AdHandle::Loaded) << "dismissed, then loaded again";
}

TEST_F(Ads, AppOpenAdThatFailsToPresentStaysEmptyForTheRun) {
    AdsController& ads = Create(OpenFor(0.5));
    Pump(2);
    ASSERT_EQ(ads.appOpenAd, AdHandle::Loaded);
    ads.ShowInterstitial(); // on screen, so the app-open ad cannot present
    // The request does reach the network, which is why the count at the end of the test is 1
    // although the ad never appeared.
    ads.ShowAppOpenAd();
    Pump(1);
    EXPECT_EQ(ads.appOpenAd, AdHandle::Empty);
    EXPECT_FALSE(ads.isShowingAppOpenAd);
    // Two seconds, well past the interstitial's half second, so the way is clear again and still
    // no new app-open ad is requested.
    Pump(120);
    EXPECT_EQ(ads.appOpenAd, AdHandle::Empty);
    ads.ShowAppOpenAd();
    EXPECT_EQ(network->Shows(AdFormat::AppOpen), 1) << "none loaded: nothing shown";
}

TEST_F(Ads, ASecondControllerLeavesTheFirstRegisteredAndSurvivesLoadsToo) {
    AdsController& first = Create();
    // Built past CreatePersistentObjects to get a real duplicate, which shares the same network.
    auto& second =
        engine.CreateObject("AdsController").AddComponent<AdsController>(network.get(), AdsController::UnitIds{});
    EXPECT_EQ(AdsController::instance.get(), &first);
    EXPECT_EQ(second.gameObject().scene(), &engine.persistentScene());
    CreatePersistentObjects(engine, network.get());
    int controllers = 0;
    // Counts over all objects, so 2 means the call above added no third controller.
    engine.ForEachObject([&](vt::GameObject& o) { controllers += o.GetComponent<AdsController>() ? 1 : 0; });
    EXPECT_EQ(controllers, 2) << "the persistent objects are not made twice";
    Battle();
    EXPECT_EQ(AdsController::instance.get(), &first);
}

TEST(AdsInTheProgram, AnInMemoryRunHasAControllerWithoutANetwork) {
    std::unique_ptr<GameApp> app = GameApp::CreateInMemory(Options{});
    std::string error;
    ASSERT_TRUE(app->Start("GamePlay", error)) << error;
    AdsController* ads = AdsController::instance.get();
    ASSERT_NE(ads, nullptr);
    // The controller exists without a network, so the calls below have to cope with a null one.
    EXPECT_EQ(ads->network(), nullptr);
    vt::LogCapture log;
    ads->ShowBanner();
    ads->ShowInterstitial();
    ads->ShowAppOpenAd();
    ads->ShowRewardedAd(EntityPosPlayer{3, 1});
    // The cell is stored even though no video can be shown.
    EXPECT_EQ(ads->mEntity, (EntityPosPlayer{3, 1}));
    EXPECT_TRUE(log.Contains("Not Create And Load RewardedAd"));
    EXPECT_FALSE(log.Contains("interstitial"));
}

TEST(AdsInTheProgram, ARunWithTheLocalNetworkLoadsTheAppOpenAdWithinTheSplash) {
    // Declared before the app, so the app is destroyed first and the folder outlasts it.
    ScopedTempDir dir("ads");
    Options options;
    options.headless = true;
    options.dataDir = dir.Path().string();
    std::string error;
    std::unique_ptr<GameApp> app = GameApp::Create(options, error);
    ASSERT_TRUE(app) << error;
    ASSERT_TRUE(app->Start("", error)) << error;
    AdsController* ads = AdsController::instance.get();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->network(), app->services().ads.get());
    // At most 120 frames, two seconds at sixty a second; stops as soon as the handle leaves Empty.
    for (int i = 0; i < 120 && ads->appOpenAd == AdHandle::Empty; ++i) {
        // Waiting for the network's own thread before each frame keeps the result from depending
        // on how fast the machine is.
        app->services().simulatedAds->WaitForCallbacks(std::chrono::seconds(5));
        app->HeadlessFrame();
    }
    EXPECT_EQ(ads->appOpenAd, AdHandle::Loaded);
    EXPECT_TRUE(app->services().simulatedAds->mediationConsent());
}

} // namespace
