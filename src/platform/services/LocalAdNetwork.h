#pragma once
// A simulated ad network for local runs and tests.
//
// Fill mode: Fill loads succeed after `loadLatency`; NoFill loads fail with "no fill"
// after the same latency; Off fails every call at once with "ads off" (initialisation
// included, which reports not ready).
//
// A shown full-screen ad stays open for `showSeconds` (its countdown). When the countdown
// ends a rewarded video earns its reward; then, with `closesByItself` (headless runs), the
// ad closes. In the window the ad stays open until the player presses the overlay's close
// button, which calls CloseCurrentAd(); closing before the countdown ends forfeits the
// reward. currentOverlay() tells the renderer what to draw.
//
// Time is the engine's (see DelayedActions): Tick() on the main thread, once per frame,
// finds what is due and hands each callback to one worker thread, as a real SDK would call
// back from its own thread. A zero delay acts at once, without waiting for a Tick.
#include "platform/services/AdNetwork.h"
#include "platform/services/CallbackThread.h"
#include "platform/services/DelayedActions.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

namespace vt {

enum class AdFill { Fill, NoFill, Off };

// "fill", "nofill" or "off"; anything else is nullopt.
[[nodiscard]] std::optional<AdFill> ParseAdFill(std::string_view text);

struct LocalAdOptions {
    AdFill fill = AdFill::Fill;
    double loadLatency = 0.3;   // seconds of engine time, for loads and initialisation
    double showSeconds = 2.0;   // countdown of a shown full-screen ad
    bool closesByItself = true; // headless: the ad closes when its countdown ends
};

struct AdOverlay {
    AdFormat format = AdFormat::Interstitial;
    double secondsLeft = 0.0; // of the countdown
    bool canClose = false;    // the countdown is over
};

class LocalAdNetwork final : public AdNetwork {
public:
    static constexpr std::string_view kNoFill = "no fill";
    static constexpr std::string_view kAdsOff = "ads off";
    static constexpr std::string_view kNotLoaded = "ad not loaded";
    static constexpr std::string_view kAnotherAdShowing = "another ad is showing";
    static constexpr double kRewardAmount = 1.0;
    static constexpr std::string_view kRewardType = "reward";
    // Height of the drawn banner strip in canvas points.
    static constexpr float kBannerHeight = 84.0f;

    explicit LocalAdNetwork(LocalAdOptions options = {});
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete; // timers and the worker capture `this`
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    void Initialize(std::function<void(const AdInitStatus&)> onInitialized) override;
    void SetMediationConsent(bool consent) override;
    void SetPauseAppDuringFullScreenAds(bool pause) override;
    void SetChildDirectedTreatment(ChildDirectedTreatment tag) override;

    void LoadBanner(const std::string& unitId, BannerPosition position, AdLoadCallback onLoaded = {}) override;
    void ShowBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    [[nodiscard]] bool isBannerShown() const override;

    void LoadInterstitial(const std::string& unitId, AdLoadCallback onLoaded) override;
    [[nodiscard]] bool IsInterstitialLoaded() const override;
    void ShowInterstitial(FullScreenAdCallbacks callbacks) override;
    void DestroyInterstitial() override;

    void LoadRewarded(const std::string& unitId, AdLoadCallback onLoaded) override;
    [[nodiscard]] bool IsRewardedLoaded() const override;
    void ShowRewarded(RewardedAdCallbacks callbacks) override;

    void LoadAppOpen(const std::string& unitId, AdLoadCallback onLoaded) override;
    [[nodiscard]] bool IsAppOpenLoaded() const override;
    void ShowAppOpen(FullScreenAdCallbacks callbacks) override;

    void Tick() override;

    // The open full-screen ad, if any. Returns false when none is open.
    bool CloseCurrentAd();
    [[nodiscard]] std::optional<AdOverlay> currentOverlay() const;
    [[nodiscard]] bool IsFullScreenAdShowing() const override { return currentOverlay().has_value(); }
    [[nodiscard]] BannerPosition bannerPosition() const;

    [[nodiscard]] const LocalAdOptions& options() const { return options_; }
    [[nodiscard]] bool initialized() const;
    [[nodiscard]] bool mediationConsent() const;
    [[nodiscard]] std::thread::id callbackThreadId() const { return worker_.id(); }
    // For tests: waits until every handed-over callback has run.
    bool WaitForCallbacks(std::chrono::milliseconds timeout) { return worker_.WaitIdle(timeout); }

private:
    enum class SlotState { Empty, Loading, Loaded };
    struct Slot {
        SlotState state = SlotState::Empty;
        std::string unitId;
        std::uint64_t generation = 0; // bumped by every load and destroy; stale results are dropped
    };
    struct OpenAd {
        AdFormat format;
        std::uint64_t id;
        double endsAt;
        bool countdownOver = false;
        RewardedAdCallbacks callbacks;
    };

    Slot& slot(AdFormat f) { return slots_[static_cast<std::size_t>(f)]; }
    const Slot& slot(AdFormat f) const { return slots_[static_cast<std::size_t>(f)]; }
    void Load(AdFormat format, const std::string& unitId, AdLoadCallback onLoaded);
    void FinishLoad(AdFormat format, std::uint64_t generation, const AdLoadCallback& onLoaded);
    void Show(AdFormat format, RewardedAdCallbacks callbacks);
    void EndCountdown(std::uint64_t id);
    void Destroy(AdFormat format);
    // Runs `step` after `seconds`, or now when there is no delay. Call without mutex_ held.
    void Later(double seconds, std::function<void()> step);
    void Deliver(std::function<void()> callback);

    LocalAdOptions options_;
    DelayedActions timers_;

    mutable std::mutex mutex_;
    std::array<Slot, 4> slots_;
    bool initialized_ = false;
    bool consent_ = false;
    bool pauseDuringFullScreen_ = false;
    ChildDirectedTreatment childDirected_ = ChildDirectedTreatment::Unspecified;
    bool bannerExists_ = false;
    bool bannerHidden_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    std::optional<OpenAd> open_;
    std::uint64_t nextShowId_ = 0;

    // Last member: stopped first on destruction, so no callback outlives the state above.
    CallbackThread worker_;
};

} // namespace vt
