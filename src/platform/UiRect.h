#pragma once
// A UI object on the 540 x 960 portrait canvas (pixels, origin bottom left, y up).
//
// The rect lives in its object's transform: the canvas root sits at (270, 480, 0) and a
// child's localPosition x, y is a pixel offset from its parent. The object's world
// position is the pivot point; world rotation about Z turns the rect and scale stretches
// it. Draw order and hit order come from UiSystem::DrawList (hierarchy order, later
// siblings on top).
//
// Every rect with raycastTarget catches the pointer, so the canvas root and plain layout
// containers that must not block what lies under them set it to false.
#include "platform/Component.h"
#include "platform/Math.h"

#include <array>
#include <cstdint>

namespace vt {

// Moves on whenever some rect's isTrigger2D changes.
inline std::uint64_t gTrigger2DChanges = 0;

// isTrigger2D: a plain flag to read and write, whose changes the UI system hears of, so
// that its trigger step looks at the few trigger rects instead of every rect.
class Trigger2DFlag {
public:
    Trigger2DFlag(bool on = false) : on_(on) {}
    Trigger2DFlag(const Trigger2DFlag&) = default;
    Trigger2DFlag& operator=(bool on) {
        if (on != on_) {
            on_ = on;
            ++gTrigger2DChanges;
        }
        return *this;
    }
    Trigger2DFlag& operator=(const Trigger2DFlag& other) { return *this = other.on_; }
    operator bool() const { return on_; }

private:
    bool on_;
};

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Vec2 sizePixels, Vec2 pivotPoint = {0.5f, 0.5f}) : size(sizePixels), pivot(pivotPoint) {}
    ~UiRect() override;
    void Awake() override; // registers with the UI system

    Vec2 size{100.0f, 100.0f};
    Vec2 pivot{0.5f, 0.5f}; // 0,0 bottom left of the rect; 1,1 top right
    bool raycastTarget = true;
    // Takes part in 2D trigger overlaps; a pair needs at least one side with a body.
    Trigger2DFlag isTrigger2D = false;
    bool hasBody2D = false;

    // Canvas point of the rect's geometric centre (the pivot may sit elsewhere).
    [[nodiscard]] Vec2 CanvasCenter() const;
    // Bottom left, top left, top right, bottom right, after rotation and scale.
    [[nodiscard]] std::array<Vec2, 4> CanvasCorners() const;
    // Whether the (rotated) rect holds the canvas point; its edges count as inside.
    [[nodiscard]] bool Contains(Vec2 canvasPoint) const;
    // Whether two rects overlap (separating axis test); rects that only touch do not.
    [[nodiscard]] static bool Overlap(const UiRect& a, const UiRect& b);
    // Overlap on corners from CanvasCorners, for callers that keep them.
    [[nodiscard]] static bool OverlapCorners(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b);
    // Whether corners from CanvasCorners enclose any area (no rect without one overlaps).
    [[nodiscard]] static bool HasArea(const std::array<Vec2, 4>& corners);
    // World rotation about Z in degrees.
    [[nodiscard]] float CanvasRotation() const;

private:
    [[nodiscard]] Vec2 ToCanvas(Vec2 rectLocal) const;
};

} // namespace vt
