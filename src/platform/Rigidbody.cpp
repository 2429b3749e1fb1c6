/*
 * Registers a body with the physics world on Awake and unregisters it on destruction.
 */
#include "platform/Rigidbody.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"

namespace vt {

Rigidbody::~Rigidbody() {
    // Skipped when Awake never ran or no engine is left.
    if (awoken() && Engine::HasCurrent()) Engine::Current().physics().Unregister(*this);
}

void Rigidbody::Awake() { Engine::Current().physics().Register(*this); }

void Rigidbody::WakeUp() { sleeping_ = false; }
void Rigidbody::Sleep() { sleeping_ = true; }
bool Rigidbody::IsSleeping() const { return sleeping_; }

} // namespace vt
