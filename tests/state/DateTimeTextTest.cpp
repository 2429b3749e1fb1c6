/*
 * Checks date-time stamps in two styles: Primary, a 12-hour clock with AM or PM, and Fallback, the
 * same without the designator. Render and Parse are tested per style, ToSeconds against the C
 * library calendar, and ElapsedSince on top of them. ElapsedSince tries a stored stamp as Primary
 * and then as Fallback, and gives no value when both fail. Most tests pass in the current time, so
 * their results do not depend on the real clock.
 */
#include "state/DateTimeText.h"

#include "platform/Log.h"

#include <ctime>
#include <gtest/gtest.h>

using Style = DateTimeText::Style;

TEST(DateTimeText, RendersTheTwelveHourClockWithDesignator) {
    struct Case {
        LocalDateTime time;
        const char* primary;
        const char* fallback;
    };
    // Hours 0 and 12 are both written as 12 and only the designator tells them apart; 19 becomes
    // 07 PM. Years are padded to four digits, so 987 is written 0987.
    const Case cases[] = {
        {{2024, 3, 5, 19, 8, 9}, "2024-03-05 07:08:09 PM", "2024-03-05 07:08:09"},
        {{2024, 3, 5, 0, 0, 0}, "2024-03-05 12:00:00 AM", "2024-03-05 12:00:00"},
        {{2024, 3, 5, 0, 59, 59}, "2024-03-05 12:59:59 AM", "2024-03-05 12:59:59"},
        {{2024, 3, 5, 11, 59, 59}, "2024-03-05 11:59:59 AM", "2024-03-05 11:59:59"},
        {{2024, 3, 5, 12, 0, 0}, "2024-03-05 12:00:00 PM", "2024-03-05 12:00:00"},
        {{2024, 3, 5, 12, 30, 1}, "2024-03-05 12:30:01 PM", "2024-03-05 12:30:01"},
        {{2024, 12, 31, 23, 59, 59}, "2024-12-31 11:59:59 PM", "2024-12-31 11:59:59"},
        {{987, 1, 2, 1, 2, 3}, "0987-01-02 01:02:03 AM", "0987-01-02 01:02:03"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTimeText::Render(c.time, Style::Primary), c.primary);
        EXPECT_EQ(DateTimeText::Render(c.time, Style::Fallback), c.fallback);
        // Only Primary is read back to the same time. A Fallback stamp has lost its half of the
        // day: 19:08:09 would return as 07:08:09.
        EXPECT_EQ(DateTimeText::Parse(c.primary, Style::Primary), c.time) << c.primary;
    }
}

// With no designator the hour is taken at face value, so 12 stays 12 and is not turned into
// midnight. Each style also refuses the other's form, which lets a caller try one after the other
// without a false match.
TEST(DateTimeText, FallbackReadsTheHourAsWritten) {
    EXPECT_EQ(DateTimeText::Parse("2024-03-05 07:08:09", Style::Fallback), (LocalDateTime{2024, 3, 5, 7, 8, 9}));
    EXPECT_EQ(DateTimeText::Parse("2024-03-05 12:08:09", Style::Fallback), (LocalDateTime{2024, 3, 5, 12, 8, 9}));
    EXPECT_FALSE(DateTimeText::Parse("2024-03-05 07:08:09", Style::Primary));
    EXPECT_FALSE(DateTimeText::Parse("2024-03-05 07:08:09 PM", Style::Fallback));
}

