/*
 * Checks how the board's squad and unlock lists relate to the preference store. A squad edited in
 * memory reaches the store through SaveInfoPlayer, and the unlocked levels are read back when the
 * controller starts. Preferences therefore have to be set before StartAt, which builds the board
 * and runs its first frame; from then on the tests edit the controller's public lists directly.
 */
#include "board/BoardFixture.h"

#include <memory>

namespace {

class BoardSave : public BoardFixture {};

TEST_F(BoardSave, SavedTextMirrorsTheSquad) {
    CreateGridPlayer& board = StartAt(0);
    // The first-run squad comes back from the store and saves as it was written.
    board.SaveInfoPlayer();
    // Entries are joined by `_` and read column, row, class, level: `1,0,far,0` is a level 0
    // archer on (1,0). The fallback `?` would show up if the key had never been written.
    EXPECT_EQ(engine.prefs().GetString("ListContainerPlayer", "?"), "1,0,far,0_2,0,near,0");

    board.listInfoPlayer = {std::make_shared<EntityInfoPlayer>(4, 2, ATK_PHEP, 3)};
    board.SaveInfoPlayer();
    EXPECT_EQ(engine.prefs().GetString("ListContainerPlayer", "?"), "4,2,phep,3");

    // An empty squad is written too, so a cleared board stays cleared.
    board.listInfoPlayer.clear();
    board.SaveInfoPlayer();
    EXPECT_EQ(engine.prefs().GetString("ListContainerPlayer", "?"), "");
}

TEST_F(BoardSave, CellLookupsReturnTheStoredEntry) {
    CreateGridPlayer& board = StartAt(0);
    ASSERT_EQ(board.listInfoPlayer.size(), 2u);

    EntityInfoPlayerPtr archer = board.GetInfoPlayerFromList(1, 0);
    ASSERT_TRUE(archer);
    EXPECT_EQ(archer.get(), board.listInfoPlayer[0].get()) << "the record itself, not a copy";
    EXPECT_EQ(archer->typePlayer, ATK_FAR);
    EXPECT_EQ(board.GetInfoPlayerFromList(0, 0), nullptr);
    EXPECT_TRUE(board.CheckPosExistInListInfoPlayer(EntityPosPlayer(2, 0)));
    EXPECT_FALSE(board.CheckPosExistInListInfoPlayer(EntityPosPlayer(0, 0)));
    // (0,1) is the archer's cell with column and row swapped, so a lookup that mixes them up fails
    // here.
    EXPECT_FALSE(board.CheckPosExistInListInfoPlayer(EntityPosPlayer(0, 1)));

    // The first match in list order wins.
    auto later = std::make_shared<EntityInfoPlayer>(1, 0, ATK_NEAR, 5);
    board.listInfoPlayer.push_back(later);
    EXPECT_EQ(board.GetInfoPlayerFromList(1, 0).get(), archer.get());

    board.listInfoPlayer.clear();
    EXPECT_FALSE(board.CheckPosExistInListInfoPlayer(EntityPosPlayer(1, 0)));
}

TEST_F(BoardSave, UnlockedLevelsComeFromTheStore) {
    // Marks a returning player, so the first-run set-up does not replace the lists stored below.
    engine.prefs().SetInt("FirstGame", 1);
    engine.prefs().SetString("ListUnlockedPlayerNear", "0,1,3");
    engine.prefs().SetString("ListUnlockedPlayerFar", "0");
    CreateGridPlayer& board = StartAt(0);

    EXPECT_TRUE(board.CheckExistUnlockedPlayerNear(3));
    EXPECT_FALSE(board.CheckExistUnlockedPlayerNear(2));
    EXPECT_TRUE(board.CheckExistUnlockedPlayerFar(0));
    EXPECT_FALSE(board.CheckExistUnlockedPlayerFar(1));
    EXPECT_FALSE(board.CheckExistUnlockedPlayerPhep(0));
    board.listUnlockedPlayerPhep.push_back(0); // the first magic hero bought
    EXPECT_TRUE(board.CheckExistUnlockedPlayerPhep(0));
}

TEST_F(BoardSave, NewInstallUnlocksMeleeAndArcherLevelZeroOnly) {
    CreateGridPlayer& board = StartAt(0);
    EXPECT_TRUE(board.CheckExistUnlockedPlayerNear(0));
    EXPECT_TRUE(board.CheckExistUnlockedPlayerFar(0));
    EXPECT_FALSE(board.CheckExistUnlockedPlayerPhep(0));
}

} // namespace
