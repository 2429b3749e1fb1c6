// Temporary until the subsystems land.
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/PhysicsWorld.h"
#include "platform/UiSystem.h"
namespace vt {
struct PhysicsWorld::State {};
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Register(Collider&) {}
void PhysicsWorld::Step() {}
std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray&, float) const { return std::nullopt; }
struct UiSystem::State {};
UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;
void UiSystem::ProcessPointer(Input&) {}
void UiSystem::StepTriggers2D() {}
// Hands itself to the current engine, so one must exist before this runs.
void Animator::Awake() { Engine::Current().RegisterAnimator(*this); }
void Animator::Advance(float) {}
// The first camera to wake while no main camera is set takes the role; one that wakes later leaves
// the current main camera in place.
void Camera::Awake() { if (!Engine::Current().mainCamera()) Engine::Current().SetMainCamera(this); }
}
