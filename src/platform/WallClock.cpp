#include "platform/WallClock.h"

#include <cmath>
#include <ctime>

namespace vt {

namespace {
using std::chrono::duration;
using std::chrono::system_clock;

// The clock counts nanoseconds in 64 bits, about 292 years either side of 1970: a start
// up to kLastYear plus an offset up to this (a little over the script's 100 years)
// stays inside it.
constexpr double kMaxOffsetSeconds = 3.2e9;
constexpr int kLastYear = 2150;

double Clamp(double s) {
    if (!std::isfinite(s)) return 0.0;
    return std::fmin(std::fmax(s, -kMaxOffsetSeconds), kMaxOffsetSeconds);
}

bool ReadNumber(std::string_view text, std::size_t at, std::size_t width, int& out) {
    if (at + width > text.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}
} // namespace

WallClock WallClock::Simulated(TimePoint start) {
    WallClock c;
    c.simulated_ = true;
    c.start_ = start;
    return c;
}

WallClock::TimePoint WallClock::Now() const {
    const TimePoint base = simulated_ ? start_ : system_clock::now();
    // To the nearest tick: sixty frames of 1/60 s sum to a hair under a second in binary,
    // and a cut would stamp them a second short.
    return base + std::chrono::round<system_clock::duration>(duration<double>(elapsed_));
}

void WallClock::Advance(double seconds) {
    if (simulated_ && seconds > 0.0) elapsed_ = Clamp(elapsed_ + seconds);
}

void WallClock::Skip(double seconds) {
    if (seconds > 0.0) elapsed_ = Clamp(elapsed_ + seconds);
}

std::optional<WallClock::TimePoint> WallClock::ParseLocal(std::string_view text) {
    // Fixed width: "2026-12-23 20:30:00".
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!ReadNumber(text, 0, 4, y) || !ReadNumber(text, 5, 2, mo) || !ReadNumber(text, 8, 2, d) ||
        !ReadNumber(text, 11, 2, h) || !ReadNumber(text, 14, 2, mi) || !ReadNumber(text, 17, 2, s))
        return std::nullopt;
    if (y < 1970 || y > kLastYear || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    // mktime normalises a day that does not exist in the month (2026-02-31): refuse it.
    if (tm.tm_mday != d || tm.tm_mon != mo - 1 || tm.tm_year != y - 1900) return std::nullopt;
    return system_clock::from_time_t(t);
}

} // namespace vt
