#pragma once
// Position, rotation and scale of a scene object relative to its parent. The parent
// link mirrors ownership: a parent object owns its children (see GameObject).
#include "platform/Math.h"

#include <cstddef>
#include <cstdint>

namespace vt {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete; // Part of its object, never copied.
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }

    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        localDirty_ = true;
        ++version_;
    }
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        localDirty_ = true;
        ++version_;
    }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        localDirty_ = true;
        ++version_;
    }
    void SetLocalScale(float s) {
        localScale_ = Vec3{s};
        localDirty_ = true;
        ++version_;
    }

    [[nodiscard]] Vec3 position() const;
    void SetPosition(const Vec3& world);
    [[nodiscard]] Quat rotation() const;
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) {
        SetPosition(p);
        SetRotation(q);
    }
    // World scale along the local axes, ignoring shear.
    [[nodiscard]] Vec3 lossyScale() const;

    [[nodiscard]] Mat4 localMatrix() const;
    [[nodiscard]] Mat4 localToWorld() const;
    [[nodiscard]] Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    [[nodiscard]] Vec3 TransformPoint(const Vec3& p) const;
    [[nodiscard]] Vec3 InverseTransformPoint(const Vec3& p) const;
    [[nodiscard]] Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

    [[nodiscard]] Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    [[nodiscard]] Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    [[nodiscard]] Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    // Turns so that forward points at `target`; a target at the object's own position
    // leaves the rotation as it was.
    void LookAt(const Vec3& target, const Vec3& worldUp = {0, 1, 0});
    // Euler degrees about the local axes (selfSpace) or the world axes.
    void Rotate(const Vec3& eulerDegrees, bool selfSpace = true);
    void Translate(const Vec3& delta, bool selfSpace = false);

    [[nodiscard]] Transform* parent() const;
    // Goes up with every change of the local position, rotation or scale, so whatever is
    // derived from them can tell whether it is still current.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // Re-parents the object (nullptr: a root of its scene). With worldPositionStays the
    // object keeps its world pose; otherwise its local numbers are kept. Moved under a
    // hidden parent, a shown object is hidden as by SetActive(false): its routines end.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const;
    [[nodiscard]] Transform& GetChild(std::size_t index) const;

private:
    GameObject* owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{kIdentityRotation};
    Vec3 localScale_{1.0f};
    // localMatrix() as of the last change of the three above.
    mutable Mat4 localMatrix_{1.0f};
    mutable bool localDirty_ = true;
    std::uint64_t version_ = 0;
};

} // namespace vt
