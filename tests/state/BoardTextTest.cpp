/*
 * Checks the one-line text form of a squad, where underscores separate heroes and commas separate
 * column, row, class word and level. Format and Parse are held against literal strings and against
 * each other. Parse hands back shared pointers, so records are copied out by value before they are
 * compared. Tests of damaged input pair the surviving heroes with the log text, because Parse
 * reports a bad entry there and carries on instead of failing as a whole.
 */
#include "state/BoardText.h"

#include "platform/Log.h"

#include <gtest/gtest.h>

namespace {
EntityInfoPlayerPtr Hero(int column, int row, TYPE_PLAYER type, int level) {
    return std::make_shared<EntityInfoPlayer>(column, row, type, level);
}

// Comparing vectors of shared_ptr would compare addresses, and two equal squads would differ.
// Copying the records makes EXPECT_EQ use their own equality. Each pointer is dereferenced
// unchecked, so the squad must hold no null.
std::vector<EntityInfoPlayer> Values(const std::vector<EntityInfoPlayerPtr>& squad) {
    std::vector<EntityInfoPlayer> out;
    for (const auto& p : squad)
        out.push_back(*p);
    return out;
}
} // namespace

TEST(BoardText, SquadRoundTripsInListOrder) {
    // Neither columns (4, 1, 0), rows (2, 0, 1) nor levels (9, 0, 3) are in ascending order, so a
    // sort on any of them inside Format or Parse would show up here.
    const std::vector<EntityInfoPlayerPtr> squad = {Hero(4, 2, ATK_PHEP, 9), Hero(1, 0, ATK_FAR, 0),
                                                    Hero(0, 1, ATK_NEAR, 3)};
    const std::string text = BoardText::Format(squad);
    EXPECT_EQ(text, "4,2,phep,9_1,0,far,0_0,1,near,3");
    EXPECT_EQ(Values(BoardText::Parse(text)), Values(squad));
}

TEST(BoardText, FirstRunSquadIsAnArcherThenAMeleeHero) {
    const auto squad = BoardText::Parse("1,0,far,0_2,0,near,0");
    EXPECT_EQ(Values(squad), (std::vector<EntityInfoPlayer>{{1, 0, ATK_FAR, 0}, {2, 0, ATK_NEAR, 0}}));
}

TEST(BoardText, EmptySquadIsTheEmptyTextAndBack) {
    vt::LogCapture log;
    EXPECT_EQ(BoardText::Format({}), "");
    // Empty text means no entries at all, not one empty entry, which would be logged as having
    // fewer than four fields. The empty log below pins that difference.
    EXPECT_TRUE(BoardText::Parse("").empty());
    EXPECT_EQ(log.Text(), "");
}

TEST(BoardText, OneHeroHasNoSeparator) { EXPECT_EQ(BoardText::Format({Hero(3, 1, ATK_FAR, 2)}), "3,1,far,2"); }

TEST(BoardText, ParsedEntriesAreFreshRecords) {
    const auto a = BoardText::Parse("1,0,far,0");
    const auto b = BoardText::Parse("1,0,far,0");
    // ASSERT stops the test here, since indexing an empty vector further down would be undefined
    // behaviour.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_NE(a[0].get(), b[0].get());
}

TEST(BoardText, ClassWordOtherThanFarOrPhepIsMelee) {
    // The match is exact: case counts and a trailing space is not trimmed. An unknown or empty
    // word does not drop the hero, unlike a bad number; it only turns the class into melee.
    for (const char* word : {"near", "nera", "FAR", "Phep", "", "far ", "magic"}) {
        const auto squad = BoardText::Parse(std::string("0,0,") + word + ",1");
        ASSERT_EQ(squad.size(), 1u) << word;
        EXPECT_EQ(squad[0]->typePlayer, ATK_NEAR) << word;
    }
    EXPECT_EQ(BoardText::Parse("0,0,far,1")[0]->typePlayer, ATK_FAR);
    EXPECT_EQ(BoardText::Parse("0,0,phep,1")[0]->typePlayer, ATK_PHEP);
}

