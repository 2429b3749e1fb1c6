#pragma once
// The game's only contact with the ad network: initialises it once, keeps one ad of each
// format loaded, shows an ad when the game asks, and turns an earned reward into a call of
// the game handler for the purpose the caller recorded in `currentTYPEREWARDVIDEO`.
//
// Lifecycle: Awake registers the first controller in `instance` (a later one never
// replaces it), starts the network and marks the object to survive scene loads. Created in
// the first scene (see CreatePersistentObjects).
//
// Threads: the network calls back on a thread of its own. Those callbacks touch nothing
// but Engine::PostToMainThread; every Handle* operation below runs on the main thread, at
// the start of the frame after the notification, in the order the network sent them. A
// queued notification whose controller was destroyed meanwhile is dropped.
//
// The network is not owned: whoever creates the controller keeps it alive, and the engine
// outlives it. With no network the controller behaves as if the network never finished
// initialising: show calls do nothing, and ShowRewardedAd only logs.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "state/EntityPosPlayer.h"
#include "state/TYPEREWARDVIDEO.h"

#include <functional>
#include <map>
#include <string>

namespace vt {
class AdNetwork;
class Engine;
struct AdInitStatus;
} // namespace vt

// Our network keeps one ad per format, so a handle is only what the controller knows of it.
// Whether an ad "reports itself loaded" is asked of the network.
enum class AdHandle { Empty, Requested, Loaded };

class AdsController : public vt::Component {
public:
    // The ad network's unit identifiers (settings).
    struct UnitIds {
        std::string banner, interstitial, rewarded, appOpen;
    };

    AdsController(vt::AdNetwork* network, UnitIds units);

    static vt::Ref<AdsController> instance;

    AdHandle bannerView = AdHandle::Empty;
    AdHandle interstitial = AdHandle::Empty;
    AdHandle rewardedAd = AdHandle::Empty;
    // Written by callers before ShowRewardedAd; never reset here, so a later video shown
    // without a new purpose pays the previous one again.
    TYPEREWARDVIDEO currentTYPEREWARDVIDEO = NONE;
    // Loaded and ready to show; Empty when none is loaded, after a dismissal and after a
    // failure to present.
    AdHandle appOpenAd = AdHandle::Empty;
    bool isShowingAppOpenAd = false;
    // Kept for the second form of ShowRewardedAd; the reward dispatch does not read it.
    EntityPosPlayer mEntity{0, 0};

    void Awake() override;

    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBannerAd();

    void RequestInterstitial();
    void ShowInterstitial();
    void DestroyInterstitialAd();

    void CreateAndLoadRewardedAd();
    void ShowRewardedAd();
    void ShowRewardedAd(EntityPosPlayer entity);

    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();

    // Notifications, on the main thread (see the top of this header).
    void HandleInitCompleteAction(const vt::AdInitStatus& status);
    void HandleOnAdClosed();       // interstitial closed
    void HandleRewardedAdClosed(); // rewarded video closed, reward earned or not
    void HandleUserEarnedReward(); // the reward dispatch; the network's amount and type are ignored

    [[nodiscard]] vt::AdNetwork* network() const { return network_; }

private:
    // Wraps a main-thread handler into a callback the network may call from any thread.
    template <class... Args, class F> [[nodiscard]] std::function<void(Args...)> OnMainThread(F handler);

    void HandleAppOpenLoaded(bool ok);
    void HandleAppOpenDismissed();
    void HandleAppOpenFailedToPresent();
    void HandleAppOpenPresented();

    vt::AdNetwork* network_ = nullptr;
    vt::Engine* engine_ = nullptr;
    UnitIds units_;
};
