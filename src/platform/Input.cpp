/*
 * Turns raw events queued from any thread into one steady snapshot per frame. The Queue methods
 * only append to a list under the mutex; BeginFrame takes that list whole and replays it in
 * arrival order onto the pointer, button, touch and back-key state that the getters read. That
 * state has no lock, so BeginFrame and the getters belong on one thread.
 */
#include "platform/Input.h"

#include <algorithm>

namespace vt {

void Input::QueueMouseMove(Vec2 p) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Event::Move, p, 0, false, TouchPhase::Began});
}

void Input::QueueMouseButton(int button, bool down) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Event::Button, {}, button, down, TouchPhase::Began});
}

void Input::QueueTouch(int fingerId, Vec2 p, TouchPhase phase) {
    std::lock_guard lock(mutex_);
    pending_.push_back({Event::TouchEvent, p, fingerId, false, phase});
}

void Input::QueueBackKey() {
    std::lock_guard lock(mutex_);
    pending_.push_back({Event::Back, {}, 0, false, TouchPhase::Began});
}

void Input::BeginFrame() {
    std::vector<Event> events;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; events queued during the replay wait for the next frame.
        events.swap(pending_);
    }
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    back_ = false;
    // Touches that ended last frame are gone; the rest stand still unless moved.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_)
        t.phase = TouchPhase::Stationary;

    for (const Event& e : events) {
        switch (e.kind) {
        case Event::Move: mouse_ = e.point; break;
        case Event::Button:
            if (!Valid(e.index)) break;
            if (e.down) {
                // A repeated press while held raises no new edge. A press and release queued
                // within one frame set both down_ and up_ and leave held_ false.
                if (!held_[e.index]) down_[e.index] = true;
                held_[e.index] = true;
            } else {
                if (held_[e.index]) up_[e.index] = true;
                held_[e.index] = false;
            }
            break;
        case Event::TouchEvent: {
            auto it =
                std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.index; });
            if (it == touches_.end()) {
                // Moves and ends of a finger that is not being tracked are dropped.
                if (e.phase != TouchPhase::Began) break;
                touches_.push_back({e.index, e.point, TouchPhase::Began});
            } else {
                // A touch that begins and ends within one frame shows up once, as Ended.
                it->position = e.point;
                // A touch that began this frame keeps reporting Began until it ends.
                if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled)
                    it->phase = e.phase;
            }
            break;
        }
        case Event::Back: back_ = true; break;
        }
    }
}

} // namespace vt