TEST(DateTimeText, StrictParseRejectsMalformedStamps) {
    // Field widths, separators and the upper-case designator must match exactly, with nothing
    // before or after. Hours run from 1 to 12, so 00 and 13 fail even next to a designator. Days
    // are checked against the month and the Gregorian leap rule: 1900 has no 29 February, while
    // 2000 and 2024, accepted below, do.
    for (const char* text : {
             "",
             "2024-03-05 07:08:09 pm",
             "2024-03-05 07:08:09 XM",
             "2024-03-05 07:08:09 PM ",
             " 2024-03-05 07:08:09 PM",
             "2024-03-05 07:08:09  PM",
             "2024-03-05 07:08:09PM",
             "2024-3-05 07:08:09 PM",
             "2024-03-5 07:08:09 PM",
             "2024-03-05 7:08:09 PM",
             "2024/03/05 07:08:09 PM",
             "2024-03-05T07:08:09 PM",
             "2024-03-05 07.08.09 PM",
             "0000-03-05 07:08:09 PM",
             "2024-00-05 07:08:09 PM",
             "2024-13-05 07:08:09 PM",
             "2024-03-00 07:08:09 PM",
             "2024-04-31 07:08:09 PM",
             "2023-02-29 07:08:09 PM",
             "1900-02-29 07:08:09 PM",
             "2024-03-05 00:08:09 AM",
             "2024-03-05 13:08:09 PM",
             "2024-03-05 19:08:09 PM",
             "2024-03-05 07:60:09 PM",
             "2024-03-05 07:08:60 PM",
             "2024-03-05 -7:08:09 PM",
             "2024-03-05 +7:08:09 PM",
             "2024-03-05 07:08:09 P\xC3\x9C",
         }) {
        EXPECT_FALSE(DateTimeText::Parse(text, Style::Primary)) << text;
    }
    EXPECT_TRUE(DateTimeText::Parse("2024-02-29 07:08:09 PM", Style::Primary));
    EXPECT_TRUE(DateTimeText::Parse("2000-02-29 07:08:09 PM", Style::Primary));
    EXPECT_FALSE(DateTimeText::Parse("2024-03-05 00:08:09", Style::Fallback));
    EXPECT_FALSE(DateTimeText::Parse("2024-03-05 13:08:09", Style::Fallback));
}

TEST(DateTimeText, SecondsCountMatchTheCalendar) {
    // 0001-01-01 to 1970-01-01 is 719,162 days.
    EXPECT_EQ(DateTimeText::ToSeconds({1970, 1, 1, 0, 0, 0}), 719'162LL * 86'400);
    const std::int64_t epoch = DateTimeText::ToSeconds({1970, 1, 1, 0, 0, 0});
    // Every day from 1899 to 2101 against the C library's own calendar.
    for (std::int64_t day = -26'000; day < 48'000; ++day) {
        // Every day gets the same time of day (12*3600 + 34*60 + 56 = 45,296), so a mismatch
        // points at the day count.
        const std::time_t t = static_cast<std::time_t>(day * 86'400 + 45'296); // 12:34:56
        std::tm parts{};
        // gmtime_r works in UTC, so the time zone of the machine cannot shift the date.
        ASSERT_TRUE(gmtime_r(&t, &parts));
        // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
        const LocalDateTime time{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, 12, 34, 56};
        // ASSERT ends the loop at the first wrong day; one calendar error would otherwise print
        // thousands of failures.
        ASSERT_EQ(DateTimeText::ToSeconds(time) - epoch, static_cast<std::int64_t>(t)) << day;
    }
}

TEST(DateTimeText, ElapsedSinceAPrimaryStamp) {
    struct Case {
        const char* stored;
        LocalDateTime now;
        double hours;
    };
    // The second row is one second short of a day and must stay below 24 hours rather than round
    // up. From 28 February 23:00 to 1 March 01:00 in 2024 is 1 + 24 + 1 = 26 hours because of the
    // leap day. A stamp later than now gives a negative span, not zero, so callers have to expect
    // one.
    const Case cases[] = {
        {"2024-03-05 07:08:09 PM", {2024, 3, 6, 19, 8, 9}, 24.0},
        {"2024-03-05 07:08:09 PM", {2024, 3, 6, 19, 8, 8}, 24.0 - 1.0 / 3600},
        {"2024-03-05 07:08:09 PM", {2024, 3, 5, 20, 38, 9}, 1.5},
        {"2024-03-05 11:30:00 AM", {2024, 3, 5, 12, 0, 0}, 0.5},
        {"2024-03-05 12:00:00 AM", {2024, 3, 5, 12, 0, 0}, 12.0},
        {"2024-02-28 11:00:00 PM", {2024, 3, 1, 1, 0, 0}, 26.0},
        {"2023-12-31 11:00:00 PM", {2024, 1, 1, 0, 0, 0}, 1.0},
        {"2024-03-05 07:08:09 PM", {2024, 3, 5, 18, 8, 9}, -1.0}, // the clock went back
    };
    for (const Case& c : cases) {
        const auto elapsed = DateTimeText::ElapsedSince(c.stored, c.now);
        // The result is an optional and is dereferenced next, so an empty one has to stop the
        // test.
        ASSERT_TRUE(elapsed) << c.stored;
        EXPECT_DOUBLE_EQ(elapsed->TotalHours(), c.hours) << c.stored;
        EXPECT_DOUBLE_EQ(elapsed->TotalMinutes(), c.hours * 60) << c.stored;
    }
}

