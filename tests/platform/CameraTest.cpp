/*
 * Checks the camera's mapping between world points and a screen of 540 by 960 pixels whose origin
 * is at the bottom left. A screen point carries the distance along the camera's forward direction
 * as its z, which is what lets the conversion run both ways. Most tests convert a point and then
 * compare it with the reverse conversion, a ray or the matrices, so the separate ways of computing
 * a position have to agree.
 */
#include "platform/Camera.h"

#include "support/EngineFixture.h"

#include <cmath>

namespace {

using vt::Vec2;
using vt::Vec3;

class CameraView : public EngineFixture {
protected:
    // Behind and above the board, looking down at it, as the battle view does.
    CameraView() {
        auto& o = engine.CreateObject("Main Camera");
        o.transform().SetLocalPosition({1, 12, -9});
        o.transform().LookAt({0, 0, 3});
        cam = &o.AddComponent<vt::Camera>();
    }
    vt::Camera* cam = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraView, ScreenAndWorldRoundTripAtSeveralDepths) {
    const Vec3 screens[] = {{270, 480, 1}, {0, 0, 0.5f}, {540, 960, 12}, {100, 800, 30}, {480, 60, 95}};
    for (const Vec3& s : screens) {
        const Vec3 w = cam->ScreenToWorldPoint(s);
        // The tolerance grows with depth: 0.01 at depth 1 or less, 0.95 at depth 95.
        ExpectNear(cam->WorldToScreenPoint(w), s, 1e-2f * std::max(1.0f, s.z), "screen -> world -> screen");
        EXPECT_NEAR(glm::dot(w - cam->transform().position(), cam->transform().forward()), s.z, 1e-3f * s.z)
            << "depth is the distance along forward";
    }
    const Vec3 worlds[] = {{0, 0, 0}, {2, 0, 4}, {-3, 1, 8}};
    for (const Vec3& w : worlds)
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w, 1e-3f, "world round trip");
}

TEST_F(CameraView, ScreenCentreRayRunsAlongForward) {
    // Half of 540 by 960. The ray starts on the near plane and not at the camera, so anything
    // nearer than that is not on it.
    const vt::Ray ray = cam->ScreenPointToRay({270, 480});
    ExpectNear(ray.direction, cam->transform().forward(), 1e-5f, "direction");
    ExpectNear(ray.origin, cam->transform().position() + cam->transform().forward() * cam->nearClip, 1e-4f,
               "origin on the near plane");
}

TEST_F(CameraView, RightAndUpOfTheCameraShowRightAndAboveCentre) {
    const vt::Transform& t = cam->transform();
    const Vec3 ahead = t.position() + t.forward() * 5.0f;
    const Vec3 right = cam->WorldToScreenPoint(ahead + t.right());
    const Vec3 up = cam->WorldToScreenPoint(ahead + t.up());
    // The extra pixel makes sure the point has really moved and is not off centre by rounding.
    EXPECT_GT(right.x, 270.0f + 1.0f);
    EXPECT_NEAR(right.y, 480.0f, 1e-2f);
    EXPECT_GT(up.y, 480.0f + 1.0f);
    EXPECT_NEAR(up.x, 270.0f, 1e-2f);
    EXPECT_NEAR(right.z, 5.0f, 1e-4f);

    // Unturned at the origin: world +X is to the right of a camera looking down +Z.
    t.gameObject().transform().SetLocalPosition({0, 0, 0});
    t.gameObject().transform().SetLocalRotation(vt::kIdentityRotation);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 5}).x, 270.0f);
    EXPECT_LT(cam->WorldToScreenPoint({0, -1, 5}).y, 480.0f);
    // The field of view is vertical: the frustum's top edge is the screen's top row.
    const float top = 10.0f * std::tan(glm::radians(30.0f));
    // Half of a 60 degree field of view is 30 degrees, which at depth 10 reaches 5.77 up: the top
    // row, 960. Sideways the reach shrinks by 540/960 to 3.25, the right edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 960.0f, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({top * 540.0f / 960.0f, 0, 10}).x, 540.0f, 1e-2f);
}

TEST_F(CameraView, RayThroughAProjectedPointHitsIt) {
    const Vec3 points[] = {{0, 0, 0}, {2.5f, 0.7f, 4}, {-2, 0, -1}, {0.3f, 3, 10}};
    for (const Vec3& p : points) {
        const Vec3 s = cam->WorldToScreenPoint(p);
        const vt::Ray ray = cam->ScreenPointToRay({s.x, s.y});
        // Going along the ray by the distance from its own origin reaches the point only if the
        // direction has unit length, so this checks that as well.
        ExpectNear(ray.GetPoint(vt::Distance(ray.origin, p)), p, 1e-3f, "ray point");
    }
}

TEST_F(CameraView, MatricesAgreeWithTheScreenMapping) {
    const Vec3 p{1.5f, 0.5f, 2};
    const glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4{p, 1};
    const Vec3 ndc = Vec3{clip} / clip.w;
    const Vec3 s = cam->WorldToScreenPoint(p);
    // Clip space runs from -1 to 1, so adding one and multiplying by half the screen size gives
    // pixels; w carries the depth.
    EXPECT_NEAR((ndc.x + 1) * 270.0f, s.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1) * 480.0f, s.y, 1e-2f);
    EXPECT_NEAR(clip.w, s.z, 1e-4f);
    // Depth runs from the near plane (-1) to the far plane (+1).
    auto depthAt = [&](float d) {
        // The view matrix is left out because the point is already in camera space, where +Z is
        // ahead.
        const glm::vec4 c = cam->ProjectionMatrix() * glm::vec4{0, 0, d, 1};
        return c.z / c.w;
    };
    EXPECT_NEAR(depthAt(cam->nearClip), -1.0f, 1e-4f);
    EXPECT_NEAR(depthAt(cam->farClip), 1.0f, 1e-3f);
}

TEST_F(CameraView, FirstCameraIsMainUntilDestroyed) {
    EXPECT_EQ(vt::Camera::main(), cam);
    auto& second = engine.CreateObject("Second Camera").AddComponent<vt::Camera>();
    EXPECT_EQ(vt::Camera::main(), cam) << "a later camera does not take over";
    vt::Destroy(cam->gameObject());
    Frames(1);
    // The second camera is still alive, yet it is not promoted: only a camera created while there
    // is no main one takes the place, as the third does.
    EXPECT_EQ(vt::Camera::main(), nullptr);
    vt::Destroy(second.gameObject());
    Frames(1);
    auto& third = engine.CreateObject("Third Camera").AddComponent<vt::Camera>();
    EXPECT_EQ(vt::Camera::main(), &third);
}

TEST_F(CameraView, BadFieldOfViewStaysFinite) {
    // The tangent of half a zero angle is zero, and dividing by it would give infinity.
    cam->fieldOfView = 0.0f;
    const Vec3 s = cam->WorldToScreenPoint({0, 0, 3});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    cam->fieldOfView = 60.0f;
    // Its depth along forward is zero, so a plain perspective divide would fail. Only finite
    // numbers are required here, not a particular position.
    const Vec3 onPlane = cam->WorldToScreenPoint(cam->transform().position() + cam->transform().right());
    EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y)) << "a point beside the camera itself";
}

} // namespace
