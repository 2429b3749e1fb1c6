#pragma once
// Position, rotation and scale of a scene object relative to its parent. The parent
// link mirrors ownership: a parent object owns its children (see GameObject).
#include "platform/Math.h"

#include <cstddef>
#include <cstdint>

namespace vt {

class GameObject;

// Moves on with every change of any transform's local numbers or parent link.
inline std::uint64_t gTransformClock = 0;
// Moves on each time a transform (so its object) is freed: while it stands still, a
// pointer to a transform that was alive is still good.
inline std::uint64_t gTransformsFreed = 0;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete; // Part of its object, never copied.
    Transform& operator=(const Transform&) = delete;
    ~Transform() { ++gTransformsFreed; }

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }

    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { MoveTo(p); }
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { Assign(localRotation_, Normalized(q)); }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { Assign(localScale_, s); }
    void SetLocalScale(float s) { Assign(localScale_, Vec3{s}); }

    // World values, kept in the transform like the matrices below (copy them to hold on).
    [[nodiscard]] const Vec3& position() const;
    void SetPosition(const Vec3& world);
    [[nodiscard]] const Quat& rotation() const;
    void SetRotation(const Quat& world);
    void SetPositionAndRotation(const Vec3& p, const Quat& q) {
        SetPosition(p);
        SetRotation(q);
    }
    // World scale along the local axes, ignoring shear.
    [[nodiscard]] const Vec3& lossyScale() const;

    // Kept in the transform until it or its parents change (copy them to hold on).
    [[nodiscard]] const Mat4& localMatrix() const {
        if (localDirty_) ComposeLocalMatrix();
        return localMatrix_;
    }
    [[nodiscard]] const Mat4& localToWorld() const;
    [[nodiscard]] const Mat4& worldToLocal() const; // glm::inverse(localToWorld())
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

    [[nodiscard]] Transform* parent() const { return parent_; }
    // Goes up with every change of the local position, rotation or scale (and of the
    // parent link), so whatever is derived from them can tell whether it is still current.
    [[nodiscard]] std::uint64_t version() const { return changed_; }
    // Whether no transform from this one up to its root changed after clock value `at`.
    [[nodiscard]] bool ChainUnchangedSince(std::uint64_t at) const;
    // The versions of this transform and its ancestors added up: versions only go up, so
    // any change up the chain (a new parent link included) raises it.
    [[nodiscard]] std::uint64_t ChainStamp() const {
        std::uint64_t stamp = 0;
        for (const Transform* t = this; t; t = t->parent_)
            stamp += t->changed_;
        return stamp;
    }
    // Re-parents the object (nullptr: a root of its scene). With worldPositionStays the
    // object keeps its world pose; otherwise its local numbers are kept. Moved under a
    // hidden parent, a shown object is hidden as by SetActive(false): its routines end.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t childCount() const;
    [[nodiscard]] Transform& GetChild(std::size_t index) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;

    // A local number changes only when its bits do: an animator writing the same pose
    // every frame leaves the cached matrices below alone.
    // Whether it changed.
    template <class V> bool Assign(V& field, const V& value) {
        if (SameBits(field, value)) return false;
        field = value;
        localDirty_ = true;
        Touch();
        return true;
    }
    // The position is the one local number the world position reads besides the parents.
    void MoveTo(const Vec3& p) {
        if (Assign(localPosition_, p)) moved_ = changed_;
    }
    void Touch() { changed_ = ++gTransformClock; }
    // Works localMatrix() out afresh after a change of the local numbers.
    void ComposeLocalMatrix() const;
    // The object's parent link changed (its world values did with it).
    void NoteParentChanged();
    // glm::inverse(rotation()), for the children that set their world rotation.
    [[nodiscard]] const Quat& inverseRotation() const;

    // Laid out by use: what a walk up the chain reads of each transform comes first, then
    // each cached world value after the stamp it is checked by.
    GameObject* owner_;
    // The owner's parent's transform, kept here so that walks up the chain read one
    // object per step, next to the stamp they compare.
    Transform* parent_ = nullptr;
    std::uint64_t changed_ = ++gTransformClock; // clock value of the last change
    // Clock value of the last move of the local position or change of the parent link: a
    // turn alone leaves the world position as it was.
    std::uint64_t moved_ = changed_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{kIdentityRotation};
    Vec3 localScale_{1.0f};
    mutable bool localDirty_ = true;
    // localMatrix() as of the last change of the three above.
    mutable Mat4 localMatrix_{1.0f};
    // World values below the root, each worked out up the parent chain in the same order
    // as without the cache, and good while ChainUnchangedSince(its stamp) (the position:
    // while the parent's chain is and moved_ is not newer); 0: not yet.
    mutable std::uint64_t worldAt_ = 0;
    mutable Mat4 world_{1.0f};
    mutable std::uint64_t rotationAt_ = 0;
    mutable Quat worldRotation_{kIdentityRotation};
    mutable std::uint64_t scaleAt_ = 0;
    mutable Vec3 worldScale_{1.0f};
    mutable std::uint64_t positionAt_ = 0;
    mutable Vec3 worldPosition_{0.0f};
    mutable std::uint64_t inverseRotationAt_ = 0;
    mutable Quat inverseRotation_{kIdentityRotation};
    mutable std::uint64_t inverseWorldAt_ = 0;
    mutable Mat4 inverseWorld_{1.0f};
};

} // namespace vt
