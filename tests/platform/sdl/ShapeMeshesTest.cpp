// The renderer culls faces turned away from the camera, so every triangle of every shape
// must wind the same way: outwards. Its corners are shared, so every edge of a closed
// shape is walked once each way.
#include "platform/sdl/ShapeMeshes.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

using vt::MeshDetail;
using vt::MeshShape;

TEST(ShapeMeshes, EveryShapeAtEveryDetailIsClosedWithinTheUnitCubeAndFacesOutwards) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Cylinder, MeshShape::Cone, MeshShape::Capsule,
                            MeshShape::Plane, MeshShape::Diamond}) {
        for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny}) {
            SCOPED_TRACE(testing::Message() << "shape " << int(shape) << " detail " << int(detail));
            const vt::ShapeMesh& mesh = vt::ShapeMeshes::Get(shape, detail);
            ASSERT_FALSE(mesh.faces.empty());
            vt::Vec3 lo{1e9f}, hi{-1e9f};
            for (const vt::Vec3& v : mesh.vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            std::map<std::pair<int, int>, int> edges; // directed edge -> times walked
            for (const auto& f : mesh.faces) {
                for (int k = 0; k < 3; ++k) {
                    ASSERT_LT(f[k], mesh.vertices.size());
                    ++edges[{f[k], f[(k + 1) % 3]}];
                }
                const vt::Vec3 a = mesh.vertices[f[0]], b = mesh.vertices[f[1]], c = mesh.vertices[f[2]];
                const vt::Vec3 n = glm::cross(b - a, c - a);
                ASSERT_GT(glm::length(n), 1e-7f) << "degenerate triangle";
                if (shape == MeshShape::Plane) continue; // two-sided: one face up, one down
                const vt::Vec3 centre = (a + b + c) / 3.0f;
                EXPECT_GT(glm::dot(n, centre), 0.0f)
                    << "inward face at " << centre.x << "," << centre.y << "," << centre.z;
            }
            for (const auto& [e, count] : edges) {
                // The plane's two sides share their corners and so their inner edges.
                if (shape != MeshShape::Plane) {
                    EXPECT_EQ(count, 1) << "edge " << e.first << "-" << e.second << " walked " << count
                                        << " times one way";
                }
                EXPECT_EQ(edges.count({e.second, e.first}), 1u)
                    << "edge " << e.first << "-" << e.second << " has no twin: a hole";
            }
            EXPECT_GE(lo.x, -0.5f - 1e-5f);
            EXPECT_LE(hi.x, 0.5f + 1e-5f);
            EXPECT_GE(lo.y, -0.5f - 1e-5f);
            EXPECT_LE(hi.y, 0.5f + 1e-5f);
            // Round shapes reach their full extent along the axes, so `size` is the diameter.
            EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
            if (shape != MeshShape::Plane) {
                EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f);
            }
        }
    }
}

TEST(ShapeMeshes, SmallerOnScreenTakesFewerFacetsAndBoxesHaveOne) {
    EXPECT_EQ(vt::ShapeMeshes::DetailFor(300.0f), MeshDetail::Full);
    EXPECT_EQ(vt::ShapeMeshes::DetailFor(30.0f), MeshDetail::Coarse);
    EXPECT_EQ(vt::ShapeMeshes::DetailFor(5.0f), MeshDetail::Tiny);
    const auto faces = [](MeshShape s, MeshDetail d) { return vt::ShapeMeshes::Get(s, d).faces.size(); };
    EXPECT_GT(faces(MeshShape::Sphere, MeshDetail::Full), faces(MeshShape::Sphere, MeshDetail::Coarse));
    EXPECT_GT(faces(MeshShape::Sphere, MeshDetail::Coarse), faces(MeshShape::Sphere, MeshDetail::Tiny));
    EXPECT_EQ(faces(MeshShape::Box, MeshDetail::Full), faces(MeshShape::Box, MeshDetail::Tiny));
    // A box is 8 corners shared by 12 triangles.
    EXPECT_EQ(vt::ShapeMeshes::Get(MeshShape::Box).vertices.size(), 8u);
    EXPECT_EQ(faces(MeshShape::Box, MeshDetail::Full), 12u);
}

} // namespace
