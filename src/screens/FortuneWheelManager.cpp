/*
 * Turns the wheel frame by frame and pays by the angle at which it rests. StartSpin draws a
 * sector, takes one spin from the stock and sets _isStarted; Update then eases the circle round
 * until the time is up and calls GiveAwardByAngle, which pays and swaps the spin panel for the
 * prize panel. PressClamLucky brings the spin panel back and stamps the time from which Countdown
 * measures the next free spin.
 */
#include "screens/FortuneWheelManager.h"

#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/PrefStore.h"
#include "screens/NoticeBadges.h"
#include "screens/PanelCoins.h"
#include "services/AdsController.h"
#include "state/DateTimeText.h"
#include "state/PrefKeys.h"

#include <cmath>
#include <cstdio>
#include <string>

vt::Ref<FortuneWheelManager> FortuneWheelManager::instance;

namespace {
void SetText(const vt::Ref<vt::Label>& label, std::string text) {
    if (auto* l = label.get()) l->text = std::move(text);
}

std::string TwoDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}
} // namespace

void FortuneWheelManager::Start() {
    instance = refAs<FortuneWheelManager>();
    NumberTurnSpin = vt::Prefs().GetInt(PrefKeys::NumberTurnSpin, PrefKeys::NumberTurnSpinDefault);
    SetText(_NumberTurnSpinText, NumberTurnSpin <= 0 ? "0" : std::to_string(NumberTurnSpin));
    UpdateStatusSpin();
    PanelCoins::Show(CoinTxt);
}

void FortuneWheelManager::Update() {
    // Runs before Countdown, so a spin refilled in this frame changes the video and spin signs one
    // frame later.
    UpdateStatusSpin();
    Countdown();
    CountdownLabel();

    if (auto* button = TurnButton.get()) {
        button->interactable = !_isStarted;
        if (auto* image = button->gameObject().GetComponent<vt::Image>())
            image->color = vt::Vec4{1.0f, 1.0f, 1.0f, _isStarted ? 0.5f : 1.0f};
    }
    if (auto* close = CloseButton.get()) close->interactable = !_isStarted;

    if (_isStarted) {
        _currentLerpRotationTime += vt::DeltaTime();
        if (_currentLerpRotationTime > kSpinSeconds) {
            _currentLerpRotationTime = kSpinSeconds;
            _isStarted = false;
            // Dropping the whole turns leaves the resting angle: a drawn 30 gives a final angle of
            // -1830, which becomes -30 and pays 1000. GiveAwardByAngle reads _startAngle, so this
            // must be set first.
            _startAngle = std::fmod(_finalAngle, 360.0f);
            GiveAwardByAngle();
        }
        // On the last frame this is 1, so the circle stands at _finalAngle. That is the same
        // direction as the reduced _startAngle, so the next spin begins there without a jump.
        const float e = Ease(_currentLerpRotationTime / kSpinSeconds);
        if (auto* wheel = Circle.get())
            wheel->transform().SetLocalRotation(
                vt::EulerDegrees(0.0f, 0.0f, _startAngle + (_finalAngle - _startAngle) * e));
    }
    // The balance also moves outside this panel; show the board's figure.
    PanelCoins::Show(CoinTxt);
}

void FortuneWheelManager::Countdown() {
    auto& prefs = vt::Prefs();
    const std::string stamp = prefs.GetString(PrefKeys::TimeLucky, PrefKeys::TimeLuckyDefault);
    if (stamp.empty() || NumberTurnSpin > 0 ||
        prefs.GetInt(PrefKeys::isHet2VongQuay, PrefKeys::isHet2VongQuayDefault) != 1)
        return;
    const auto elapsed = DateTimeText::ElapsedSince(stamp);
    // An unreadable stamp neither refills nor sets a new remaining time this frame.
    if (!elapsed) return;
    diffInMinute = elapsed->TotalMinutes();
    const bool over = diffInMinute >= TIME_lUCKKY_COUNTDOWN;
    if (over) {
        NumberTurnSpin = 1;
        SetText(_NumberTurnSpinText, "1");
        prefs.SetInt(PrefKeys::NumberTurnSpin, 1);
        // The empty stamp fails the check at the top, so one claim gives one refill.
        prefs.SetString(PrefKeys::TimeLucky, "");
    }
    // After 1 of the 3 minutes this gives 120 seconds. It is worked out afresh each frame of the
    // wait, so the subtraction in CountdownLabel does not build up.
    TimeSecondsTotal = over ? 0.0f : static_cast<float>((TIME_lUCKKY_COUNTDOWN - diffInMinute) * 60.0);
}

