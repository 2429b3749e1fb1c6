#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace vt {

Collider::~Collider() {
    if (serial_ != 0 && Engine::HasCurrent()) Engine::Current().physics().Unregister(*this);
}

void Collider::Awake() { Engine::Current().physics().Register(*this); }

void Collider::RefreshLinks() const {
    if (linksGeneration_ == gHierarchyGeneration) return;
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    receiver_ = body_ ? &body_->gameObject() : &gameObject();
    linksGeneration_ = gHierarchyGeneration;
}

Rigidbody* Collider::attachedRigidbody() const {
    RefreshLinks();
    return body_;
}

GameObject& Collider::Receiver() const {
    RefreshLinks();
    return *receiver_;
}

} // namespace vt
