/*
 * Saved stamps and clock readings meet here as LocalDateTime values. A clock reading goes through
 * ToLocal and Render to become a stamp; a stamp goes through Parse and ToSeconds to become a
 * number, and ElapsedSince subtracts two such numbers. Parse is the gate: the calendar helpers do
 * no checks of their own and rely on it for lengths and month numbers. The only state kept between
 * calls is the last stamp reported as unreadable.
 */
#include "state/DateTimeText.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "state/TextPieces.h"

#include <cstdio>
#include <ctime>

namespace {
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1-12, since it indexes the table.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Exactly `width` ASCII digits at text[at...].
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t width) {
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        char c = text[at + i];
        // Signs and spaces are refused as well, so "+5" or " 5" is not read as a number.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 0001-01-01 to the given date (civil-from-days, shifted so March starts the year).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months of the previous year, which puts the leap day at the
    // very end of the shifted year.
    y -= m <= 2;
    // An era is a block of 400 years, always 146097 days. Subtracting 399 first makes the division
    // round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // The month number becomes 0 for March up to 11 for February, and (153 * m + 2) / 5 gives the
    // days before that month: 0 for March, 31 for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    constexpr std::int64_t kDaysTo0001 = 306; // 0000-03-01 .. 0001-01-01
    // For 0001-01-01 the shifted year is 0 and the month number 10, so doy is 1532 / 5 + 0 = 306
    // and the result is 0.
    return era * 146097 + doe - kDaysTo0001;
}

// One error line per distinct unreadable stamp: the wheel asks every frame.
void ReportUnreadable(std::string_view stored) {
    static std::string lastReported;
    // Needed beside the text because lastReported starts out empty: without the flag an empty
    // stamp would look as if it had been reported already.
    static bool reported = false;
    if (reported && lastReported == stored) return;
    reported = true;
    lastReported = std::string(stored);
    vt::Log::Error("date-time text: cannot read stamp " + TextPieces::Quote(stored));
}
} // namespace

std::string DateTimeText::Render(const LocalDateTime& time, Style style) {
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    char buffer[96];
    int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                          hour12, time.minute, time.second);
    // Six ints of at most 11 characters and five separators make 71, so the buffer cannot be too
    // small and n is the real length.
    std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (style == Style::Primary) text += time.hour < 12 ? " AM" : " PM";
    return text;
}

std::optional<LocalDateTime> DateTimeText::Parse(std::string_view text, Style style) {
    // yyyy-MM-dd hh:mm:ss[ tt]
    constexpr std::size_t kFallbackLength = 19;
    constexpr std::size_t kPrimaryLength = 22;
    // The exact length is settled first because everything below indexes the text without
    // checking. The empty text is turned away here.
    if (text.size() != (style == Style::Primary ? kPrimaryLength : kFallbackLength)) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return std::nullopt;

    const auto year = Digits(text, 0, 4);
    const auto month = Digits(text, 5, 2);
    const auto day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    const auto second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*year < 1 || *month < 1 || *month > 12) return std::nullopt;
    // The month has been checked on the line before, as DaysInMonth requires. 2024-02-29 passes
    // and 2023-02-29 does not.
    if (*day < 1 || *day > DaysInMonth(*year, *month)) return std::nullopt;
    if (*hour < 1 || *hour > 12 || *minute > 59 || *second > 59) return std::nullopt;

    LocalDateTime time{*year, *month, *day, *hour, *minute, *second};
    if (style == Style::Primary) {
        const std::string_view designator = text.substr(20, 2);
        if (text[19] != ' ' || (designator != "AM" && designator != "PM")) return std::nullopt;
        // 12 is the first hour of each half: 12 AM becomes 0, 12 PM stays 12 and 07 PM becomes 19.
        if (designator == "AM")
            time.hour = *hour == 12 ? 0 : *hour;
        else
            time.hour = *hour == 12 ? 12 : *hour + 12;
    }
    return time;
}

LocalDateTime DateTimeText::ToLocal(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    if (!localtime_r(&seconds, &parts)) {
        vt::Log::Error("date-time text: the local time is not available");
        // A failed conversion gives the default moment, 0001-01-01 00:00:00, which still renders
        // and parses.
        return {};
    }
    // tm counts years from 1900 and months from 0. A leap second, 60, is lowered to 59 because
    // Parse refuses anything higher.
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec > 59 ? 59 : parts.tm_sec};
}

LocalDateTime DateTimeText::LocalNow() { return ToLocal(vt::WallNow()); }

std::string DateTimeText::Now() { return Render(LocalNow(), Style::Primary); }

std::optional<ElapsedTime> DateTimeText::ElapsedSince(std::string_view stored, const LocalDateTime& now) {
    auto then = Parse(stored, Style::Primary);
    auto current = Parse(Render(now, Style::Primary), Style::Primary);
    if (!then || !current) {
        // With a stored "2024-03-05 02:00:00" and now at 15:00 that day, now is redone as 03:00:00
        // and the span is 3600 seconds rather than 13 hours.
        then = Parse(stored, Style::Fallback);
        current = Parse(Render(now, Style::Fallback), Style::Fallback);
        if (!then || !current) {
            ReportUnreadable(stored);
            return std::nullopt;
        }
    }
    // The span is negative when the stored stamp reads later than now.
    return ElapsedTime{ToSeconds(*current) - ToSeconds(*then)};
}

std::optional<ElapsedTime> DateTimeText::ElapsedSince(std::string_view stored) {
    return ElapsedSince(stored, LocalNow());
}

std::int64_t DateTimeText::ToSeconds(const LocalDateTime& time) {
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + std::int64_t{time.hour} * 3600 +
           std::int64_t{time.minute} * 60 + time.second;
}
