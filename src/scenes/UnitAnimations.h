#pragma once
// The animator every unit carries: its states, clips and rules.
//
// States: default "Idle"; bool "isRun" -> "Run"; bool "isAttack" -> "Attack" (the melee
// swing, looping); bool "isArcher" -> "Shoot" and bool "isPhepATK" -> "Cast" (one pass,
// events "ArcherShooter" at the release and "ArcherIdle" at the end; after the pass the
// rules choose again, so a magic unit leaves "Cast" although ArcherIdle clears only
// "isArcher"); trigger "TriggerDie" -> "Die" (falls over and stays down, final); trigger
// "TriggerWin" -> "Win" (hops).
//
// Tracks address the children "Model" (the looks) and "currentWeapon" (the striking volume or
// the muzzle) by name. Every state but the swing keys the weapon at rest, so a swing cut
// short by a step forward never leaves the volume reaching out.
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/Math.h"

namespace UnitAnimations {

inline constexpr double kSwingSeconds = 0.8;
inline constexpr double kShootSeconds = 0.6;
inline constexpr double kReleaseSeconds = 0.3;

// How a unit's weapon moves. Positions are local to the unit root (before its scale).
struct WeaponPose {
    vt::Vec3 rest{0.0f};
    // Local z the weapon's front reaches at the height of the swing; 0: the unit does
    // not swing (ranged units, coin boxes).
    float strikeFrontZ = 0.0f;
    float halfDepth = 0.0f; // the weapon volume's half extent along z
};

// The local z of the weapon's centre at the height of a swing that must reach
// `reachWorld` in front of a unit of uniform scale `scale`.
[[nodiscard]] float StrikeCentreZ(const WeaponPose& pose);
[[nodiscard]] WeaponPose MeleePose(vt::Vec3 rest, float halfDepth, float scale, float reachWorld);

[[nodiscard]] vt::AnimationClip IdleClip(const WeaponPose& pose);
[[nodiscard]] vt::AnimationClip RunClip(const WeaponPose& pose);
[[nodiscard]] vt::AnimationClip AttackClip(const WeaponPose& pose);
[[nodiscard]] vt::AnimationClip ShootClip(const WeaponPose& pose, bool magic);
[[nodiscard]] vt::AnimationClip DieClip(const WeaponPose& pose);
[[nodiscard]] vt::AnimationClip WinClip(const WeaponPose& pose);

// Adds every state and rule to `animator`.
void Setup(vt::Animator& animator, const WeaponPose& pose);

} // namespace UnitAnimations
