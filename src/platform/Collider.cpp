/*
 * Ties a collider to the physics world for its lifetime and finds who hears its contacts, walking
 * up the ancestors again only when the object's links stamp has moved.
 */
#include "platform/Collider.h"

#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/Rigidbody.h"

namespace vt {

Collider::~Collider() {
    // Serial 0 means it never registered, so there is nothing to withdraw.
    if (serial_ != 0 && Engine::HasCurrent()) Engine::Current().physics().Unregister(*this);
}

void Collider::Awake() { Engine::Current().physics().Register(*this); }

void Collider::RefreshLinks() const {
    const std::uint64_t stamp = gameObject().linksStamp();
    if (linksAt_ == stamp) return;
    body_ = gameObject().GetComponentInParent<Rigidbody>();
    receiver_ = body_ ? &body_->gameObject() : &gameObject();
    linksAt_ = stamp;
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
