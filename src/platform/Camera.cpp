#include "platform/Camera.h"

#include <cmath>

namespace vt {
namespace {
// A field of view outside (0, 180) degrees has no projection; fall back to the default.
float SaneFov(float fov) { return fov > 0.01f && fov < 179.0f ? fov : 60.0f; }
} // namespace

void Camera::Awake() {
    if (!Engine::Current().mainCamera()) Engine::Current().SetMainCamera(this);
}

void Camera::OnDestroy() {
    if (Engine::HasCurrent() && Engine::Current().mainCamera() == this) Engine::Current().SetMainCamera(nullptr);
}

Mat4 Camera::ViewMatrix() const {
    // The inverse of the camera's pose; scale is ignored so it cannot skew the view.
    const Mat4 pose = glm::translate(Mat4{1.0f}, transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix() const {
    const float n = nearClip > 0.0f ? nearClip : 0.1f;
    const float f = farClip > n ? farClip : n + 1.0f;
    return glm::perspectiveLH_NO(glm::radians(SaneFov(fieldOfView)), aspect(), n, f);
}

Vec2 Camera::HalfExtentAtUnitDepth() const {
    const float h = std::tan(glm::radians(SaneFov(fieldOfView)) * 0.5f);
    return {h * aspect(), h};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 c = Vec3{ViewMatrix() * Vec4{world, 1.0f}};
    const Vec2 half = HalfExtentAtUnitDepth();
    // On the camera plane itself there is no screen point; keep the numbers finite.
    const float depth = std::abs(c.z) > 1e-7f ? c.z : 1e-7f;
    const float nx = c.x / (depth * half.x);
    const float ny = c.y / (depth * half.y);
    return {(nx + 1.0f) * 0.5f * static_cast<float>(pixelWidth), (ny + 1.0f) * 0.5f * static_cast<float>(pixelHeight),
            c.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 half = HalfExtentAtUnitDepth();
    const float nx = screen.x / static_cast<float>(pixelWidth) * 2.0f - 1.0f;
    const float ny = screen.y / static_cast<float>(pixelHeight) * 2.0f - 1.0f;
    const Vec3 local{nx * half.x * screen.z, ny * half.y * screen.z, screen.z};
    return transform().position() + transform().rotation() * local;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    const Vec3 nearPoint = ScreenToWorldPoint({screen, nearClip});
    const Vec3 farther = ScreenToWorldPoint({screen, 1.0f + nearClip});
    Ray ray;
    ray.origin = nearPoint;
    ray.direction = glm::normalize(farther - nearPoint);
    return ray;
}

} // namespace vt
