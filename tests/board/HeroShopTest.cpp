// The three buy buttons of the real scene: prices, placement, labels, badges, videos.
#include "screens/UnlockedPlayerControl.h"
#include "services/AdsController.h"
#include "state/CoinText.h"
#include "state/SoundManager.h"
#include "support/GamePlayFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace {

class HeroShop : public GamePlayFixture {
protected:
    // A returning player with `coins` and the starting squad (or `squad`).
    void Returning(std::int64_t coins, const std::string& squad = "", const std::string& ads = "fill") {
        engine().prefs().SetInt("Tutorial", 1);
        engine().prefs().SetString("mCoin", CoinText::Format(coins));
        if (!squad.empty()) engine().prefs().SetString("ListContainerPlayer", squad);
        Reopen(ads);
        Seconds(1.0); // the ads controller has its videos loaded by now
    }
    std::string Cells() {
        std::string out;
        for (const auto& ref : board().listAllPlayer)
            if (auto* o = ref.get())
                if (auto* p = o->GetComponent<PlayerController>())
                    out += std::to_string(p->indexColumn) + "," + std::to_string(p->indexRow) + " ";
        return out;
    }
    static std::string FullBoard() {
        std::string s;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                s += (s.empty() ? "" : "_") + std::to_string(c) + "," + std::to_string(r) + ",near,0";
        return s;
    }
};

TEST_F(HeroShop, FirstPurchasesFillTheRowFromTheMiddleOut) {
    // A new install: the first melee hero costs the 50 starting coins.
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_EQ(board().coinGame, 0);
    EXPECT_EQ(Pref("mCoin"), "0");
    EXPECT_EQ(Text("Coin_Txt"), "0");
    ASSERT_NE(HeroOn(3, 0), nullptr);
    EXPECT_EQ(HeroOn(3, 0)->indexLevel, 0);
    EXPECT_EQ(Pref("ListContainerPlayer"), "1,0,far,0_2,0,near,0_3,0,near,0");
    // Worth 2 + 2 + 1 after the purchase: far below the price, which climbs by 50.
    EXPECT_EQ(PrefInt("CurrentCoinBuyNear"), 100);
    EXPECT_FALSE(Find("listCoinBuyPlayer[0]")->activeSelf());
    EXPECT_TRUE(Find("listObjVideoAdsPlayer[0]")->activeSelf());
    // The tutorial takes over on a new install.
    EXPECT_TRUE(Shown("TutorialPanel"));
    EXPECT_FALSE(Shown("MainPanel"));

    // The next two go to (0, 0) and (4, 0); the melee price now outgrows the balance, so
    // they are of the other classes.
    Returning(1000);
    ASSERT_TRUE(Click("PressCreatePlayerFar"));
    ASSERT_TRUE(Click("PressCreatePhep"));
    EXPECT_EQ(Cells(), "1,0 2,0 3,0 0,0 4,0 ");
    EXPECT_EQ(HeroOn(0, 0)->typePlayer, ATK_FAR);
    EXPECT_EQ(HeroOn(4, 0)->typePlayer, ATK_PHEP);
    EXPECT_EQ(board().coinGame, 900);
}

TEST_F(HeroShop, ThePriceFollowsTheBalanceOnceItOutgrowsTheSteps) {
    // 250 coins: the purchase leaves 200, the squad is worth 2 + 2 + 1.
    Returning(250);
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_EQ(board().coinGame, 200);
    EXPECT_EQ(PrefInt("CurrentCoinBuyNear"), 205);
    // Dearer than what is left: the button now offers a video.
    EXPECT_FALSE(Find("listCoinBuyPlayer[0]")->activeSelf());
    EXPECT_TRUE(Find("listObjVideoAdsPlayer[0]")->activeSelf());
    EXPECT_EQ(Text("listCoinBuyPlayer[1]"), "50");
    EXPECT_TRUE(Find("listCoinBuyPlayer[1]")->activeSelf());
    EXPECT_FALSE(Find("listObjVideoAdsPlayer[1]")->activeSelf());
    EXPECT_EQ(PrefInt("CurrentCoinBuyFar"), 50) << "each class keeps its own price";
    EXPECT_EQ(PrefInt("CurrentCoinBuyPhep"), 50);
}

