#pragma once
// A body: it makes its object (and the colliders below it) a party to contacts and the
// receiver of their reports. Nothing is simulated: bodies never move by physics, game
// code moves them. isKinematic and useGravity are kept for the game's settings only.
//
// Sleeping is a flag and nothing more: contacts are found whether a body sleeps or not,
// so WakeUp() only marks it awake.
#include "platform/Component.h"

namespace vt {

class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;

    void WakeUp();
    void Sleep();
    [[nodiscard]] bool IsSleeping() const;

private:
    bool sleeping_ = false;
};

} // namespace vt
