/*
 * Keeps a component's enabled flag and its routines in step with the engine's per-frame lists. A
 * routine runs here up to its first wait and is resumed by the engine in later frames; both sides
 * share the slot's running, cancelled and suspendedFrame marks.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <algorithm>

namespace vt {

std::size_t NextComponentTypeSlot() {
    static std::size_t next = 0;
    return next++;
}

Component::~Component() {
    if (awoken_ && Engine::HasCurrent()) Engine::Current().ForgetComponent(*this);
}

void Component::SetEnabled(bool e) {
    if (e == enabled_) return;
    if (e && Engine::HasCurrent()) {
        // The start pass skips disabled components without asking for another pass, so it has to
        // be told that this one may start now.
        if (inStarting_) Engine::Current().NoteStartable(*this);
        Engine::Current().NoteShown();
    }
    enabled_ = e;
    ++gActivityGeneration;
}

void Component::StartRoutine(Routine routine) {
    auto slot = std::make_shared<RoutineSlot>(routine.Release());
    if (!slot->handle) return;
    slot->owner = this;
    if (!owner_ || !owner_->activeInHierarchy()) {
        Log::Debug("routine not started: object '" + (owner_ ? owner_->name() : std::string("?")) + "' is hidden");
        return;
    }
    routines_.push_back(slot);
    if (!inRoutines_ && awoken_ && Engine::HasCurrent()) Engine::Current().NoteRoutines(*this);
    slot->running = true;
    slot->handle.resume();
    slot->running = false;
    // The engine resumes only slots suspended in an earlier frame, so this routine cannot run
    // twice in one frame.
    slot->suspendedFrame = Engine::HasCurrent() ? Engine::Current().frameCount() : 0;
    if (slot->done()) {
        auto error = slot->handle.promise().error;
        std::erase(routines_, slot);
        if (error) std::rethrow_exception(error);
    }
}

void Component::StopAllRoutines() {
    // A routine that is running right now (it stopped itself) is only marked; its frame
    // is freed once it has suspended.
    for (auto& s : routines_)
        s->cancelled = true;
    std::erase_if(routines_, [](const auto& s) { return !s->running; });
}

std::size_t Component::runningRoutines() const {
    return static_cast<std::size_t>(
        std::count_if(routines_.begin(), routines_.end(), [](const auto& s) { return !s->cancelled && !s->done(); }));
}

} // namespace vt
