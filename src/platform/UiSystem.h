#pragma once
// Pointer events on UI objects and 2D triggers between UI rects.
//
// Pointer (frame phase 5, before Update): the mouse (button 0) on a desktop, touch 0 on a
// touch device. A press picks the topmost shown raycast target under the point (see
// DrawList) and the Button on it or its nearest ancestor; a release over that same button
// clicks it through Button::Click. A panel that is a raycast target therefore blocks the
// buttons under it.
//
// 2D triggers (after each fixed physics step): shown UiRects with isTrigger2D overlap in
// pairs with at least one side that hasBody2D; when a pair begins to overlap, the
// components of each side hear OnTriggerEnter2D(other rect), the earlier rect in draw
// order first. Pairs are collected before any callback runs, and a pair whose object was
// destroyed or hidden meanwhile is skipped. Callbacks may destroy objects.
#include "platform/Math.h"

#include <memory>
#include <vector>

namespace vt {

class Button;
class Input;
class UiRect;

class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void ProcessPointer(Input& input);
    // Once per fixed step: OnTriggerEnter2D between overlapping trigger rects.
    void StepTriggers2D();
    // Every awoken rect, so the trigger step can tell cheaply when no pair is possible.
    void Register(UiRect& rect);
    void Unregister(const UiRect& rect);

    // Every shown, enabled UiRect in draw order: depth first through the hierarchy, so a
    // parent is under its children and later siblings are on top (active scene, then the
    // persistent one). Valid until objects are added or removed.
    [[nodiscard]] std::vector<UiRect*> DrawList() const;
    // The topmost raycast target holding the canvas point, or nullptr.
    [[nodiscard]] UiRect* RaycastTarget(Vec2 canvasPoint) const;
    // Whether the pointer at this point is over the UI (a raycast target).
    [[nodiscard]] bool PointerOverUi(Vec2 canvasPoint) const { return RaycastTarget(canvasPoint) != nullptr; }
    // The button a press at this point would pick, or nullptr.
    [[nodiscard]] Button* ButtonAt(Vec2 canvasPoint) const;

private:
    void Press(Vec2 point);
    void Release(Vec2 point);
    void Cancel();

    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vt
