#pragma once
// Date-time stamps as saved under "DateDaily" and "TimeLucky", and the time elapsed since one.
//
// Primary form "yyyy-MM-dd hh:mm:ss tt", e.g. "2024-03-05 07:08:09 PM": 12-hour clock 01-12
// and the designator "AM" or "PM". Fallback form "yyyy-MM-dd hh:mm:ss", the same without the
// designator, read on the 12-hour clock with no AM/PM distinction. Both are fixed-width ASCII
// and never depend on the machine's locale. The empty text means no stamp.
#include "state/ElapsedTime.h"
#include "state/LocalDateTime.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class DateTimeText {
public:
    DateTimeText() = delete;

    enum class Style { Primary, Fallback };

    [[nodiscard]] static std::string Render(const LocalDateTime& time, Style style = Style::Primary);

    // Exact widths and ranges: month 1-12, a day that exists in that month, hour 01-12,
    // minute and second 00-59, designator exactly "AM" or "PM". In the fallback form the
    // hour is taken as written (01-12).
    [[nodiscard]] static std::optional<LocalDateTime> Parse(std::string_view text, Style style = Style::Primary);

    [[nodiscard]] static LocalDateTime ToLocal(std::chrono::system_clock::time_point when);
    [[nodiscard]] static LocalDateTime LocalNow();

    // The stamp writers store: the current local time in the primary form.
    [[nodiscard]] static std::string Now();

    // Time from the stored stamp to now. Now goes through a render and parse of its own, so it
    // is cut to whole seconds. If either side fails the primary form, both are redone with the
    // fallback form, which drops the PM half of now as well; that keeps the two sides on the
    // same clock. No value if the fallback fails too: the caller stops for this call.
    // The span is wall-clock arithmetic, so a daylight-saving shift moves it by an hour.
    [[nodiscard]] static std::optional<ElapsedTime> ElapsedSince(std::string_view stored, const LocalDateTime& now);
    [[nodiscard]] static std::optional<ElapsedTime> ElapsedSince(std::string_view stored);

    // Seconds since 0001-01-01 00:00:00 on the proleptic Gregorian calendar.
    [[nodiscard]] static std::int64_t ToSeconds(const LocalDateTime& time);
};
