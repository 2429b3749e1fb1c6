#pragma once
// An airplane bomb. Its template's physics body carries it down from the release point.
// The first living enemy-side unit its trigger volume touches is left with a third of its
// health and pays an enemy's coin value (never a coin box's); the bomb then explodes and is
// gone. Passing through the ground it sets off an explosion in every physics step of the
// contact and goes on. It expires 1.4 seconds after its release, or on the frame after
// the battle has a result.
#include "platform/Component.h"

class BulletMayBay : public vt::Component {
public:
    // The bomb's looks, hidden once it has burst on the ground: it falls on below the
    // ground, where the painter's order would still draw it.
    vt::Ref<vt::GameObject> model;

    void Start() override;
    void Update() override;
    void OnTriggerStay(vt::Collider& other) override;

    [[nodiscard]] bool hasHit() const { return isTrigger; }

private:
    bool isTrigger = false;
};
