#pragma once
// Unit-sized low-poly meshes for each MeshShape, centred on the origin and filling the
// cube -0.5 .. 0.5 (a MeshRenderer's size stretches them). Triangles wind clockwise seen
// from outside in our left-handed world, so a face's outward normal is
// cross(b - a, c - a).
#include <array>
#include <vector>

#include "platform/Math.h"
#include "platform/MeshRenderer.h"

namespace vt {

struct ShapeTriangle {
    std::array<Vec3, 3> v;
};

class ShapeMeshes {
  public:
    // Built on first use; the same vectors for the life of the program.
    [[nodiscard]] static const std::vector<ShapeTriangle>& Get(MeshShape shape);
};

} // namespace vt
