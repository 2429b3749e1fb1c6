#pragma once
// A homing projectile of an archer or magic unit: one hit on the first opponent it
// touches, pays for hits on enemies and coin boxes, and removes itself.
#include "platform/Component.h"
#include "platform/MeshRenderer.h"

#include <vector>

class PlayerController;

class MuiTenControl : public vt::Component {
public:
    vt::Ref<vt::GameObject> target;
    vt::Ref<vt::GameObject> RootPlayer;
    bool isBoxCoin = false;
    int indexLevel = 0;
    vt::Ref<vt::TrailRenderer> trail;
    std::vector<vt::Vec4> listColorTrail;

    void Start() override;
    void Update() override;
    void OnTriggerStay(vt::Collider& other) override;
    vt::Routine waitHideGiftCoin(vt::Ref<PlayerController> playerController);

    [[nodiscard]] bool hasHit() const { return isTrigger; }

private:
    float speedBullet = 6;
    bool isTrigger = false;
};
