/*
 * Plays the lucky wheel through its on-screen buttons: a test opens the panel, chooses the sector
 * by seeding the engine's generator, runs frames until the wheel rests, then compares the panel
 * with the stored preferences and the board's coins. The seeding has to come right before the
 * press that spins, because any other draw in between would use up the chosen value. Stored values
 * are written before a reload, so that the newly opened wheel starts from them.
 */
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/UiRect.h"
#include "screens/FortuneWheelManager.h"
#include "screens/GiftFixture.h"
#include "services/AdsController.h"
#include "state/DateTimeText.h"
#include "state/NumberFormat.h"

#include <cmath>
#include <string>

namespace {

class LuckyWheel : public GiftFixture {
protected:
    FortuneWheelManager& Open() {
        Click("PressSpinLucky");
        Frames(1);
        FortuneWheelManager* w = FortuneWheelManager::instance.get();
        if (!w) throw std::runtime_error("no wheel");
        return *w;
    }
    // Seeds the shared generator so that the next spin draws sector `index` (0-11).
    void NextSectorIs(int index) {
        // The probe has to make the same Range(0, 12) call as the wheel, so that equal seeds give
        // equal sectors. The search has no bound: an index outside 0-11 would never match and
        // would hang the test.
        for (std::uint64_t seed = 1;; ++seed) {
            vt::Random probe(seed);
            if (probe.Range(0, 12) == index) {
                engine().random().Seed(seed);
                return;
            }
        }
    }
    // A missing circle gives NAN, which fails every EXPECT_LT it reaches instead of passing as
    // angle 0.
    float WheelZ() {
        const vt::GameObject* circle = Find("SpinPanel/Circle");
        return circle ? vt::ToEulerDegrees(circle->transform().localRotation()).z : NAN;
    }
    // The same orientation, whatever the number of turns between them.
    static float Turns(float a, float b) {
        // 300 and -60 differ by 360, which folds to 0; 359 and 1 differ by 358, and the shorter
        // way round is 2.
        const float d = std::fmod(std::fabs(a - b), 360.0f);
        return std::min(d, 360.0f - d);
    }
    // The prize figure painted nearest the pointer (the top of the wheel).
    std::string UnderPointer() {
        std::string best;
        // Starts below any canvas position, so the first prize found always replaces it. With no
        // prize at all the result is an empty string.
        float top = -1e9f;
        for (int k = 0; k < 12; ++k) {
            vt::GameObject* o = Find("SpinPanel/Circle/Sector" + std::to_string(k) + "/Prize");
            if (!o) continue;
            const float y = o->GetComponent<vt::UiRect>()->CanvasCenter().y;
            if (y > top) {
                top = y;
                best = o->GetComponent<vt::Label>()->text;
            }
        }
        return best;
    }
    // The extra 0.1 s carries the run past the frame on which the spin ends.
    void SpinToRest() { Seconds(FortuneWheelManager::kSpinSeconds + 0.1); }
};

TEST_F(LuckyWheel, ANewPlayerSeesTwoSpinsAndAFullCountdown) {
    Open();
    EXPECT_EQ(Text("_NumberTurnSpinText"), "2");
    EXPECT_TRUE(Shown("LuotQuay_Txt"));
    EXPECT_FALSE(Shown("VideoAds"));
    EXPECT_EQ(Text("SpinPanel/timer"), "03:00");
    EXPECT_EQ(Text("SpinPanel/CoinTxt"), Text("Coin_Txt"));
}

TEST_F(LuckyWheel, TheSectorWhereTheWheelRestsPaysItsPrizeBeforeTheClaim) {
    struct Case {
        int index;
        float rest;
        std::int64_t coins;
    };
    // Sector i rests at -30 * (i + 1) degrees, less whole turns: 1 gives -60, 10 gives -330, and
    // 11 gives -360, which is 0.
    for (const Case c : {Case{11, 0.0f, 10000}, Case{1, -60.0f, 3000}, Case{10, -330.0f, 2000}}) {
        SCOPED_TRACE(c.coins);
        engine().prefs().SetInt("NumberTurnSpin", 1);
        Reload();
        FortuneWheelManager& wheel = Open();
        // Read again for each case, because the prizes of earlier cases stay in the balance.
        const std::int64_t before = board().coinGame;
        NextSectorIs(c.index);
        ASSERT_TRUE(Click("TurnButton"));
        EXPECT_EQ(PrefInt("NumberTurnSpin"), 0);
        SpinToRest();
        EXPECT_FALSE(wheel.spinning());
        EXPECT_FLOAT_EQ(wheel.restingAngle(), c.rest);
        EXPECT_LT(Turns(WheelZ(), c.rest), 0.01f);
        // Ties the picture to the payment: the figure drawn at the top must be the amount credited
        // below.
        EXPECT_EQ(UnderPointer(), FormatNumber(c.coins));
        EXPECT_TRUE(Shown("PanelLucky"));
        EXPECT_FALSE(Shown("PanelSpin"));
        EXPECT_EQ(Text("quantity"), "Congratulation! You've received " + std::to_string(c.coins) + " Coin");
        EXPECT_EQ(board().coinGame, before + c.coins);
        EXPECT_EQ(Pref("mCoin"), std::to_string(before + c.coins));
        EXPECT_EQ(Text("Coin_Txt"), Text("SpinPanel/CoinTxt"));
    }
}

TEST_F(LuckyWheel, TheWheelEasesOnFromWhereItLastRestedAndCannotBeClosedOrSpunMeanwhile) {
    FortuneWheelManager& wheel = Open();
    NextSectorIs(1); // comes to rest at -60
    ASSERT_TRUE(Click("TurnButton"));
    Frames(1);
    EXPECT_FALSE(Interactable("TurnButton"));
    EXPECT_FALSE(Interactable("PressCloseSpin"));
    EXPECT_FALSE(Click("TurnButton"));
    EXPECT_FALSE(Click("PressCloseSpin"));
    // The stock went from 2 to 1 at the first press; a second accepted press would have left 0.
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 1);
    // Half the time is half the way (the ease is symmetric), ten frames in is barely moving.
    Seconds(FortuneWheelManager::kSpinSeconds / 2 - 1.0 / 60);
    // The whole way is five turns plus 60 degrees, 1860 in all, so halfway is -930.
    EXPECT_LT(Turns(WheelZ(), -(60.0f + 1800.0f) / 2), 1.0f);
    SpinToRest();
    ASSERT_TRUE(Click("PressClamLucky"));
    Frames(1);
    EXPECT_TRUE(Interactable("TurnButton"));
    EXPECT_TRUE(Interactable("PressCloseSpin"));

