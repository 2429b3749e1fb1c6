#pragma once
// The badge rule of the main panel's two notices: a wheel spin in stock, a daily gift to
// take. The start check (CheckNotice), the daily panel and the wheel each run it on their
// own badge references; the daily panel's run leaves the wheel badge alone.
#include "platform/GameObject.h"
#include "platform/Ref.h"

class NoticeBadges {
public:
    NoticeBadges() = delete;

    // `wheelBadge` may be null (the daily panel's version). The rule may also make the next
    // gift due: at least 24 hours after a take it writes "IndexDayGift". A stamp that cannot
    // be read stops it after the badges it has set.
    static void Apply(const vt::Ref<vt::GameObject>* wheelBadge, const vt::Ref<vt::GameObject>& dailyBadge);
};
