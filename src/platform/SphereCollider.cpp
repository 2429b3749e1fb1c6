/*
 * Turns the local sphere into a world one, computed by FreshShape and handed out through Cached.
 */
#include "platform/SphereCollider.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vt {

ColliderShape SphereCollider::WorldShape() const {
    return Cached(Fields(), [this] { return FreshShape(); });
}

ColliderShape SphereCollider::FreshShape() const {
    const Transform& t = transform();
    const Vec3 s3 = glm::abs(t.lossyScale());
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = t.TransformPoint(center);
    // Radius 0.5 under scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    s.radius = std::abs(radius) * std::max(s3.x, std::max(s3.y, s3.z));
    return s;
}

} // namespace vt
