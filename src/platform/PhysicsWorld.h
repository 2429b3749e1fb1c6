#pragma once
// Contacts between colliders, found once per fixed step. (Filled in by the physics work.)
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace vt {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    void Register(Collider& c);
    // One fixed step: find contacts and report them.
    void Step();
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace vt
