#pragma once
// An effect that removes itself 2 seconds after it starts.
#include "platform/Component.h"

class EffectExplosionControl : public vt::Component {
public:
    static constexpr double kLifetime = 2.0;
    void Start() override;
};
