#include "screens/WinLoseControl.h"

#include "board/CreateGridPlayer.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/services/PlatformServices.h"
#include "screens/KimSpinControl.h"
#include "services/AdsController.h"
#include "state/CoinMath.h"
#include "state/CoinText.h"
#include "state/ConstanceGame.h"
#include "state/NumberFormat.h"
#include "state/PrefKeys.h"
#include "state/SoundManager.h"
#include "state/StoredInt.h"

#include <string>

vt::Ref<WinLoseControl> WinLoseControl::instance;

namespace {
void SetLabel(const vt::Ref<vt::Label>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}

std::int32_t Multiplier(const vt::Ref<KimSpinControl>& needle) {
    const auto* n = needle.get();
    return n ? n->valueNhanCoin : 0;
}
} // namespace

void WinLoseControl::Start() {
    instance = refAs<WinLoseControl>();
    // Every result screen asks for an interstitial, won or lost; there is no pacing.
    if (AdsController* ads = AdsController::instance.get()) ads->ShowInterstitial();
    const auto* board = CreateGridPlayer::instance.get();
    coinGet = board ? board->CoinGetInLevel : 0;

    auto& prefs = vt::Prefs();
    std::string event;
    // The win's coins and the next level are one settlement.
    vt::PrefTransaction settlement(prefs);
    if (isWin) {
        // The battle coins were paid as they were earned; the win makes it ten times.
        CreateGridPlayer::WriteBalance(CoinMath::Add(CoinText::Read(prefs), CoinMath::Mul(9, coinGet)));
        coinGet = CoinMath::Mul(10, coinGet);
        if (!ConstanceGame::IS_MODE_PVP) {
            prefs.SetInt(PrefKeys::level, StoredInt::ClampLevel(StoredInt::ReadLevel(prefs) + 1));
            event = "Win_Level_" + std::to_string(StoredInt::ReadLevel(prefs) + 1);
        } else {
            event = "Win_Mode_PVP";
        }
    } else {
        event = ConstanceGame::IS_MODE_PVP ? std::string("Lose_Mode_PVP")
                                           : "Lose_Level_" + std::to_string(StoredInt::ReadLevel(prefs) + 1);
    }
    vt::Log::Debug("analytics: " + event);
    vt::LogAnalyticsEvent(event);
    ConstanceGame::IS_MODE_PVP = false;
    SetLabel(CoinEarned_Txt, "+" + FormatNumber(coinGet));
}

void WinLoseControl::Update() {
    SetLabel(ValueMulCoin_Txt, FormatNumber(CoinMath::Mul(coinGet, Multiplier(kimSpinControl))));
}

void WinLoseControl::PressClampMulCoin_VideoAds() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    // The needle keeps turning; the reward, if any, comes back through the ads controller.
    if (AdsController* ads = AdsController::instance.get()) {
        ads->currentTYPEREWARDVIDEO = CLAMP_MUL;
        ads->ShowRewardedAd();
    } else {
        vt::Log::Debug("Not Create And Load RewardedAd"); // no controller: no video is ready either
    }
}

void WinLoseControl::RewardClampMul_VideoAds() {
    if (auto* needle = kimSpinControl.get()) needle->isStop = true;
    const std::int32_t m = Multiplier(kimSpinControl);
    // A needle that has read no piece yet (or a piece of 0) would take the earned coins
    // away again: such a multiplier pays nothing.
    const std::int64_t total = m > 0 ? CoinMath::Mul(coinGet, m) : coinGet;
    SetLabel(CoinEarned_Txt, "+" + FormatNumber(total));
    if (auto* zoom = animatorZoom.get()) zoom->SetBool("isZoom", true);
    if (m > 0)
        CreateGridPlayer::WriteBalance(CoinMath::Add(CoinMath::Add(CoinText::Read(vt::Prefs()), -coinGet), total));
    StartRoutine(waitCallScene());
}

vt::Routine WinLoseControl::waitCallScene() {
    co_await vt::Wait(1.5);
    auto& engine = vt::GetEngine();
    engine.LoadScene(engine.activeScene().name());
}

void WinLoseControl::PressReplay() {
    SoundManager::PlayCue(&SoundManager::ClickAudioBtn);
    auto& engine = vt::GetEngine();
    engine.LoadScene(engine.activeScene().name());
}
