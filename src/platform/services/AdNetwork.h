#pragma once
// The mobile advertising SDK as the game sees it: banner, interstitial, rewarded video and
// app-open formats, one ad of each at a time.
//
// Threads: every callback may arrive on a thread other than the main thread (real SDKs
// call back on their own). A callback that touches the scene, game components or the
// preference store must hand the work to Engine::PostToMainThread, which runs it at the
// start of the next frame, in the order posted. The calls themselves are meant for the
// main thread but are safe from a callback thread too (a close handler may ask for the
// next ad directly). Never destroy the network from one of its callbacks.
//
// Ticking: Tick() is called once per frame on the main thread by the owner; a real SDK has
// nothing to do there, the simulated one advances its clock.
#include <functional>
#include <string>

namespace vt {

enum class AdFormat { Banner, Interstitial, Rewarded, AppOpen };

enum class BannerPosition { Bottom, Top };

// The request configuration's child-directed-treatment tag.
enum class ChildDirectedTreatment { Unspecified, ChildDirected, NotChildDirected };

struct AdInitStatus {
    bool ready = false;
    std::string description{};
};

// ok, and the error text when not ok.
using AdLoadCallback = std::function<void(bool ok, const std::string& error)>;

struct FullScreenAdCallbacks {
    std::function<void()> onOpened{};     // presented
    std::function<void()> onImpression{}; // recorded an impression, right after opening
    std::function<void()> onClosed{};     // dismissed
    std::function<void(const std::string& error)> onFailedToShow{};
};

struct RewardedAdCallbacks : FullScreenAdCallbacks {
    // Comes before onClosed, and only when the video was watched to its end.
    std::function<void(double amount, const std::string& type)> onUserEarnedReward{};
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(std::function<void(const AdInitStatus&)> onInitialized) = 0;
    // The consent call of the mediation adapter for the partner network.
    virtual void SetMediationConsent(bool consent) = 0;
    // Pause the app while a full-screen ad is shown (honoured on iOS only).
    virtual void SetPauseAppDuringFullScreenAds(bool pause) = 0;
    virtual void SetChildDirectedTreatment(ChildDirectedTreatment tag) = 0;

    // A banner at full screen width; replaces the current one. It shows once loaded unless
    // hidden.
    virtual void LoadBanner(const std::string& unitId, BannerPosition position, AdLoadCallback onLoaded = {}) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void DestroyBanner() = 0;
    // A banner exists, has loaded and is not hidden.
    [[nodiscard]] virtual bool isBannerShown() const = 0;

    // Full-screen formats: a new Load replaces the current ad (the replaced load never
    // reports); an ad is used up by Show. Showing one that is not loaded, or while another
    // full-screen ad is open, reports onFailedToShow.
    virtual void LoadInterstitial(const std::string& unitId, AdLoadCallback onLoaded) = 0;
    [[nodiscard]] virtual bool IsInterstitialLoaded() const = 0;
    virtual void ShowInterstitial(FullScreenAdCallbacks callbacks) = 0;
    virtual void DestroyInterstitial() = 0;

    virtual void LoadRewarded(const std::string& unitId, AdLoadCallback onLoaded) = 0;
    [[nodiscard]] virtual bool IsRewardedLoaded() const = 0;
    virtual void ShowRewarded(RewardedAdCallbacks callbacks) = 0;

    virtual void LoadAppOpen(const std::string& unitId, AdLoadCallback onLoaded) = 0;
    [[nodiscard]] virtual bool IsAppOpenLoaded() const = 0;
    virtual void ShowAppOpen(FullScreenAdCallbacks callbacks) = 0;

    // A full-screen ad is on the screen now (a new one cannot be shown until it closes).
    [[nodiscard]] virtual bool IsFullScreenAdShowing() const { return false; }

    virtual void Tick() {}
};

} // namespace vt
