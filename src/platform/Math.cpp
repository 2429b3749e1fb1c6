#include "platform/Math.h"

namespace vt {

Quat EulerDegrees(float x, float y, float z) {
    const Quat qx = glm::angleAxis(glm::radians(x), Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(glm::radians(y), Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(glm::radians(z), Vec3{0, 0, 1});
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of EulerDegrees (Y * X * Z order).
    const glm::mat3 m = glm::mat3_cast(q);
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(Vec3{x, y, z});
}

Quat LookRotation(const Vec3& forward, const Vec3& up) { return LookRotation(forward, glm::length(forward), up); }

Quat LookRotation(const Vec3& forward, float len, const Vec3& up) {
    if (len < 1e-6f) return kIdentityRotation;
    const Vec3 f = forward / len;
    // glm::normalize(r) is r * (1 / sqrt(dot(r, r))), and sqrt(dot(r, r)) is the
    // length tested here: one square root instead of two, the same bits.
    Vec3 r = glm::cross(up, f);
    float rLength = glm::length(r);
    if (rLength < 1e-6f) {
        r = glm::cross(Vec3{0, 0, 1}, f);
        rLength = glm::length(r);
    }
    if (rLength < 1e-6f) {
        r = Vec3{1, 0, 0};
        rLength = 1.0f;
    }
    r = r * (1.0f / rLength);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return Normalized(glm::quat_cast(m));
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

} // namespace vt
