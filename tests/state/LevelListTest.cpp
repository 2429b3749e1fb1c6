/*
 * Checks the comma-separated text of a level list in both directions. Parse keeps the order of the
 * text, drops pieces that are not numbers, out of range or repeated, and logs what it dropped.
 */
#include "state/LevelList.h"

#include "platform/Log.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(LevelList, RoundTripKeepsTheOrderOfAdding) {
    // The levels are deliberately unsorted, so sorting on either side would fail the comparison.
    const std::vector<std::int32_t> levels = {0, 3, 1, 9};
    EXPECT_EQ(LevelList::Format(levels), "0,3,1,9");
    EXPECT_EQ(LevelList::Parse("0,3,1,9"), levels);
    EXPECT_EQ(LevelList::Format({5}), "5");
}

TEST(LevelList, EmptyTextIsAnEmptyList) {
    vt::LogCapture log;
    EXPECT_EQ(LevelList::Format({}), "");
    EXPECT_TRUE(LevelList::Parse("").empty());
    EXPECT_EQ(log.Text(), "");
}

TEST(LevelList, BadPiecesAreSkippedWithAnError) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> levels;
        const char* logged;
    };
    // Pieces are neither trimmed nor read in part: " 2" and "2a" are both dropped. A trailing
    // comma leaves an empty piece, which counts as bad. For a repeated level the first one stays,
    // so "1,3,1" gives 1 and 3.
    const Case cases[] = {
        {"0,x,2", {0, 2}, "\"x\": not a number"}, {"0,,2", {0, 2}, "\"\": not a number"},
        {"0,2,", {0, 2}, "\"\": not a number"},   {",", {}, "not a number"},
        {"1, 2", {1}, "\" 2\": not a number"},    {"1,2a", {1}, "\"2a\": not a number"},
        {"1,99999999999", {1}, "not a number"},   {"1,10,-1,3", {1, 3}, "out of range"},
        {"1,3,1", {1, 3}, "listed twice"},
    };
    for (const Case& c : cases) {
        vt::LogCapture log;
        EXPECT_EQ(LevelList::Parse(c.text), c.levels) << c.text;
        EXPECT_TRUE(log.Contains("error: level list: skipped")) << c.text;
        EXPECT_TRUE(log.Contains(c.logged)) << c.text << "\n" << log.Text();
    }
}

TEST(LevelList, AHugeDamagedListNamesAFewPiecesAndCountsTheRest) {
    std::string text = "2";
    for (int i = 0; i < 1000000; ++i)
        text += ",x";
    // A good level after the flood shows that parsing goes on once the log limit is reached.
    text += ",4";
    vt::LogCapture log;
    EXPECT_EQ(LevelList::Parse(text), (std::vector<std::int32_t>{2, 4}));
    const std::string lines = log.Text();
    // Of the 1,000,000 bad pieces five get a line of their own, and a sixth line counts the
    // remaining 999,995. Damaged data therefore cannot flood the log.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 6) << lines.substr(0, 2000);
    EXPECT_TRUE(log.Contains("level list: skipped 999995 more bad pieces")) << lines.substr(0, 2000);
}
