/*
 * Turns local numbers into world values by walking the parent chain, and world values given by a
 * caller back into local numbers through the parent's inverse. The local matrix is rebuilt on the
 * first read after a change has marked it dirty. Parent and child links are held by the owning
 * GameObject, so every walk and every re-parenting goes through it.
 */
#include "platform/Transform.h"

#include "platform/GameObject.h"

namespace vt {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Mat4 Transform::localMatrix() const {
    if (localDirty_) {
        // The order matters: a point is scaled first, then rotated, then moved. With scale 2 and
        // position (10, 0, 0), local (1, 0, 0) lands at (12, 0, 0).
        Mat4 m = glm::translate(Mat4{1.0f}, localPosition_);
        m *= glm::mat4_cast(localRotation_);
        localMatrix_ = glm::scale(m, localScale_);
        localDirty_ = false;
    }
    return localMatrix_;
}

Mat4 Transform::localToWorld() const {
    Mat4 m = localMatrix();
    for (const Transform* p = parent(); p; p = p->parent())
        m = p->localMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? Vec3{p->localToWorld() * Vec4{localPosition_, 1.0f}} : localPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    localPosition_ = p ? Vec3{p->worldToLocal() * Vec4{world, 1.0f}} : world;
    localDirty_ = true;
    ++version_;
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent())
        q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    // World is parent times local, so the parent's inverse goes on the left: under a parent turned
    // 90 degrees about Z, a world turn of 120 is stored as 30.
    localRotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    localDirty_ = true;
    ++version_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent())
        s *= p->localScale_;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3{localToWorld() * Vec4{p, 1.0f}}; }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3{worldToLocal() * Vec4{p, 1.0f}}; }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    // Too short a direction gives no heading to turn to.
    if (glm::length(d) < 1e-6f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool selfSpace) {
    const Quat q = EulerDegrees(eulerDegrees);
    if (selfSpace) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left for the world axes.
        localRotation_ = glm::normalize(localRotation_ * q);
        localDirty_ = true;
        ++version_;
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const Vec3& delta, bool selfSpace) {
    SetPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Read before Reparent, because all three depend on the current parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    owner_->Reparent(newParent ? &newParent->gameObject() : nullptr);
    if (!worldPositionStays) return;
    SetPosition(worldPos);
    SetRotation(worldRot);
    // World scale 6 under a parent scale of 2 becomes local 3; an axis where the parent's scale is
    // 0 takes the world figure undivided.
    const Vec3 ps = parent() ? parent()->lossyScale() : Vec3{1.0f};
    localScale_ = Vec3{ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                       ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    localDirty_ = true;
    ++version_;
}

std::size_t Transform::childCount() const { return owner_->childCount(); }

Transform& Transform::GetChild(std::size_t index) const { return owner_->child(index).transform(); }

} // namespace vt
