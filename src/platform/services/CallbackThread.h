#pragma once
// One background thread that runs callbacks in the order they were posted.
//
// The local SDK stand-ins deliver every callback through one of these, because the real
// SDKs call back on threads of their own: game code that touches the scene from such a
// callback without posting to the main thread first is a bug, and the local run should
// show it rather than hide it.
//
// Post() is safe from any thread. A callback that throws is logged and dropped; the
// thread goes on. Stop() (and the destructor) drops the callbacks not yet started, waits
// for the running one and joins. Stopping from inside a callback is allowed: the thread
// then finishes on its own.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace vt {

class CallbackThread {
public:
    explicit CallbackThread(std::string name);
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete; // owns a thread
    CallbackThread& operator=(const CallbackThread&) = delete;

    void Post(std::function<void()> callback);

    // Waits until nothing is queued or running. False when the timeout passed first.
    // Never call it from one of this thread's callbacks.
    bool WaitIdle(std::chrono::milliseconds timeout);

    void Stop();

    [[nodiscard]] std::thread::id id() const { return id_; }

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the thread, so a thread told to stop from its own callback can finish
    // after this object is gone.
    std::shared_ptr<State> state_;
    std::thread thread_;
    std::thread::id id_;
};

} // namespace vt
