#pragma once
// Delayed routines as C++20 coroutines.
//
//   Routine waitShow() { co_await Wait(3.5); panel->SetActive(true); }
//   StartRoutine(waitShow());
//
// A routine belongs to the component that started it and is destroyed, unfinished,
// with it. A wait never ends in the frame it began: Wait(0) and NextFrame() resume in
// the next frame, Wait(s) on the first frame whose clock has moved on by s (game
// time, scaled) and WaitRealtime(s) by s of unscaled time.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace vt {

class Component;

enum class WaitClock { Frame, Game, Real, Predicate };

struct WaitSpec {
    WaitClock clock = WaitClock::Frame;
    double until = 0.0;
    std::function<bool()> predicate;
};

// Clock values the awaiters read; defined by the engine.
double RoutineClock(WaitClock clock);

class Routine {
public:
    struct promise_type {
        // A user-declared constructor: without it g++ 12 initialises the promise from
        // the coroutine's arguments as an aggregate.
        promise_type() {}
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitSpec wait;
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine frame over to its owner.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitAwaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(spec); }
    void await_resume() const noexcept {}
};

inline WaitAwaiter Wait(double seconds) { return {{WaitClock::Game, RoutineClock(WaitClock::Game) + seconds, {}}}; }
inline WaitAwaiter WaitRealtime(double seconds) {
    return {{WaitClock::Real, RoutineClock(WaitClock::Real) + seconds, {}}};
}
inline WaitAwaiter NextFrame() { return {{WaitClock::Frame, 0.0, {}}}; }
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {{WaitClock::Predicate, 0.0, std::move(predicate)}};
}

// One running routine of a component.
struct RoutineSlot {
    explicit RoutineSlot(Routine::Handle h) : handle(h) {}
    RoutineSlot(const RoutineSlot&) = delete;
    RoutineSlot& operator=(const RoutineSlot&) = delete;
    ~RoutineSlot() {
        if (handle) handle.destroy();
    }
    [[nodiscard]] bool done() const { return !handle || handle.done(); }

    Routine::Handle handle;
    Component* owner = nullptr;
    std::uint64_t suspendedFrame = 0;
    bool cancelled = false;
    bool running = false;
};

} // namespace vt
