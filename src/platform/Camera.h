#pragma once
// Perspective camera. (Filled in by the camera work.)
#include "platform/Component.h"

namespace vt {

class Camera : public Component {
public:
    void Awake() override;
};

} // namespace vt
