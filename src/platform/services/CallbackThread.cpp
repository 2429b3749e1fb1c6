/*
 * Runs posted callbacks one at a time on a single worker thread, oldest first. Post, WaitIdle,
 * Stop and the worker loop meet only in a State guarded by one mutex: posting wakes the worker,
 * and the worker signals idle once it has emptied the queue. The worker owns a share of that State
 * and never touches the CallbackThread object itself.
 */
#include "platform/services/CallbackThread.h"

#include "platform/Log.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace vt {

struct CallbackThread::State {
    std::string name;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> queue;
    bool running = false;
    bool stopping = false;
};

CallbackThread::CallbackThread(std::string name) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // Captures the shared State rather than `this`, so the loop stays valid after a callback has
    // destroyed this object.
    thread_ = std::thread([s = state_] { Run(s); });
    id_ = thread_.get_id();
}

CallbackThread::~CallbackThread() { Stop(); }

void CallbackThread::Post(std::function<void()> callback) {
    if (!callback) return;
    // The callback may destroy this object before we return; keep the state alive.
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        if (state->stopping) return;
        state->queue.push_back(std::move(callback));
    }
    state->wake.notify_one();
}

bool CallbackThread::WaitIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(state_->mutex);
    // `running` counts too, because the loop pops a callback before it runs: an empty queue alone
    // could hide one in progress.
    const auto idle = [&] { return state_->queue.empty() && !state_->running; };
    // Idle already, as nearly every frame finds it: no deadline to read the clock for.
    return idle() || state_->idle.wait_for(lock, timeout, idle);
}

void CallbackThread::Stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        state_->queue.clear();
    }
    state_->wake.notify_one();
    state_->idle.notify_all();
    if (!thread_.joinable()) return;
    if (std::this_thread::get_id() == id_)
        thread_.detach(); // stopped from its own callback: Run holds its own State
    else
        thread_.join();
}

void CallbackThread::Run(const std::shared_ptr<State>& state) {
    std::unique_lock lock(state->mutex);
    for (;;) {
        // Stopping is tested before the queue, so callbacks still waiting at that moment are not
        // run.
        state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        if (state->stopping) break;
        auto callback = std::move(state->queue.front());
        state->queue.pop_front();
        state->running = true;
        // Unlocked while the callback runs, so it may call Post or Stop, which take the same
        // mutex.
        lock.unlock();
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(state->name + ": a callback threw: " + e.what());
        } catch (...) {
            Log::Error(state->name + ": a callback threw");
        }
        callback = nullptr; // release captures before reporting idle
        lock.lock();
        state->running = false;
        if (state->queue.empty()) state->idle.notify_all();
    }
    state->running = false;
    state->idle.notify_all();
}

} // namespace vt
