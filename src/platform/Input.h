#pragma once
// Pointer, touch and key input. A window backend, a script or a test queues raw events;
// the engine applies them at the start of each frame, so every component of a frame
// sees the same snapshot. Screen points are canvas pixels (540 x 960), origin at the
// bottom left, y up.
#include "platform/Math.h"

#include <mutex>
#include <vector>

namespace vt {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    static constexpr int kButtons = 3;

    // Event side (any thread).
    void QueueMouseMove(Vec2 screenPoint);
    void QueueMouseButton(int button, bool down);
    void QueueTouch(int fingerId, Vec2 screenPoint, TouchPhase phase);
    void QueueBackKey();
    // A desktop has a mouse; a touch device reads touch 0 instead.
    void SetMousePresent(bool present) { mousePresent_ = present; }

    // Frame side.
    void BeginFrame();
    [[nodiscard]] bool GetMouseButtonDown(int b) const { return Valid(b) && down_[b]; }
    [[nodiscard]] bool GetMouseButtonUp(int b) const { return Valid(b) && up_[b]; }
    [[nodiscard]] bool GetMouseButton(int b) const { return Valid(b) && held_[b]; }
    [[nodiscard]] Vec2 mousePosition() const { return mouse_; }
    [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
    [[nodiscard]] const Touch& GetTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    [[nodiscard]] bool backKeyDown() const { return back_; }
    [[nodiscard]] bool mousePresent() const { return mousePresent_; }

private:
    static bool Valid(int b) { return b >= 0 && b < kButtons; }

    struct Event {
        enum Kind { Move, Button, TouchEvent, Back } kind;
        Vec2 point{0.0f};
        int index = 0;
        bool down = false;
        TouchPhase phase = TouchPhase::Began;
    };

    std::mutex mutex_;
    std::vector<Event> pending_;
    bool down_[kButtons] = {};
    bool up_[kButtons] = {};
    bool held_[kButtons] = {};
    Vec2 mouse_{0.0f};
    std::vector<Touch> touches_;
    bool back_ = false;
    bool mousePresent_ = true;
};

} // namespace vt
