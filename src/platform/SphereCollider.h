#pragma once
// A sphere of `radius` around `center` in its object's local space; a non-uniform scale
// keeps it round, sized by the largest axis of the object's lossyScale.
#include "platform/Collider.h"

namespace vt {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float sphereRadius, const Vec3& localCenter = Vec3{0.0f}) : radius(sphereRadius) {
        center = localCenter;
    }

    float radius = 0.5f;

    [[nodiscard]] ColliderShape WorldShape() const override;
    [[nodiscard]] ShapeFields Fields() const override { return {center.x, center.y, center.z, radius, 0.0f, 0.0f}; }
    [[nodiscard]] std::span<const float> ExtraFields() const override { return {&radius, 1}; }

protected:
    [[nodiscard]] ColliderShape FreshShape() const override;
};

} // namespace vt
