#pragma once
// Base of the 3D collision shapes. A collider takes part in contacts while it is enabled
// and its object is shown; it registers with the engine's PhysicsWorld when it awakes.
//
// Contacts are reported to Receiver(): the nearest object, itself or an ancestor, that
// has a Rigidbody, else the collider's own object. So a unit's child volumes speak
// through the unit root that carries the body.
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vt {

class Rigidbody;

// A collider's shape in world space, as the overlap and ray tests read it.
struct ColliderShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    glm::mat3 axes{1.0f};   // box: world directions of its local x, y, z (unit length)
    Vec3 halfExtents{0.0f}; // box only
    float radius = 0.0f;    // sphere radius; for a box, its bounding-sphere radius
};

class Collider : public Component {
public:
    static constexpr std::size_t kShapeFields = 6;
    using ShapeFields = std::array<float, kShapeFields>;

    bool isTrigger = false;
    Vec3 center{0.0f}; // in the object's local space

    ~Collider() override;
    void Awake() override;

    // The nearest Rigidbody on this object or an ancestor, or nullptr.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    // The object whose components hear this collider's contacts.
    [[nodiscard]] GameObject& Receiver() const;
    // Kept until the object, an ancestor or the shape's fields change (see Cached).
    [[nodiscard]] virtual ColliderShape WorldShape() const = 0;
    // The shape's own public numbers (its center, then its size or radius; zeros after):
    // with the transforms up the chain they are all WorldShape() reads.
    [[nodiscard]] virtual ShapeFields Fields() const = 0;
    // Fields() after the center, where they live (empty: only Fields() tells), so that the
    // physics step can compare them without a call.
    [[nodiscard]] virtual std::span<const float> ExtraFields() const { return {}; }
    // Registration order with the physics world (0: not registered yet).
    [[nodiscard]] std::uint64_t serial() const { return serial_; }

protected:
    // WorldShape() worked out afresh: the physics step, which knows when its own copy went
    // stale, asks for this and leaves the cache to WorldShape()'s other callers.
    [[nodiscard]] virtual ColliderShape FreshShape() const = 0;

    // The world shape is worked out again only when the object or an ancestor has changed
    // its local numbers or its place in the hierarchy, or the shape's own fields (`fields`,
    // compared bit for bit) have changed; the result is the same either way.
    template <class Make> const ColliderShape& Cached(const ShapeFields& fields, Make make) const {
        constexpr std::size_t N = kShapeFields;
        bool same = shapeHierarchy_ == gHierarchyGeneration;
        const std::uint64_t pose = transform().ChainStamp();
        same = same && shapePose_ == pose;
        for (std::size_t i = 0; i < N; ++i)
            same = same && shapeFields_[i] == std::bit_cast<std::uint32_t>(fields[i]);
        if (!same) {
            shape_ = make();
            shapeHierarchy_ = gHierarchyGeneration;
            shapePose_ = pose;
            for (std::size_t i = 0; i < N; ++i)
                shapeFields_[i] = std::bit_cast<std::uint32_t>(fields[i]);
        }
        return shape_;
    }

private:
    friend class PhysicsWorld;
    void RefreshLinks() const;

    std::uint64_t serial_ = 0;
    // attachedRigidbody() and Receiver(), as of the object's linksStamp() == linksAt_.
    mutable std::uint64_t linksAt_ = ~std::uint64_t{0};
    mutable Rigidbody* body_ = nullptr;
    mutable GameObject* receiver_ = nullptr;
    mutable ColliderShape shape_;
    mutable std::uint64_t shapeHierarchy_ = ~std::uint64_t{0};
    mutable std::uint64_t shapePose_ = 0;
    mutable std::array<std::uint32_t, kShapeFields> shapeFields_{};
    // For each contact hook, Receiver()'s components not yet seen to leave it empty, in
    // their order, as of the object's linksStamp() == hearersAt_ (PhysicsWorld keeps them).
    static constexpr std::size_t kHooks = 5;
    std::array<std::vector<Component*>, kHooks> hearers_;
    std::array<std::uint64_t, kHooks> hearersAt_{~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0},
                                                 ~std::uint64_t{0}, ~std::uint64_t{0}};
};

} // namespace vt
