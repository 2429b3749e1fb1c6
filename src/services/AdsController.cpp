#include "services/AdsController.h"

#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/AdNetwork.h"
#include "screens/FortuneWheelManager.h"
#include "screens/WinLoseControl.h"

#include <string>
#include <utility>

vt::Ref<AdsController> AdsController::instance;

AdsController::AdsController(vt::AdNetwork* network, UnitIds units) : network_(network), units_(std::move(units)) {}

template <class... Args, class F> std::function<void(Args...)> AdsController::OnMainThread(F handler) {
    // Only the engine's queue is touched off the main thread; the controller is looked up
    // again when the action runs, and may be gone by then.
    return [engine = engine_, self = refAs<AdsController>(), handler](Args... args) {
        engine->PostToMainThread([self, handler, args...] {
            if (AdsController* c = self.get()) handler(*c, args...);
        });
    };
}

void AdsController::Awake() {
    if (!instance) instance = refAs<AdsController>();
    engine_ = &vt::GetEngine();
    if (network_) {
        network_->SetPauseAppDuringFullScreenAds(true);
        network_->SetChildDirectedTreatment(vt::ChildDirectedTreatment::Unspecified);
        network_->Initialize(OnMainThread<const vt::AdInitStatus&>(
            [](AdsController& c, const vt::AdInitStatus& status) { c.HandleInitCompleteAction(status); }));
        network_->SetMediationConsent(true);
    }
    engine_->DontDestroyOnLoad(gameObject());
}

void AdsController::HandleInitCompleteAction(const vt::AdInitStatus& /*status*/) {
    RequestBanner();
    HideBanner(); // stays hidden until a board starts and asks for it
    RequestInterstitial();
    CreateAndLoadRewardedAd();
    RequestAndLoadAppOpenAd();
}

// --- banner ---

void AdsController::RequestBanner() {
    if (!network_) return;
    DestroyBannerAd();
    // The banner's own notifications change nothing here.
    network_->LoadBanner(units_.banner, vt::BannerPosition::Bottom);
    bannerView = AdHandle::Requested;
}

void AdsController::ShowBanner() {
    if (network_ && bannerView != AdHandle::Empty) network_->ShowBanner();
}

void AdsController::HideBanner() {
    if (network_ && bannerView != AdHandle::Empty) network_->HideBanner();
}

void AdsController::DestroyBannerAd() {
    if (!network_ || bannerView == AdHandle::Empty) return;
    network_->DestroyBanner();
    bannerView = AdHandle::Empty;
}

// --- interstitial ---

void AdsController::RequestInterstitial() {
    if (!network_) return;
    DestroyInterstitialAd();
    network_->LoadInterstitial(units_.interstitial, {});
    interstitial = AdHandle::Requested;
}

void AdsController::ShowInterstitial() {
    if (!network_ || interstitial == AdHandle::Empty) return;
    if (!network_->IsInterstitialLoaded()) {
        vt::Log::Debug("The interstitial is not ready yet.");
        return;
    }
    vt::FullScreenAdCallbacks callbacks;
    callbacks.onClosed = OnMainThread<>([](AdsController& c) { c.HandleOnAdClosed(); });
    network_->ShowInterstitial(std::move(callbacks));
}

void AdsController::DestroyInterstitialAd() {
    if (!network_ || interstitial == AdHandle::Empty) return;
    network_->DestroyInterstitial();
    interstitial = AdHandle::Empty;
}

void AdsController::HandleOnAdClosed() { RequestInterstitial(); }

// --- rewarded video ---

void AdsController::CreateAndLoadRewardedAd() {
    if (!network_) return;
    // A new ad replaces the old one; a failed load is not heard of, and not retried.
    network_->LoadRewarded(units_.rewarded, {});
    rewardedAd = AdHandle::Requested;
}

void AdsController::ShowRewardedAd() {
    if (!network_ || rewardedAd == AdHandle::Empty || !network_->IsRewardedLoaded()) {
        vt::Log::Debug("Not Create And Load RewardedAd");
        return;
    }
    vt::RewardedAdCallbacks callbacks;
    callbacks.onUserEarnedReward = OnMainThread<double, const std::string&>(
        [](AdsController& c, double, const std::string&) { c.HandleUserEarnedReward(); });
    callbacks.onClosed = OnMainThread<>([](AdsController& c) { c.HandleRewardedAdClosed(); });
    network_->ShowRewarded(std::move(callbacks));
}

