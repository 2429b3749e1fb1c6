/*
 * Counts the launch and starts the timed scene change in Start, then moves the bar and tries the
 * app-open ad in Update. The routine and the bar use the same wait, but neither waits for the
 * other.
 */
#include "screens/SplashControl.h"

#include "platform/Engine.h"
#include "services/AdsController.h"
#include "state/PrefKeys.h"

void SplashControl::Start() {
    vt::PrefStore& prefs = vt::Prefs();
    // Raised before Update reads it, so the test there already includes this launch.
    prefs.SetInt(PrefKeys::CountOpenAds, prefs.GetInt(PrefKeys::CountOpenAds, PrefKeys::CountOpenAdsDefault) + 1);
    startedAt_ = vt::GetEngine().time();
    if (auto* bar = Loading_Img.get()) bar->fillAmount = 0.0f;
    StartRoutine(waitLoadGamePlay());
}

void SplashControl::Update() {
    // Three seconds into the six-second wait the bar stands at 0.5.
    if (auto* bar = Loading_Img.get())
        bar->fillAmount = static_cast<float>((vt::GetEngine().time() - startedAt_) / kWaitSeconds);

    // Never on the first launch: a new player sees the game before any ad.
    if (vt::Prefs().GetInt(PrefKeys::CountOpenAds, PrefKeys::CountOpenAdsDefault) < 2) return;
    AdsController* ads = AdsController::instance.get();
    // Checked on each update because the ad may finish loading at any moment of the wait.
    if (ads && ads->appOpenAd != AdHandle::Empty && !ShowedOpenAppAds) {
        ads->ShowAppOpenAd();
        ShowedOpenAppAds = true;
    }
}

vt::Routine SplashControl::waitLoadGamePlay() {
    co_await vt::Wait(kWaitSeconds);
    vt::GetEngine().LoadScene(kNextScene);
}
