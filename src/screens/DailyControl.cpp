#include "screens/DailyControl.h"

#include "platform/Engine.h"
#include "platform/PrefStore.h"
#include "screens/NoticeBadges.h"
#include "screens/PanelCoins.h"
#include "state/DateTimeText.h"
#include "state/PrefKeys.h"

#include <cstddef>

void DailyControl::Start() {
    auto& prefs = vt::Prefs();
    const int index = prefs.GetInt(PrefKeys::IndexDayGift, PrefKeys::IndexDayGiftDefault);
    const int taken = prefs.GetInt(PrefKeys::CheckDaNhanGiftDay, PrefKeys::CheckDaNhanGiftDayDefault);
    // In 64 bits: a wild stored day must not overflow.
    ShowGiftByDay(std::int64_t{index} == std::int64_t{taken} + 1 ? index : 5);
    PanelCoins::Show(CoinTxt);
}

// The balance also moves outside this panel (shop, battles); show the board's figure.
void DailyControl::Update() { PanelCoins::Show(CoinTxt); }

void DailyControl::ShowGiftByDay(int indexDay) {
    for (std::size_t k = 0; k < 4; ++k) {
        const bool offered = static_cast<int>(k) == indexDay - 1;
        if (k < Daily_Disable_Image_Day.size()) vt::SetShown(Daily_Disable_Image_Day[k], !offered);
        if (k < ReceiveBtn.size())
            if (auto* b = ReceiveBtn[k].get()) b->interactable = offered;
    }
}

void DailyControl::PressGetGiftByDay(int indexDay) {
    // The gift's coins and the day taken are one action: a kill never pays a day twice.
    vt::PrefTransaction take(vt::Prefs());
    if (indexDay >= 1 && indexDay <= 4) AddCoins(kGifts[static_cast<std::size_t>(indexDay - 1)]);
    ShowGiftByDay(5);
    auto& prefs = vt::Prefs();
    prefs.SetInt(PrefKeys::CheckDaNhanGiftDay, indexDay);
    prefs.SetInt(PrefKeys::IndexDayGift, indexDay);
    prefs.SetString(PrefKeys::DateDaily, DateTimeText::Now());
    CheckNoticeSetting();
}

void DailyControl::AddCoins(std::int64_t gift) { PanelCoins::Add(gift, CoinTxt); }

void DailyControl::PressClose() {
    if (vt::GameObject* panel = gameObject().parent()) panel->SetActive(false);
}

void DailyControl::CheckNoticeSetting() { NoticeBadges::Apply(nullptr, _imageNoticeDaily); }
