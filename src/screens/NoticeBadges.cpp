/*
 * Reads the stored spin count and daily-gift values and switches the two badges from them. The
 * daily badge may be set twice in a run: first from the gift index and the taken count alone, then
 * to shown once a day has passed since the stored stamp.
 */
#include "screens/NoticeBadges.h"

#include "platform/Engine.h"
#include "state/DateTimeText.h"
#include "state/PrefKeys.h"
#include "state/StoredInt.h"

#include <string>

void NoticeBadges::Apply(const vt::Ref<vt::GameObject>* wheelBadge, const vt::Ref<vt::GameObject>& dailyBadge) {
    auto& prefs = vt::Prefs();
    if (wheelBadge) {
        const int spins = prefs.GetInt(PrefKeys::NumberTurnSpin, PrefKeys::NumberTurnSpinDefault);
        // A negative stock is never written by the game; it leaves the badge as it was.
        if (spins > 0)
            vt::SetShown(*wheelBadge, true);
        else if (spins == 0)
            vt::SetShown(*wheelBadge, false);
    }
    const std::string date = prefs.GetString(PrefKeys::DateDaily, PrefKeys::DateDailyDefault);
    const int index = prefs.GetInt(PrefKeys::IndexDayGift, PrefKeys::IndexDayGiftDefault);
    const int taken = prefs.GetInt(PrefKeys::CheckDaNhanGiftDay, PrefKeys::CheckDaNhanGiftDayDefault);
    // With index 2 to 4 this hides the badge, and only the elapsed-time test below brings it back.
    vt::SetShown(dailyBadge, taken == 0 && index == 1);
    if (date.empty() || index < 1 || index > 4) return;
    const auto elapsed = DateTimeText::ElapsedSince(date);
    if (!elapsed) return;
    if (elapsed->TotalHours() >= 24.0) {
        // A taken count of 2 makes gift 3 due. The sum is made in 64 bits, so the largest int
        // cannot overflow before the clamp.
        prefs.SetInt(PrefKeys::IndexDayGift, StoredInt::ClampToInt32(std::int64_t{taken} + 1));
        vt::SetShown(dailyBadge, true);
    }
}
