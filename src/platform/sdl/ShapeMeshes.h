#pragma once
// Unit-sized low-poly meshes for each MeshShape, centred on the origin and filling the
// cube -0.5 .. 0.5 (a MeshRenderer's size stretches them). Triangles wind clockwise seen
// from outside in our left-handed world, so a face's outward normal is
// cross(b - a, c - a).
//
// Each shape is one shared mesh of indexed corners, so a renderer transforms a corner once
// however many faces meet there. Round shapes come in three details: a head a few pixels
// across reads the same with fewer facets.
#include "platform/Math.h"
#include "platform/MeshRenderer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vt {

struct ShapeMesh {
    std::vector<Vec3> vertices;
    std::vector<std::array<std::uint16_t, 3>> faces; // indices into vertices
};

enum class MeshDetail { Full, Coarse, Tiny };

class ShapeMeshes {
public:
    // Built on first use; the same meshes for the life of the program. Boxes, planes and
    // diamonds have one detail.
    [[nodiscard]] static const ShapeMesh& Get(MeshShape shape, MeshDetail detail = MeshDetail::Full);
    // The detail for a shape drawn this many target pixels across.
    [[nodiscard]] static MeshDetail DetailFor(float pixelsAcross);
};

} // namespace vt