TEST(DateTimeText, FallbackStampDropsThePmHalfOfNowToo) {
    vt::LogCapture log;
    // Both sides read on the 12-hour clock without designator: 7 PM now reads as 07:08:09.
    auto elapsed = DateTimeText::ElapsedSince("2024-03-05 07:08:09", {2024, 3, 5, 19, 8, 9});
    ASSERT_TRUE(elapsed);
    EXPECT_EQ(elapsed->seconds, 0);
    // 08:08:09 is a morning hour and reads the same without a designator, so the span is the true
    // 25 hours.
    elapsed = DateTimeText::ElapsedSince("2024-03-05 07:08:09", {2024, 3, 6, 8, 8, 9});
    ASSERT_TRUE(elapsed);
    EXPECT_DOUBLE_EQ(elapsed->TotalHours(), 25.0);
    // 00:30 renders as 12:30 and is read as half past noon.
    elapsed = DateTimeText::ElapsedSince("2024-03-05 11:30:00", {2024, 3, 5, 0, 30, 0});
    ASSERT_TRUE(elapsed);
    // 12:30 minus 11:30 gives 60 minutes, although the real clock stands 11 hours before the
    // stamp's written time. A span from a Fallback stamp can thus be off by half a day.
    EXPECT_DOUBLE_EQ(elapsed->TotalMinutes(), 60.0);
    // Falling back to the second style is an accepted path and must not be logged as an error.
    EXPECT_FALSE(log.Contains("error"));
}

TEST(DateTimeText, NoElapsedTimeWhenBothFormsFail) {
    vt::LogCapture log;
    // The last stamp fails both ways: lower-case pm is no Primary designator, and for Fallback it
    // is trailing text.
    for (const char* stored : {"", "yesterday", "2024-03-05", "2024-02-30 07:08:09 PM", "2024-03-05 07:08:09 pm"}) {
        EXPECT_FALSE(DateTimeText::ElapsedSince(stored, {2024, 3, 5, 19, 8, 9})) << stored;
    }
    EXPECT_TRUE(log.Contains("error: date-time text: cannot read stamp \"yesterday\""));
}

TEST(DateTimeText, UnreadableStampIsReportedOncePerText) {
    vt::LogCapture log;
    // The loop stands for a caller that asks again every frame. Reports are limited per text, so
    // this stamp is one that no other test here uses; a text already reported might stay silent.
    for (int frame = 0; frame < 5; ++frame)
        (void)DateTimeText::ElapsedSince("garbage-1", {2024, 3, 5, 19, 8, 9});
    const std::string& text = log.Text();
    // The first and last positions agree when the text occurs a single time in the log.
    EXPECT_EQ(text.find("garbage-1"), text.rfind("garbage-1"));
}

TEST(DateTimeText, NowIsAPrimaryStampOfThisMoment) {
    const std::string stamp = DateTimeText::Now();
    ASSERT_TRUE(DateTimeText::Parse(stamp, Style::Primary)) << stamp;
    // This overload reads the clock itself, after Now did. Stamps hold whole seconds, so a tick
    // between the two calls can already give 1; the upper bound of 2 leaves room for a slow run.
    const auto elapsed = DateTimeText::ElapsedSince(stamp);
    ASSERT_TRUE(elapsed);
    EXPECT_GE(elapsed->seconds, 0);
    EXPECT_LE(elapsed->seconds, 2);
}
