#pragma once
// The one wall clock the game reads: date-time stamps, elapsed times, fire times.
//
// In the window it follows the machine. A headless run starts it at the machine's time (or a
// given one) and moves it only with the frames the engine runs, so a seeded headless run
// reads the same times on any machine and at any speed. Skip() moves it forward for the
// rest of the run either way (the script command "clock +SECONDS").
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Follows the machine's clock.
    WallClock() = default;
    // Starts at `start` and moves only through Advance and Skip.
    [[nodiscard]] static WallClock Simulated(TimePoint start);

    [[nodiscard]] TimePoint Now() const;
    [[nodiscard]] bool simulated() const { return simulated_; }

    // The engine calls this once a frame with the frame's unscaled step.
    void Advance(double seconds);
    // Moves the clock forward for the rest of the run, simulated or not.
    void Skip(double seconds);

    // "YYYY-MM-DD HH:MM:SS" in the machine's local time; nullopt when malformed or when the
    // time does not exist there.
    [[nodiscard]] static std::optional<TimePoint> ParseLocal(std::string_view text);

private:
    bool simulated_ = false;
    TimePoint start_{};
    // Game time and skips, kept apart from the start so that small steps do not round away.
    double elapsed_ = 0.0;
};

} // namespace vt
