#pragma once
// What a 3D object looks like: a simple shape in a material colour. The window's
// renderer draws every shown MeshRenderer; headless runs ignore them.
#include "platform/Component.h"
#include "platform/Math.h"

#include <cstddef>
#include <string>
#include <vector>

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
    // The recent points, oldest first, in a ring that keeps its room, so a trail in
    // flight allocates nothing once it has grown to its length.
    class Points {
    public:
        [[nodiscard]] std::size_t size() const { return size_; }
        [[nodiscard]] bool empty() const { return size_ == 0; }
        [[nodiscard]] const Point& operator[](std::size_t i) const { return ring_[(head_ + i) & Wrap()]; }
        [[nodiscard]] const Point& front() const { return (*this)[0]; }
        [[nodiscard]] const Point& back() const { return (*this)[size_ - 1]; }
        void push_back(const Point& p) {
            if (size_ == room_) Grow();
            ring_[(head_ + size_) & Wrap()] = p;
            ++size_;
        }
        // Drops the oldest while it is more than `keep` before `now`.
        void DropOlderThan(double now, double keep) {
            std::size_t head = head_;
            std::size_t size = size_;
            while (size > 0 && now - ring_[head].time > keep) {
                head = (head + 1) & Wrap();
                --size;
            }
            head_ = head;
            size_ = size;
        }

    private:
        // The ring's size is a power of two, so wrapping an index is a mask, not a division.
        [[nodiscard]] std::size_t Wrap() const { return room_ - 1; }
        // Full: unrolls into a ring twice as large, oldest first.
        void Grow();
        std::vector<Point> ring_;
        std::size_t room_ = 0; // ring_.size(), kept apart: a Point's size is no power of two
        std::size_t head_ = 0;
        std::size_t size_ = 0;
    };

    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float time = 0.25f; // seconds a point stays on the trail
    float width = 0.05f;

    void Start() override { Record(); }
    void Update() override { Record(); }
    // Oldest first; none older than `time`.
    [[nodiscard]] const Points& points() const { return points_; }

private:
    void Record();
    Points points_;
};

} // namespace vt
