#pragma once
// Animation state of a unit. (Filled in by the animation work.)
#include "platform/Component.h"

namespace vt {

class Animator : public Component {
public:
    void Awake() override;
    // Called by the engine once per frame while the animator is enabled and shown.
    void Advance(float dt);
};

} // namespace vt
