// A store that cannot save: the game keeps what it wrote, tells the player, and saves it
// all once the store takes writes again.
#include "platform/SqlitePrefStore.h"
#include "screens/SaveNoticeControl.h"
#include "state/CoinText.h"
#include "support/GamePlayFixture.h"

namespace {

class SaveNotice : public GamePlayFixture {
protected:
    vt::SqlitePrefStore& Store() { return dynamic_cast<vt::SqlitePrefStore&>(engine().prefs()); }
    // A disk with no room left: the file may not grow by one page.
    void FillTheDisk() {
        Store().LimitPages(1);
        engine().prefs().SetString("pad", std::string(30000, 'p'));
        ASSERT_TRUE(Store().SavingFails());
    }
};

TEST_F(SaveNotice, AFullDiskIsShownOnceAndWhatTheGameWroteIsSavedWhenRoomReturns) {
    Frames(2);
    EXPECT_FALSE(Shown("SaveNoticeBanner"));
    FillTheDisk();
    Frames(1);
    ASSERT_TRUE(Shown("SaveNoticeBanner"));
    EXPECT_EQ(Text("SaveNotice_Txt"), SaveNoticeControl::kCannotSave);

    // A purchase while nothing can be saved: the coins are spent and the hero is there.
    ASSERT_TRUE(Click("PressCreatePlayerFar"));
    Frames(2);
    EXPECT_EQ(board().coinGame, 0);
    EXPECT_EQ(State()["heroes"].size(), 3u);

    // The next battle reads the balance back from the store: it must not go back in time.
    engine().LoadScene("GamePlay");
    Frames(3);
    EXPECT_EQ(board().coinGame, 0);
    EXPECT_EQ(State()["heroes"].size(), 3u);
    EXPECT_TRUE(Shown("SaveNoticeBanner")) << "still failing in the new scene";

    Store().LimitPages(0);
    Seconds(1.2);
    EXPECT_FALSE(Store().SavingFails());
    ASSERT_TRUE(Shown("SaveNoticeBanner"));
    EXPECT_EQ(Text("SaveNotice_Txt"), SaveNoticeControl::kSavedAgain);
    Seconds(SaveNoticeControl::kSavedAgainSeconds + 0.1);
    EXPECT_FALSE(Shown("SaveNoticeBanner"));

    Reopen();
    EXPECT_EQ(CoinText::Read(engine().prefs()), 0);
    EXPECT_EQ(State()["heroes"].size(), 3u);
    EXPECT_FALSE(Shown("SaveNoticeBanner"));
}

TEST_F(SaveNotice, SavingAgainAcrossASceneLoadIsStillTold) {
    Frames(2);
    FillTheDisk();
    Frames(1);
    ASSERT_TRUE(Shown("SaveNoticeBanner"));
    engine().LoadScene("GamePlay");
    Store().LimitPages(0);
    ASSERT_TRUE(Store().Flush());
    Frames(2);
    ASSERT_TRUE(Shown("SaveNoticeBanner"));
    EXPECT_EQ(Text("SaveNotice_Txt"), SaveNoticeControl::kSavedAgain);
}

} // namespace
