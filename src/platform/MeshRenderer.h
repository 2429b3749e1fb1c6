#pragma once
// What a 3D object looks like: a simple shape in a material colour. The window's
// renderer draws every shown MeshRenderer; headless runs ignore them.
#include "platform/Component.h"
#include "platform/Math.h"

#include <deque>
#include <string>

namespace vt {

// A flat colour; cells swap between two of these to light their outline.
struct Material {
    std::string name;
    Vec4 color{1.0f};
};

enum class MeshShape { Box, Sphere, Cylinder, Cone, Capsule, Plane, Diamond };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshShape s, Vec3 sz, Material m) : shape(s), size(sz), material(std::move(m)) {}

    MeshShape shape = MeshShape::Box;
    Vec3 size{1.0f};   // local extents before the object's scale
    Vec3 offset{0.0f}; // local centre
    Material material;
};

// A fading streak behind a moving object (projectiles). It keeps its own recent positions
// every frame, so a picture taken at any moment shows the streak, drawn or not before.
class TrailRenderer : public Component {
public:
    struct Point {
        Vec3 position;
        double time; // engine game time
    };

    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float time = 0.25f; // seconds a point stays on the trail
    float width = 0.05f;

    void Start() override { Record(); }
    void Update() override { Record(); }
    // Oldest first; none older than `time`.
    [[nodiscard]] const std::deque<Point>& points() const { return points_; }

private:
    void Record();
    std::deque<Point> points_;
};

} // namespace vt
