// The renderer culls faces turned away from the camera, so every triangle of every shape
// must wind the same way: outwards.
#include <gtest/gtest.h>

#include "platform/sdl/ShapeMeshes.h"

namespace {

TEST(ShapeMeshes, EveryShapeIsClosedWithinTheUnitCubeAndFacesOutwards) {
    using vt::MeshShape;
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Capsule,
                            MeshShape::Plane, MeshShape::Diamond}) {
        const auto& mesh = vt::ShapeMeshes::Get(shape);
        ASSERT_FALSE(mesh.empty()) << int(shape);
        vt::Vec3 lo{1e9f}, hi{-1e9f};
        for (const auto& t : mesh) {
            for (const vt::Vec3& v : t.v) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            const vt::Vec3 n = glm::cross(t.v[1] - t.v[0], t.v[2] - t.v[0]);
            const vt::Vec3 centre = (t.v[0] + t.v[1] + t.v[2]) / 3.0f;
            ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle in shape " << int(shape);
            if (shape == MeshShape::Plane) continue; // two-sided: one face up, one down
            EXPECT_GT(glm::dot(n, centre), 0.0f) << "inward face in shape " << int(shape) << " at " << centre.x << ","
                                                 << centre.y << "," << centre.z;
        }
        EXPECT_GE(lo.x, -0.5f - 1e-5f);
        EXPECT_LE(hi.x, 0.5f + 1e-5f);
        EXPECT_GE(lo.y, -0.5f - 1e-5f);
        EXPECT_LE(hi.y, 0.5f + 1e-5f);
        // Round shapes reach their full extent along the axes, so `size` is the diameter.
        EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f) << int(shape);
        if (shape != MeshShape::Plane) {
            EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f) << int(shape);
        }
    }
}

} // namespace
