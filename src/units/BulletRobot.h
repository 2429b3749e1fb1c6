#pragma once
// A robot bullet: homes on a point above its target, and on the first living enemy-side
// unit its trigger volume touches it kills a unit below level 3 or halves the health of
// a stronger one, pays an enemy's coin value (never a coin box's), explodes and is gone.
// It expires 1.4 seconds after it is fired.
#include "platform/Component.h"
#include "platform/Math.h"

class PlayerController;

class BulletRobot : public vt::Component {
public:
    static constexpr const char* kExplosionPath = "Skills/EffectExplosion";
    static constexpr float kAimHeight = 1.2f;

    vt::Ref<vt::GameObject> target;

    void Start() override;
    void Update() override;
    void OnTriggerStay(vt::Collider& other) override;

    [[nodiscard]] bool hasHit() const { return isTrigger; }

    // Shared by the skills' bullets and bombs: a copy of the explosion template at
    // `position` (logged when the template is missing).
    static void Explode(const vt::Vec3& position);
    // A skill's hit on `unit`: for an enemy (not a coin box), its coin label shows its own
    // level's value and the value is paid.
    static void PayForHit(PlayerController& unit);

private:
    float speedBullet = 6;
    bool isTrigger = false;
};
