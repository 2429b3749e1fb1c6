/*
 * Simulates ad loading and showing with a slot per format and at most one open full-screen ad.
 * Load and Show change the state under mutex_ and leave the rest to a timed step, FinishLoad or
 * EndCountdown, which runs from Tick or at once when there is no delay. Client callbacks are
 * posted to the worker thread and never run inside the call that causes them. Slot generations and
 * show ids let a late step notice that its load or ad is gone.
 */
#include "platform/services/LocalAdNetwork.h"

#include <algorithm>

namespace vt {

std::optional<AdFill> ParseAdFill(std::string_view text) {
    if (text == "fill") return AdFill::Fill;
    if (text == "nofill") return AdFill::NoFill;
    if (text == "off") return AdFill::Off;
    return std::nullopt;
}

LocalAdNetwork::LocalAdNetwork(LocalAdOptions options) : options_(options), worker_("ad network callbacks") {}

// Ends the worker while the other members still exist; callbacks that have not started are
// dropped.
LocalAdNetwork::~LocalAdNetwork() { worker_.Stop(); }

void LocalAdNetwork::Later(double seconds, std::function<void()> step) {
    // Without a delay the step runs on the caller's thread before this returns. The steps lock
    // mutex_ themselves, so calling this with the mutex held would lock it twice.
    if (seconds > 0.0)
        timers_.After(seconds, std::move(step));
    else
        step();
}

void LocalAdNetwork::Deliver(std::function<void()> callback) { worker_.Post(std::move(callback)); }

void LocalAdNetwork::Tick() { timers_.Tick(); }

// --- set-up ---

void LocalAdNetwork::Initialize(std::function<void(const AdInitStatus&)> onInitialized) {
    if (options_.fill == AdFill::Off) {
        // Even an immediate refusal goes through the worker, so the caller's code is not
        // re-entered from within its own call.
        if (onInitialized) Deliver([cb = std::move(onInitialized)] { cb({false, std::string(kAdsOff)}); });
        return;
    }
    Later(options_.loadLatency, [this, cb = std::move(onInitialized)] {
        {
            std::lock_guard lock(mutex_);
            // Set before the callback is posted, so a callback that asks initialized() gets true.
            initialized_ = true;
        }
        if (cb) Deliver([cb] { cb({true, "local ad network ready"}); });
    });
}

void LocalAdNetwork::SetMediationConsent(bool consent) {
    std::lock_guard lock(mutex_);
    consent_ = consent;
}

void LocalAdNetwork::SetPauseAppDuringFullScreenAds(bool pause) {
    std::lock_guard lock(mutex_);
    pauseDuringFullScreen_ = pause;
}

void LocalAdNetwork::SetChildDirectedTreatment(ChildDirectedTreatment tag) {
    std::lock_guard lock(mutex_);
    childDirected_ = tag;
}

bool LocalAdNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool LocalAdNetwork::mediationConsent() const {
    std::lock_guard lock(mutex_);
    return consent_;
}

// --- loading ---

void LocalAdNetwork::Load(AdFormat format, const std::string& unitId, AdLoadCallback onLoaded) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        Slot& s = slot(format);
        // Makes any load still under way stale. If a second load raises the generation from 1 to
        // 2, the first FinishLoad arrives with 1, finds 2 and returns without reporting.
        ++s.generation;
        s.unitId = unitId;
        if (options_.fill == AdFill::Off) {
            s.state = SlotState::Empty;
            if (onLoaded) Deliver([cb = std::move(onLoaded)] { cb(false, std::string(kAdsOff)); });
            return;
        }
        s.state = SlotState::Loading;
        generation = s.generation;
    }
    // Called after the lock is released, because with zero latency FinishLoad runs right here and
    // takes mutex_.
    Later(options_.loadLatency,
          [this, format, generation, cb = std::move(onLoaded)] { FinishLoad(format, generation, cb); });
}

