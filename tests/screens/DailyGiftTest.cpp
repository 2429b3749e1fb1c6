#include "screens/CheckNotice.h"
#include "screens/GiftFixture.h"
#include "state/DateTimeText.h"

#include <cstdint>
#include <limits>
#include <string>

namespace {

class DailyGift : public GiftFixture {
protected:
    // The one day the panel lets the player take (1-4), or 0 when none; checks that the
    // covers agree with the buttons.
    int OfferedDay() {
        Click("PressDailyGift");
        Frames(1);
        int offered = 0;
        for (int k = 0; k < 4; ++k) {
            const std::string i = std::to_string(k);
            const bool can = Interactable("DailyPanel/ReceiveBtn[" + i + "]");
            EXPECT_NE(can, Shown("DailyPanel/Daily_Disable_Image_Day[" + i + "]")) << "day " << k + 1;
            if (can) {
                EXPECT_EQ(offered, 0) << "two days offered";
                offered = k + 1;
            }
        }
        Click("DailyPanel/PressClose");
        return offered;
    }
    void Take(int day) {
        Click("PressDailyGift");
        Frames(1);
        EXPECT_TRUE(Click("DailyPanel/ReceiveBtn[" + std::to_string(day - 1) + "]")) << "day " << day;
        Click("DailyPanel/PressClose");
    }
    bool DailyBadge() { return Shown("_imageNoticeDaily"); }
};

TEST_F(DailyGift, ANewPlayerTakesDayOneForAThousandCoins) {
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 2);
    EXPECT_TRUE(Shown("_imageNoticeLuckySpin"));
    EXPECT_TRUE(DailyBadge());
    EXPECT_EQ(OfferedDay(), 1);

    Take(1);
    EXPECT_EQ(board().coinGame, 1050);
    EXPECT_EQ(Pref("mCoin"), "1050");
    EXPECT_EQ(Text("Coin_Txt"), "1.05K");
    EXPECT_EQ(Text("DailyPanel/CoinTxt"), "1.05K");
    EXPECT_FALSE(DailyBadge());
    EXPECT_EQ(PrefInt("IndexDayGift"), 1);
    EXPECT_EQ(PrefInt("CheckDaNhanGiftDay"), 1);
    EXPECT_EQ(Pref("DateDaily"), "2024-06-05 09:30:00 AM");
    // Nothing more to take in this load of the scene.
    Click("PressDailyGift");
    EXPECT_FALSE(Click("DailyPanel/ReceiveBtn[0]"));
    EXPECT_EQ(board().coinGame, 1050);

    // The start check of a later run keeps the stored stock, even an empty one.
    engine().prefs().SetInt("NumberTurnSpin", 0);
    Reload();
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 0);
    EXPECT_FALSE(Shown("_imageNoticeLuckySpin"));
}

TEST_F(DailyGift, EachDayFallsDueTwentyFourHoursAfterTheLastTakeAndTheCalendarEnds) {
    Take(1);
    Hours(23);
    Reload();
    EXPECT_EQ(PrefInt("IndexDayGift"), 1);
    EXPECT_FALSE(DailyBadge());
    EXPECT_EQ(OfferedDay(), 0);

    // Due now, but this load's panel has already chosen its day.
    Hours(1);
    EXPECT_EQ(OfferedDay(), 0);
    Reload();
    EXPECT_EQ(PrefInt("IndexDayGift"), 2);
    EXPECT_TRUE(DailyBadge());
    EXPECT_EQ(OfferedDay(), 2);

    // A week away: only the next day, and the one after 24 hours after that take.
    Take(2);
    Hours(24 * 7);
    Reload();
    EXPECT_EQ(OfferedDay(), 3);
    Take(3);
    Hours(12);
    Reload();
    EXPECT_EQ(OfferedDay(), 0);
    Hours(12);
    Reload();
    const std::int64_t before = board().coinGame;
    Take(4);
    EXPECT_EQ(board().coinGame, before + 50000);

    for (double wait : {24.0, 24.0 * 30}) {
        Hours(wait);
        Reload();
        EXPECT_EQ(PrefInt("IndexDayGift"), 5);
        EXPECT_EQ(PrefInt("CheckDaNhanGiftDay"), 4);
        EXPECT_FALSE(DailyBadge());
        EXPECT_EQ(OfferedDay(), 0);
    }
}

TEST_F(DailyGift, AnUnreadableStampEndsTheStartCheckBeforeTheBadges) {
    Take(1);
    engine().prefs().SetString("DateDaily", "yesterday");
    engine().prefs().SetInt("NumberTurnSpin", 1);
    Hours(48);
    Reload();
    EXPECT_EQ(PrefInt("IndexDayGift"), 1);
    // The badges keep the scene's state (hidden), though a spin is in stock.
    EXPECT_FALSE(Shown("_imageNoticeLuckySpin"));
    EXPECT_FALSE(DailyBadge());

    // The fallback form, without the designator, is still read.
    engine().prefs().SetString("DateDaily", "2024-06-05 09:30:00");
    Reload();
    EXPECT_EQ(PrefInt("IndexDayGift"), 2);
    EXPECT_TRUE(DailyBadge());
}

TEST_F(DailyGift, WildStoredDaysOfferNothingAndStayInRange) {
    engine().prefs().SetInt("IndexDayGift", 2);
    engine().prefs().SetInt("CheckDaNhanGiftDay", std::numeric_limits<std::int32_t>::max());
    engine().prefs().SetString("DateDaily", "2024-06-01 09:30:00 AM");
    Reload();
    EXPECT_EQ(PrefInt("IndexDayGift"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(OfferedDay(), 0);
}

TEST_F(DailyGift, ASecondStartCheckLeavesTheFirstInPlace) {
    CheckNotice* first = CheckNotice::instance.get();
    ASSERT_NE(first, nullptr);
    engine().CreateObject("Another").AddComponent<CheckNotice>();
    EXPECT_EQ(CheckNotice::instance.get(), first);
}

} // namespace