void FortuneWheelManager::CountdownLabel() {
    if (TimeSecondsTotal > 0.0f) {
        TimeSecondsTotal -= vt::DeltaTime();
        const float left = TimeSecondsTotal > 0.0f ? TimeSecondsTotal : 0.0f;
        // Both parts are cut to whole numbers, so 119.9 seconds left shows as 01:59.
        const int minutes = static_cast<int>(left / 60.0f);
        const int seconds = static_cast<int>(std::fmod(left, 60.0f));
        SetText(timer, TwoDigits(minutes) + ":" + TwoDigits(seconds));
    } else {
        SetText(timer, "0" + std::to_string(TIME_lUCKKY_COUNTDOWN) + ":00");
    }
}

void FortuneWheelManager::TurnWheel() {
    if (NumberTurnSpin <= 0) {
        if (AdsController* ads = AdsController::instance.get()) {
            // Set before the video is requested, so that the controller knows which reward is
            // being asked for.
            ads->currentTYPEREWARDVIDEO = SPIN_LUCKY;
            ads->ShowRewardedAd();
        } else {
            vt::Log::Debug("Not Create And Load RewardedAd"); // no controller: no video is ready either
        }
        return;
    }
    StartSpin();
}

void FortuneWheelManager::RewardSpinLuck_VideoAds() {
    // StartSpin takes this one spin away again, so the stored stock ends at 0.
    NumberTurnSpin = 1;
    StartSpin();
}

void FortuneWheelManager::StartSpin() {
    _currentLerpRotationTime = 0;
    _sectorsAngles = kSectorAngles;
    const int index = vt::Rng().Range(0, static_cast<int>(_sectorsAngles.size()));
    const float a = _sectorsAngles[static_cast<std::size_t>(index)];
    _isStarted = true;
    --NumberTurnSpin;
    _finalAngle = -(a + 1800.0f); // five full turns past the sector
    // Stored as the spin begins, not when the prize is paid, so a spin that is cut short stays
    // spent.
    vt::Prefs().SetInt(PrefKeys::NumberTurnSpin, NumberTurnSpin);
    SetText(_NumberTurnSpinText, std::to_string(NumberTurnSpin));
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1, with zero speed at both ends.
float FortuneWheelManager::Ease(float u) { return u * u * u * (u * (6.0f * u - 15.0f) + 10.0f); }

// Drawn angles are multiples of 30, which floats hold exactly, so the cast to whole degrees meets
// these cases. A drawn 360 rests at 0.
std::int32_t FortuneWheelManager::PrizeForAngle(int restingDegrees) {
    switch (restingDegrees) {
    case 0: return 10000;
    case -30: return 1000;
    case -60: return 3000;
    case -90: return 7000;
    case -120: return 1000;
    case -150: return 2000;
    case -180: return 9000;
    case -210: return 1000;
    case -240: return 3000;
    case -270: return 5000;
    case -300: return 1000;
    case -330: return 2000;
    default: return 3000;
    }
}

void FortuneWheelManager::GiveAwardByAngle() {
    RewardCoins(PrizeForAngle(static_cast<int>(_startAngle)));
    vt::SetShown(PanelLucky, true);
    vt::SetShown(PanelSpin, false);
}

void FortuneWheelManager::RewardCoins(std::int32_t awardCoins) {
    AddCoins(awardCoins);
    SetText(quantity, "Congratulation! You've received " + std::to_string(awardCoins) + " Coin");
}

void FortuneWheelManager::AddCoins(std::int64_t gift) { PanelCoins::Add(gift, CoinTxt); }

void FortuneWheelManager::PressClamLucky() {
    vt::SetShown(PanelLucky, false);
    auto& prefs = vt::Prefs();
    vt::PrefTransaction claim(prefs); // the stamp and the out-of-spins flag start the countdown together
    // Written at every claim, so the wait runs from the latest one; the flag below is set only
    // once the stock is empty.
    prefs.SetString(PrefKeys::TimeLucky, DateTimeText::Now());
    vt::SetShown(PanelPopupMap, false);
    vt::SetShown(PanelPopupMap, true);
    if (NumberTurnSpin <= 0) prefs.SetInt(PrefKeys::isHet2VongQuay, 1);
    CheckNoticeSetting();
    vt::SetShown(PanelSpin, true);
}

void FortuneWheelManager::UpdateStatusSpin() {
    vt::SetShown(VideoAds, NumberTurnSpin <= 0);
    vt::SetShown(LuotQuay_Txt, NumberTurnSpin > 0);
}

void FortuneWheelManager::CheckNoticeSetting() { NoticeBadges::Apply(&_imageNoticeLuckySpin, _imageNoticeDaily); }