TEST(BoardText, BadEntryIsSkippedWithAnErrorAndTheRestLoads) {
    struct Case {
        const char* text;
        const char* logged; // part of the error line
    };
    // Every text holds the good entries (0,0) and (4,2) around or beside the bad one.
    const Case cases[] = {
        {"0,0,far,0_1,0,far_4,2,near,1", "entry 2 \"1,0,far\": fewer than four fields"},
        {"0,0,far,0_x,0,far,0_4,2,near,1", "column is not a number"},
        {"0,0,far,0_1,y,far,0_4,2,near,1", "row is not a number"},
        {"0,0,far,0_1,0,far,z_4,2,near,1", "level is not a number"},
        {"0,0,far,0_1,0,far,0x_4,2,near,1", "level is not a number"},
        {"0,0,far,0_ 1,0,far,0_4,2,near,1", "column is not a number"},
        {"0,0,far,0_+1,0,far,0_4,2,near,1", "column is not a number"},
        {"0,0,far,0_99999999999,0,far,0_4,2,near,1", "column is not a number"},
        {"0,0,far,0_1,0,far,1.5_4,2,near,1", "level is not a number"},
        {"0,0,far,0_5,0,far,0_4,2,near,1", "cell is off the board"},
        {"0,0,far,0_-1,0,far,0_4,2,near,1", "cell is off the board"},
        {"0,0,far,0_1,3,far,0_4,2,near,1", "cell is off the board"},
        {"0,0,far,0_1,-1,far,0_4,2,near,1", "cell is off the board"},
        {"0,0,far,0_1,0,far,10_4,2,near,1", "level is out of range"},
        {"0,0,far,0_1,0,far,-1_4,2,near,1", "level is out of range"},
        {"0,0,far,0_0,0,near,5_4,2,near,1", "entry 2 \"0,0,near,5\": cell is already taken"},
        {"0,0,far,0__4,2,near,1", "entry 2 \"\": fewer than four fields"},
        {"0,0,far,0_4,2,near,1_", "entry 3 \"\": fewer than four fields"},
        {"_0,0,far,0_4,2,near,1", "entry 1 \"\": fewer than four fields"},
        {"0,0,far,0_,,,_4,2,near,1", "column is not a number"},
    };
    // The limits follow from the table together with these survivors: (4,2) loads while column 5
    // and row 3 are off the board, and level 10 is refused though 9 round-trips above. When two
    // heroes claim a cell, the earlier one keeps it. Entry numbers in the log start at 1 and count
    // empty pieces, so a trailing underscore after two heroes is entry 3.
    const std::vector<EntityInfoPlayer> good = {{0, 0, ATK_FAR, 0}, {4, 2, ATK_NEAR, 1}};
    for (const Case& c : cases) {
        // A new capture for each case keeps a message from an earlier text from satisfying this
        // one.
        vt::LogCapture log;
        EXPECT_EQ(Values(BoardText::Parse(c.text)), good) << c.text;
        EXPECT_TRUE(log.Contains("error: board text: skipped")) << c.text << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << c.text << "\n" << log.Text();
    }
}

TEST(BoardText, OnlySeparatorsLoadNothing) {
    vt::LogCapture log;
    // Two underscores make three empty entries, hence entry 3 in the log. Three commas make a
    // single entry with four empty fields, which gets past the field count and fails as a number.
    EXPECT_TRUE(BoardText::Parse("__").empty());
    EXPECT_TRUE(BoardText::Parse(",,,").empty());
    EXPECT_TRUE(log.Contains("entry 3 \"\""));
}

TEST(BoardText, ExtraFieldsAreIgnoredAndTheHeroKept) {
    vt::LogCapture log;
    // Too many fields is milder than too few: the first four are used and the surplus is only
    // logged.
    EXPECT_EQ(Values(BoardText::Parse("2,1,phep,4,junk")), (std::vector<EntityInfoPlayer>{{2, 1, ATK_PHEP, 4}}));
    EXPECT_TRUE(log.Contains("fields after the fourth ignored"));
}

TEST(BoardText, LongBadEntryIsCutInTheLog) {
    vt::LogCapture log;
    // Without a comma the 5000 characters form one entry with too few fields. The bound below
    // covers the whole log text, so the quoted entry has to be shortened.
    EXPECT_TRUE(BoardText::Parse(std::string(5000, 'x')).empty());
    EXPECT_LT(log.Text().size(), 200u);
}