void AdsController::ShowRewardedAd(EntityPosPlayer entity) {
    mEntity = entity;
    ShowRewardedAd();
}

void AdsController::HandleRewardedAdClosed() { CreateAndLoadRewardedAd(); }

namespace {
using CreateHeroOp = void (CreateGridPlayer::*)(const EntityPosPlayer*);

// Two heroes of one class, each on the first cell free at that moment; a board with one
// free cell gets one.
void GiveTwoHeroes(CreateHeroOp create) {
    for (int i = 0; i < 2; ++i) {
        CreateGridPlayer* board = CreateGridPlayer::instance.get();
        if (!board) return;
        (board->*create)(board->GetPosPlayerCreate());
    }
}
} // namespace

void AdsController::HandleUserEarnedReward() {
    // Read now, on the main thread, not when the network called back: the purpose is a
    // field the game writes, and reading it on the network's thread raced with the next
    // caller recording a new purpose.
    const TYPEREWARDVIDEO purpose = currentTYPEREWARDVIDEO;
    // Each purpose pays through the `instance` of its component; an action whose target no
    // longer exists does nothing.
    switch (purpose) {
    case GET_NEAR: GiveTwoHeroes(&CreateGridPlayer::CreateSuccessPlayerNear); break;
    case GET_FAR: GiveTwoHeroes(&CreateGridPlayer::CreateSuccessPlayerFar); break;
    case GET_PHEP: GiveTwoHeroes(&CreateGridPlayer::CreateSuccessPlayerPhep); break;
    case CLAMP_MUL:
        if (WinLoseControl* screen = WinLoseControl::instance.get()) screen->RewardClampMul_VideoAds();
        break;
    case SPIN_LUCKY:
        if (FortuneWheelManager* wheel = FortuneWheelManager::instance.get()) wheel->RewardSpinLuck_VideoAds();
        break;
    case SKILL_ROBOT:
        if (CreateGridPlayer* board = CreateGridPlayer::instance.get()) board->RewardSkillRobot_VideoAds();
        break;
    case SKILL_MAYBAY:
        if (CreateGridPlayer* board = CreateGridPlayer::instance.get()) board->RewardSkillMayBay_VideoAds();
        break;
    case SKILL_DONGBANG:
        if (CreateGridPlayer* board = CreateGridPlayer::instance.get()) board->RewardSkillDongBang_VideoAds();
        break;
    case NONE:
    default: break;
    }
}

// --- app-open ad ---

void AdsController::RequestAndLoadAppOpenAd() {
    if (!network_) return;
    network_->LoadAppOpen(units_.appOpen,
                          OnMainThread<bool, const std::string&>(
                              [](AdsController& c, bool ok, const std::string&) { c.HandleAppOpenLoaded(ok); }));
}

void AdsController::HandleAppOpenLoaded(bool ok) {
    if (ok) appOpenAd = AdHandle::Loaded; // a load error is dropped
}

void AdsController::ShowAppOpenAd() {
    if (!network_ || isShowingAppOpenAd || appOpenAd == AdHandle::Empty) return;
    vt::FullScreenAdCallbacks callbacks;
    callbacks.onClosed = OnMainThread<>([](AdsController& c) { c.HandleAppOpenDismissed(); });
    callbacks.onFailedToShow = OnMainThread<const std::string&>(
        [](AdsController& c, const std::string&) { c.HandleAppOpenFailedToPresent(); });
    callbacks.onOpened = OnMainThread<>([](AdsController& c) { c.HandleAppOpenPresented(); });
    callbacks.onImpression =
        OnMainThread<>([](AdsController&) { vt::Log::Debug("AppOpenAd recorded an impression."); });
    network_->ShowAppOpen(std::move(callbacks));
}

void AdsController::HandleAppOpenDismissed() {
    isShowingAppOpenAd = false;
    appOpenAd = AdHandle::Empty;
    RequestAndLoadAppOpenAd();
}

void AdsController::HandleAppOpenFailedToPresent() {
    // No new load: the format stays unavailable for the rest of the run.
    isShowingAppOpenAd = false;
    appOpenAd = AdHandle::Empty;
}

void AdsController::HandleAppOpenPresented() {
    isShowingAppOpenAd = true;
    vt::Log::Debug("AppOpenAd presented.");
}