void LocalAdNetwork::FinishLoad(AdFormat format, std::uint64_t generation, const AdLoadCallback& onLoaded) {
    std::lock_guard lock(mutex_);
    Slot& s = slot(format);
    if (s.generation != generation || s.state != SlotState::Loading) return; // replaced or destroyed
    // Off was already answered in Load, so anything but Fill means NoFill here.
    const bool ok = options_.fill == AdFill::Fill;
    s.state = ok ? SlotState::Loaded : SlotState::Empty;
    // Posting under the lock is fine: the callback runs on the worker, and if it asks for the
    // state it waits for mutex_ and then sees the new one.
    if (onLoaded) Deliver([onLoaded, ok] { onLoaded(ok, ok ? std::string() : std::string(kNoFill)); });
}

void LocalAdNetwork::Destroy(AdFormat format) {
    std::lock_guard lock(mutex_);
    Slot& s = slot(format);
    // A load still in progress is dropped by this bump, and its callback is never called.
    ++s.generation;
    s.state = SlotState::Empty;
}

// --- banner ---

void LocalAdNetwork::LoadBanner(const std::string& unitId, BannerPosition position, AdLoadCallback onLoaded) {
    {
        std::lock_guard lock(mutex_);
        // Set before Load, which may finish at once. A new banner starts unhidden, but a
        // HideBanner during loading still holds when the load completes.
        bannerExists_ = true;
        bannerHidden_ = false;
        bannerPosition_ = position;
    }
    Load(AdFormat::Banner, unitId, std::move(onLoaded));
}

void LocalAdNetwork::ShowBanner() {
    std::lock_guard lock(mutex_);
    bannerHidden_ = false;
}

void LocalAdNetwork::HideBanner() {
    std::lock_guard lock(mutex_);
    bannerHidden_ = true;
}

void LocalAdNetwork::DestroyBanner() {
    {
        std::lock_guard lock(mutex_);
        // A lock scope of its own, since Destroy takes mutex_ again.
        bannerExists_ = false;
    }
    Destroy(AdFormat::Banner);
}

bool LocalAdNetwork::isBannerShown() const {
    std::lock_guard lock(mutex_);
    return bannerExists_ && !bannerHidden_ && slot(AdFormat::Banner).state == SlotState::Loaded;
}

BannerPosition LocalAdNetwork::bannerPosition() const {
    std::lock_guard lock(mutex_);
    return bannerPosition_;
}

// --- full-screen formats ---

void LocalAdNetwork::LoadInterstitial(const std::string& unitId, AdLoadCallback onLoaded) {
    Load(AdFormat::Interstitial, unitId, std::move(onLoaded));
}

bool LocalAdNetwork::IsInterstitialLoaded() const {
    std::lock_guard lock(mutex_);
    return slot(AdFormat::Interstitial).state == SlotState::Loaded;
}

void LocalAdNetwork::ShowInterstitial(FullScreenAdCallbacks callbacks) {
    RewardedAdCallbacks all;
    // Copies only the base part and leaves onUserEarnedReward empty, so Show can serve all
    // full-screen formats with one callback type.
    static_cast<FullScreenAdCallbacks&>(all) = std::move(callbacks);
    Show(AdFormat::Interstitial, std::move(all));
}

void LocalAdNetwork::DestroyInterstitial() { Destroy(AdFormat::Interstitial); }

void LocalAdNetwork::LoadRewarded(const std::string& unitId, AdLoadCallback onLoaded) {
    Load(AdFormat::Rewarded, unitId, std::move(onLoaded));
}

bool LocalAdNetwork::IsRewardedLoaded() const {
    std::lock_guard lock(mutex_);
    return slot(AdFormat::Rewarded).state == SlotState::Loaded;
}

void LocalAdNetwork::ShowRewarded(RewardedAdCallbacks callbacks) { Show(AdFormat::Rewarded, std::move(callbacks)); }

void LocalAdNetwork::LoadAppOpen(const std::string& unitId, AdLoadCallback onLoaded) {
    Load(AdFormat::AppOpen, unitId, std::move(onLoaded));
}