TEST_F(HeroShop, APriceBeyondTheStoreIsKeptAtTheLargestItCanHold) {
    Returning(3'000'000'000);
    ASSERT_TRUE(Click("PressCreatePlayerFar"));
    EXPECT_EQ(PrefInt("CurrentCoinBuyFar"), 2147483647);
    EXPECT_EQ(board().coinGame, 3'000'000'000 - 50);
    EXPECT_EQ(Text("listCoinBuyPlayer[1]"), CreateGridPlayer::FormatNumber(2147483647));
}

TEST_F(HeroShop, ADamagedLowPriceReadsAsTheStartingPrice) {
    engine().prefs().SetInt("CurrentCoinBuyNear", -500);
    Returning(100);
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_EQ(board().coinGame, 50) << "a damaged price must not pay the buyer";
}

TEST_F(HeroShop, TooFewCoinsAsksForAVideoAndSpendsNothing) {
    Returning(49, "", "nofill");
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_EQ(AdsController::instance->currentTYPEREWARDVIDEO, GET_NEAR);
    Seconds(4);
    EXPECT_EQ(board().coinGame, 49);
    EXPECT_EQ(PrefInt("CurrentCoinBuyNear", 50), 50);
    EXPECT_EQ(board().listAllPlayer.size(), 2u);
    EXPECT_FALSE(Find("listCoinBuyPlayer[0]")->activeSelf());
    EXPECT_TRUE(Find("listObjVideoAdsPlayer[0]")->activeSelf());
}

TEST_F(HeroShop, AWatchedVideoPlacesTwoHeroesOrOneOnTheLastFreeCell) {
    // Three free cells: two archers on the first two of them.
    std::string squad;
    for (const char* cell : {"2,0", "1,0", "3,0", "0,0", "4,0", "2,1", "1,1", "3,1", "0,1", "4,1", "2,2", "1,2"})
        squad += (squad.empty() ? "" : "_") + std::string(cell) + ",near,0";
    Returning(10, squad);
    ASSERT_TRUE(Click("PressCreatePlayerFar"));
    Seconds(4);
    ASSERT_NE(HeroOn(3, 2), nullptr);
    EXPECT_EQ(HeroOn(3, 2)->typePlayer, ATK_FAR);
    ASSERT_NE(HeroOn(0, 2), nullptr);
    EXPECT_EQ(HeroOn(0, 2)->typePlayer, ATK_FAR);
    EXPECT_EQ(HeroOn(4, 2), nullptr);
    EXPECT_EQ(board().coinGame, 10);
    EXPECT_EQ(PrefInt("CurrentCoinBuyFar", 50), 50);

    // One free cell left: the second hero finds no room.
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    Seconds(4);
    EXPECT_EQ(board().listAllPlayer.size(), 15u);
    EXPECT_EQ(HeroOn(4, 2)->typePlayer, ATK_NEAR);
}

TEST_F(HeroShop, AFullBoardOnlyClicks) {
    Returning(1000, FullBoard());
    const std::string prices = std::to_string(PrefInt("CurrentCoinBuyNear", 50));
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_TRUE(SoundManager::instance->Click_Audio->isPlaying());
    EXPECT_EQ(board().coinGame, 1000);
    EXPECT_EQ(std::to_string(PrefInt("CurrentCoinBuyNear", 50)), prices);
    EXPECT_EQ(AdsController::instance->currentTYPEREWARDVIDEO, NONE);

    // While the tutorial is on, the melee button opens it even on a full board.
    engine().prefs().SetInt("Tutorial", 0);
    ASSERT_TRUE(Click("PressCreatePlayerNear"));
    EXPECT_TRUE(Shown("TutorialPanel"));
}

TEST_F(HeroShop, TheFirstMagicHeroUnlocksItsClassAndOpensTheNewHeroPanel) {
    Returning(1000);
    EXPECT_EQ(Pref("ListUnlockedPlayerPhep"), "<none>");
    ASSERT_TRUE(Click("PressCreatePhep"));
    EXPECT_EQ(Pref("ListUnlockedPlayerPhep"), "0");
    ASSERT_TRUE(Shown("UnlockedPlayerPanel"));
    const auto* panel = Find("UnlockedPlayerPanel")->GetComponent<UnlockedPlayerControl>();
    EXPECT_EQ(panel->typePlayer, ATK_PHEP);
    EXPECT_EQ(panel->indexLevel, 0);

    // The next magic hero, bought in a later battle when the balance has caught up.
    Returning(1'000'000);
    ASSERT_FALSE(Shown("UnlockedPlayerPanel"));
    ASSERT_TRUE(Click("PressCreatePhep"));
    EXPECT_EQ(Pref("ListUnlockedPlayerPhep"), "0");
    EXPECT_FALSE(Shown("UnlockedPlayerPanel"));
    EXPECT_EQ(board().listAllPlayer.size(), 4u);
    EXPECT_TRUE(Shown("MainPanel"));
}

} // namespace
