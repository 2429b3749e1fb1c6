#pragma once
// Perspective camera over the 540 x 960 canvas. It looks along its transform's forward
// (+Z) with its up (+Y) at the top of the screen and its right (+X) to the right, the
// left-handed view our world uses. Screen points are canvas pixels, origin bottom left.
//
// Awake makes it the engine's main camera when there is none; OnDestroy gives that up.
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Math.h"

namespace vt {

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 100.0f;

    static constexpr int pixelWidth = static_cast<int>(Engine::kCanvasWidth);
    static constexpr int pixelHeight = static_cast<int>(Engine::kCanvasHeight);
    [[nodiscard]] static constexpr float aspect() { return Engine::kCanvasWidth / Engine::kCanvasHeight; }

    void Awake() override;
    void OnDestroy() override;

    // World to camera space: x right, y up, z along forward.
    [[nodiscard]] Mat4 ViewMatrix() const;
    // Camera space to clip space; depth from nearClip..farClip maps to -1..1.
    [[nodiscard]] Mat4 ProjectionMatrix() const;

    // x, y in screen pixels; z = distance in front of the camera along its forward
    // (negative behind it).
    [[nodiscard]] Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The world point under screen x, y at distance z along forward.
    [[nodiscard]] Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // From the near plane through the screen point.
    [[nodiscard]] Ray ScreenPointToRay(Vec2 screen) const;

    [[nodiscard]] static Camera* main() { return Engine::Current().mainCamera(); }

private:
    // Half the view's height and width at distance 1 in front of the camera.
    [[nodiscard]] Vec2 HalfExtentAtUnitDepth() const;
};

} // namespace vt
