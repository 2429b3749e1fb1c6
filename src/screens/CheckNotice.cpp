/*
 * Brings the stored spin stock and gift day up to date, then draws the badges. The badge update
 * comes last so that it follows both writes.
 */
#include "screens/CheckNotice.h"

#include "platform/Engine.h"
#include "screens/NoticeBadges.h"
#include "state/DateTimeText.h"
#include "state/PrefKeys.h"

#include <string>

vt::Ref<CheckNotice> CheckNotice::instance;

void CheckNotice::Awake() {
    if (!instance) instance = refAs<CheckNotice>();
}

void CheckNotice::Start() {
    auto& prefs = vt::Prefs();
    if (prefs.GetInt(PrefKeys::NumberTurnSpin, PrefKeys::NumberTurnSpinAbsent) == PrefKeys::NumberTurnSpinAbsent)
        prefs.SetInt(PrefKeys::NumberTurnSpin, PrefKeys::NumberTurnSpinStart);

    const std::string date = prefs.GetString(PrefKeys::DateDaily, PrefKeys::DateDailyDefault);
    const int index = prefs.GetInt(PrefKeys::IndexDayGift, PrefKeys::IndexDayGiftDefault);
    const int taken = prefs.GetInt(PrefKeys::CheckDaNhanGiftDay, PrefKeys::CheckDaNhanGiftDayDefault);
    if (index >= 1 && index <= 7 && !date.empty()) {
        const auto elapsed = DateTimeText::ElapsedSince(date);
        // An unreadable stamp ends the check here: the badges keep the scene's state.
        if (!elapsed) return;
        // Equal numbers mean the current day was already taken. With 2 and 2 after 24 hours the
        // index becomes 3; a later start then finds 3 against 2 and does not advance it again.
        if (index == taken && elapsed->TotalHours() >= 24.0) prefs.SetInt(PrefKeys::IndexDayGift, index + 1);
    }
    CheckNoticeSetting();
}

void CheckNotice::CheckNoticeSetting() { NoticeBadges::Apply(&_imageNoticeLuckySpin, _imageNoticeDaily); }
