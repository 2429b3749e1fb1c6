#pragma once
// Engine math on GLM. Y is up; a unit looks down +Z (its forward) as in a left-handed
// game world, so the board's rows run away from the camera.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace vt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat EulerDegrees(float x, float y, float z);
inline Quat EulerDegrees(const Vec3& e) { return EulerDegrees(e.x, e.y, e.z); }
Vec3 ToEulerDegrees(const Quat& q);

// Rotation that turns +Z to `forward` with +Y kept as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0.0f, 1.0f, 0.0f});
// The same, for a caller that has glm::length(forward) at hand already.
Quat LookRotation(const Vec3& forward, float forwardLength, const Vec3& up);

inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);

} // namespace vt

namespace vt {
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
} // namespace vt
