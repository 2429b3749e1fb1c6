#pragma once
// Actions due after a delay on the engine's clock, for the simulated SDKs.
//
// Delays count on Engine::realtime() (unscaled game time, frozen while the engine is
// paused), never the wall clock, so a headless run is deterministic and as fast as the
// frames it runs. The clock is read only in Tick(), which the owner calls on the main
// thread once per frame; After() measures from the time of the latest Tick (or of
// construction), so it is safe from any thread, a callback thread included.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace vt {

class DelayedActions {
public:
    using Clock = std::function<double()>;

    // The engine's realtime, or 0 while no engine exists.
    static double EngineRealtime();

    explicit DelayedActions(Clock clock = EngineRealtime);
    DelayedActions(const DelayedActions&) = delete; // actions capture their owner
    DelayedActions& operator=(const DelayedActions&) = delete;

    void After(double seconds, std::function<void()> action);

    // Reads the clock and runs every due action, earliest first (ties in the order they
    // were added), without holding the lock: an action may add more, and one due already
    // runs in the same Tick.
    void Tick();

    // Clock time seen by the latest Tick.
    [[nodiscard]] double now() const;
    [[nodiscard]] std::size_t pending() const;

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        std::function<void()> action;
    };

    Clock clock_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    double now_ = 0.0;
    std::uint64_t nextSeq_ = 0;
};

} // namespace vt
