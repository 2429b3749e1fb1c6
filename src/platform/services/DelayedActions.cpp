#include "platform/services/DelayedActions.h"

#include "platform/Engine.h"

#include <algorithm>

namespace vt {
namespace {
// Frame times are sums of 1/60 and the like; a due time 1e-9 s ahead still counts as due.
constexpr double kSlack = 1e-9;
} // namespace

double DelayedActions::EngineRealtime() { return Engine::HasCurrent() ? Engine::Current().realtime() : 0.0; }

DelayedActions::DelayedActions(Clock clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = EngineRealtime;
    now_ = clock_();
}

void DelayedActions::After(double seconds, std::function<void()> action) {
    if (!action) return;
    if (!(seconds > 0.0)) seconds = 0.0; // NaN and negatives: due at the next Tick
    std::lock_guard lock(mutex_);
    entries_.push_back({now_ + seconds, nextSeq_++, std::move(action)});
}

void DelayedActions::Tick() {
    const double now = clock_();
    // One lock for the clock and the first look: most frames find nothing due.
    std::unique_lock lock(mutex_);
    now_ = std::max(now_, now);
    for (;;) {
        auto due = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->due > now_ + kSlack) continue;
            if (due == entries_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)) due = it;
        }
        if (due == entries_.end()) return;
        std::function<void()> action = std::move(due->action);
        entries_.erase(due);
        lock.unlock();
        action();
        lock.lock();
    }
}

double DelayedActions::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t DelayedActions::pending() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace vt
