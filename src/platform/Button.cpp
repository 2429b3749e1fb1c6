#include "platform/Button.h"

namespace vt {

bool Button::Click() {
    if (!CanClick()) return false;
    // A copy: a listener may add or clear listeners while we walk them.
    const std::vector<Listener> listeners = onClick;
    for (const auto& fn : listeners)
        if (fn) fn();
    return true;
}

} // namespace vt
