#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace vt {

void Collider::Awake() { Engine::Current().physics().Register(*this); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

GameObject& Collider::Receiver() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (o->GetComponent<Rigidbody>()) return *o;
    return gameObject();
}

} // namespace vt