    NextSectorIs(0);
    ASSERT_TRUE(Click("TurnButton"));
    Frames(10);
    // A spin that began again from 0 instead of the last rest would be about 60 degrees off here.
    EXPECT_LT(Turns(WheelZ(), -60.0f), 1.0f);
    SpinToRest();
    EXPECT_FLOAT_EQ(wheel.restingAngle(), -30.0f);
    EXPECT_EQ(FortuneWheelManager::Ease(0.5f), 0.5f);
}

TEST_F(LuckyWheel, AClaimWithNoSpinLeftStartsTheThreeMinuteCountdown) {
    FortuneWheelManager& wheel = Open();
    Click("TurnButton");
    SpinToRest();
    Click("PressClamLucky");
    // Spins were left: stamped, but no countdown.
    EXPECT_EQ(Pref("TimeLucky"), DateTimeText::Now());
    EXPECT_EQ(PrefInt("isHet2VongQuay", 0), 0);
    Frames(2);
    EXPECT_EQ(Text("SpinPanel/timer"), "03:00");

    // This spin takes the last of the two, so its claim is the one that sets the flag and starts
    // the wait.
    Click("TurnButton");
    SpinToRest();
    Click("PressClamLucky");
    EXPECT_EQ(PrefInt("isHet2VongQuay"), 1);
    Frames(1);
    EXPECT_EQ(Text("SpinPanel/timer"), "02:59");
    EXPECT_TRUE(Shown("VideoAds"));
    // With the frame above, about 179.02 s have passed, just short of 180; the next 1.5 s cross
    // it.
    Seconds(179);
    EXPECT_EQ(wheel.NumberTurnSpin, 0);
    Seconds(1.5);
    EXPECT_EQ(wheel.NumberTurnSpin, 1);
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 1);
    EXPECT_EQ(Pref("TimeLucky"), "");
    EXPECT_EQ(Text("SpinPanel/timer"), "03:00");
    EXPECT_EQ(Text("_NumberTurnSpinText"), "1");
    EXPECT_EQ(State()["wheel"]["stock"], 1);
}

TEST_F(LuckyWheel, AWheelOpenedLongAfterAnEmptyClaimRefillsInItsFirstFrame) {
    engine().prefs().SetInt("NumberTurnSpin", 0);
    engine().prefs().SetInt("isHet2VongQuay", 1);
    engine().prefs().SetString("TimeLucky", DateTimeText::Now());
    // The clock moves before the reload, so the new wheel meets a wait that is long over. The hour
    // would hold twenty waits of three minutes, yet only one spin comes back.
    Hours(1);
    Reload();
    FortuneWheelManager& wheel = Open();
    EXPECT_EQ(wheel.NumberTurnSpin, 1);
    EXPECT_EQ(Pref("TimeLucky"), "");
}

TEST_F(LuckyWheel, ARewardedSpinWithAnEmptyStockSpinsAtOnceAndLeavesItEmpty) {
    engine().prefs().SetInt("NumberTurnSpin", 0);
    Reload();
    Seconds(1); // the video loads
    FortuneWheelManager& wheel = Open();
    EXPECT_TRUE(Shown("VideoAds"));
    ASSERT_TRUE(Click("TurnButton"));
    EXPECT_EQ(AdsController::instance->currentTYPEREWARDVIDEO, SPIN_LUCKY);
    // Waits for the video's reward for at most 1800 frames, 30 seconds, so a reward that never
    // comes fails the assertion below instead of hanging.
    for (int i = 0; i < 60 * 30 && !wheel.spinning(); ++i)
        Frames(1);
    ASSERT_TRUE(wheel.spinning());
    EXPECT_EQ(wheel.NumberTurnSpin, 0);
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 0);

    // A reward whose wheel is gone pays nothing and breaks nothing.
    Reload();
    ASSERT_EQ(FortuneWheelManager::instance.get(), nullptr);
    AdsController::instance->HandleUserEarnedReward();
    EXPECT_EQ(PrefInt("NumberTurnSpin"), 0);
}

} // namespace
