#pragma once
// A box of `size` around `center` in its object's local space: it turns with the object's
// world rotation and stretches with its lossyScale.
#include "platform/Collider.h"

namespace vt {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& boxSize, const Vec3& localCenter = Vec3{0.0f}) : size(boxSize) {
        center = localCenter;
    }

    Vec3 size{1.0f};

    [[nodiscard]] ColliderShape WorldShape() const override;
    [[nodiscard]] ShapeFields Fields() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
    [[nodiscard]] std::span<const float> ExtraFields() const override { return {&size.x, 3}; }

protected:
    [[nodiscard]] ColliderShape FreshShape() const override;
};

} // namespace vt
