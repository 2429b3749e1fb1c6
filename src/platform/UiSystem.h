#pragma once
// Pointer events on UI objects: a press and release over the same shown, interactable
// button clicks it. (Filled in by the UI work.)
#include <memory>

namespace vt {

class Input;

class UiSystem {
public:
    UiSystem();
    ~UiSystem();
    void ProcessPointer(Input& input);
    // Once per fixed step: OnTriggerEnter2D between overlapping trigger rects.
    void StepTriggers2D();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vt
