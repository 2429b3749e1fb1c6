#pragma once
// The needle of the result screen: turns a fixed step per frame and reads the
// multiplier of each piece it enters, until it is stopped: then the multiplier stays.
#include "platform/Component.h"

#include <cstdint>

class KimSpinControl : public vt::Component {
public:
    static constexpr float kStepDegrees = -10.0f;

    std::int32_t valueNhanCoin = 0;
    vt::Ref<vt::GameObject> rectTransform;
    bool isStop = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(vt::UiRect& other) override;
};
