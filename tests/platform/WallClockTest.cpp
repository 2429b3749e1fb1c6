#include "platform/WallClock.h"

#include "state/DateTimeText.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <ctime>
#include <string>

namespace {

using std::chrono::system_clock;
using vt::WallClock;

// The same local time through the C library, as the machine reads it.
system_clock::time_point Local(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm));
}

double Span(system_clock::duration d) { return std::chrono::duration<double>(d).count(); }

TEST(WallClock, ParsesOnlyAWholeLocalTimeThatExists) {
    EXPECT_EQ(WallClock::ParseLocal("2026-01-05 10:00:00"), Local(2026, 1, 5, 10, 0, 0));
    EXPECT_EQ(WallClock::ParseLocal("2024-02-29 23:59:59"), Local(2024, 2, 29, 23, 59, 59));
    for (const char* bad :
         {"", "2026-01-05", "2026-01-05T10:00:00", "2026-1-05 10:00:00", "2026-01-05 10:00:00 ", " 2026-01-05 10:00:00",
          "2026-02-31 10:00:00", "2025-02-29 10:00:00", "2026-13-01 10:00:00", "2026-01-05 24:00:00",
          "2026-01-05 10:60:00", "2026-01-05 10:00:60", "1969-12-31 23:59:59", "2026-01-05 1a:00:00", "yesterday"}) {
        EXPECT_FALSE(WallClock::ParseLocal(bad)) << bad;
    }
}

class Clock : public EngineFixture {};

// A headless clock moves with the frames the engine runs and nothing else: the same frames
// read the same times whenever and however fast they run. A paused engine stops it.
TEST_F(Clock, ASimulatedClockMovesWithTheEnginesFrames) {
    const auto start = Local(2026, 1, 5, 10, 0, 0);
    engine.SetClock(WallClock::Simulated(start));
    EXPECT_EQ(vt::WallNow(), start);
    EXPECT_EQ(DateTimeText::Now(), "2026-01-05 10:00:00 AM");
    engine.SetTimeScale(0.5f); // game speed does not change the wall clock
    Frames(90);
    EXPECT_NEAR(Span(vt::WallNow() - start), 1.5, 1e-6);
    engine.SetPaused(true);
    Frames(60);
    EXPECT_NEAR(Span(vt::WallNow() - start), 1.5, 1e-6);
    engine.SetPaused(false);
    engine.clock().Skip(3600.0);
    engine.clock().Skip(-50.0); // never backwards
    Frames(30);
    EXPECT_NEAR(Span(vt::WallNow() - start), 3602.0, 1e-6);
    EXPECT_EQ(DateTimeText::Now(), "2026-01-05 11:00:02 AM");
}

TEST_F(Clock, TheMachinesClockFollowsTheMachineAndSkipsAhead) {
    ASSERT_FALSE(engine.clock().simulated());
    EXPECT_LT(std::abs(Span(vt::WallNow() - system_clock::now())), 1.0);
    engine.clock().Skip(7200.0);
    Frames(10); // frames do not move it on top of the machine
    EXPECT_NEAR(Span(vt::WallNow() - system_clock::now()), 7200.0, 1.0);
}

} // namespace
