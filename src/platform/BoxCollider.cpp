/*
 * Builds the world-space box from the transform and the fields, either through the base class's
 * cache or afresh.
 */
#include "platform/BoxCollider.h"

#include <array>

namespace vt {

ColliderShape BoxCollider::WorldShape() const {
    return Cached(Fields(), [this] { return FreshShape(); });
}

ColliderShape BoxCollider::FreshShape() const {
    const Transform& t = transform();
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = t.TransformPoint(center);
    s.axes = glm::mat3_cast(t.rotation());
    s.halfExtents = 0.5f * glm::abs(size * t.lossyScale());
    // Half the box's diagonal: half extents 1, 2, 2 give a radius of 3.
    s.radius = glm::length(s.halfExtents);
    return s;
}

} // namespace vt
