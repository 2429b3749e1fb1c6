#pragma once
// A body: it makes its object (and the colliders below it) a party to contacts and the
// receiver of their reports.
//
// Motion: a kinematic body never moves by physics; game code moves it. A non-kinematic
// body is carried by its velocity, and pulled down by gravity when useGravity is set, in
// each fixed step before contacts are found (PhysicsWorld::Integrate). There is no
// collision response: bodies pass through each other and report contacts as they do.
//
// Sleeping is a flag and nothing more: contacts are found whether a body sleeps or not,
// so WakeUp() only marks it awake.
#include "platform/Component.h"
#include "platform/Math.h"

namespace vt {

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 velocity{0.0f}; // world units per second

    ~Rigidbody() override;
    void Awake() override;

    void WakeUp();
    void Sleep();
    [[nodiscard]] bool IsSleeping() const;

private:
    bool sleeping_ = false;
};

} // namespace vt