bool LocalAdNetwork::IsAppOpenLoaded() const {
    std::lock_guard lock(mutex_);
    return slot(AdFormat::AppOpen).state == SlotState::Loaded;
}

void LocalAdNetwork::ShowAppOpen(FullScreenAdCallbacks callbacks) {
    RewardedAdCallbacks all;
    static_cast<FullScreenAdCallbacks&>(all) = std::move(callbacks);
    Show(AdFormat::AppOpen, std::move(all));
}

void LocalAdNetwork::Show(AdFormat format, RewardedAdCallbacks callbacks) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        std::string_view error;
        // The first matching reason is the one reported. A refusal leaves the slot alone, so an ad
        // turned down because another is open stays loaded and can be shown later.
        if (options_.fill == AdFill::Off)
            error = kAdsOff;
        else if (slot(format).state != SlotState::Loaded)
            error = kNotLoaded;
        else if (open_)
            error = kAnotherAdShowing;
        if (!error.empty()) {
            if (callbacks.onFailedToShow)
                Deliver([cb = std::move(callbacks.onFailedToShow), e = std::string(error)] { cb(e); });
            return;
        }
        Slot& s = slot(format);
        // The slot is emptied as the ad opens, not as it closes, so the next ad of this format can
        // be loaded meanwhile.
        ++s.generation;
        s.state = SlotState::Empty; // used up
        id = ++nextShowId_;
        // Measured on the timers' clock, the same base After uses. Opened at 10.0 with showSeconds
        // 2.0, the ad ends at 12.0, and at 10.5 the overlay reports 1.5 seconds left.
        open_ = OpenAd{format, id, timers_.now() + std::max(0.0, options_.showSeconds), false, std::move(callbacks)};
        // Posted while the lock is held, so a close from another thread cannot queue onClosed
        // ahead of these.
        if (open_->callbacks.onOpened) Deliver(open_->callbacks.onOpened);
        if (open_->callbacks.onImpression) Deliver(open_->callbacks.onImpression);
    }
    // Outside the lock, because a countdown of zero runs EndCountdown immediately.
    Later(options_.showSeconds, [this, id] { EndCountdown(id); });
}

void LocalAdNetwork::EndCountdown(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // The id also covers an ad opened since: if ad 1 is closed early and ad 2 shown, the timer of
    // ad 1 finds id 2 and leaves it alone.
    if (!open_ || open_->id != id) return; // closed early
    open_->countdownOver = true;
    // Queued before onClosed, and the worker keeps the order, so the reward arrives first.
    if (open_->format == AdFormat::Rewarded && open_->callbacks.onUserEarnedReward)
        Deliver([cb = open_->callbacks.onUserEarnedReward] { cb(kRewardAmount, std::string(kRewardType)); });
    // Otherwise the ad stays open with countdownOver set, until CloseCurrentAd.
    if (!options_.closesByItself) return;
    if (open_->callbacks.onClosed) Deliver(std::move(open_->callbacks.onClosed));
    open_.reset();
}

bool LocalAdNetwork::CloseCurrentAd() {
    std::lock_guard lock(mutex_);
    if (!open_) return false;
    if (open_->callbacks.onClosed) Deliver(std::move(open_->callbacks.onClosed));
    // Cleared under the same lock that posts onClosed, so a close handler finds no ad open and can
    // show the next. A countdown still pending then finds nothing and grants no reward.
    open_.reset();
    return true;
}

std::optional<AdOverlay> LocalAdNetwork::currentOverlay() const {
    std::lock_guard lock(mutex_);
    if (!open_) return std::nullopt;
    // The clamp covers the moment when the clock has passed endsAt but EndCountdown has not run
    // yet.
    return AdOverlay{open_->format, open_->countdownOver ? 0.0 : std::max(0.0, open_->endsAt - timers_.now()),
                     open_->countdownOver};
}

} // namespace vt
