#pragma once
// A clickable UI object. Click() is the one click path: the pointer (UiSystem), a script
// and a test all go through it, so a hidden or non-interactable button never fires.
#include "platform/Component.h"

#include <functional>
#include <vector>

namespace vt {

class Button : public Component {
public:
    using Listener = std::function<void()>;

    bool interactable = true;
    std::vector<Listener> onClick;
    // Set by UiSystem while the pointer that pressed this button is held over it.
    bool pressed = false;

    void AddListener(Listener fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }

    // Whether a click would fire now: shown, enabled and interactable.
    [[nodiscard]] bool CanClick() const { return interactable && isActiveAndEnabled(); }
    // Calls the listeners in order and returns true, or does nothing and returns false
    // when the button cannot be clicked. A listener may hide or destroy the button, or
    // change the listeners; the rest of this click's listeners still run.
    bool Click();
};

} // namespace vt
