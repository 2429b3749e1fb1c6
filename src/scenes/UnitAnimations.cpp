#include "scenes/UnitAnimations.h"

namespace UnitAnimations {
namespace {

// Tracks find their targets by these names, so they must match the children that the unit builder
// creates. Renaming one side alone leaves the tracks without a target.
constexpr const char* kModel = "Model";
constexpr const char* kWeapon = "currentWeapon";

// Leaves scale out because the idle clip, which uses this, animates scale itself.
void ModelAtRest(vt::AnimationClip& clip, double t) {
    clip.AddPositionKey(kModel, t, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, t, vt::Vec3{0.0f});
}

void WeaponAtRest(vt::AnimationClip& clip, const WeaponPose& pose, double t) {
    clip.AddPositionKey(kWeapon, t, pose.rest);
}

} // namespace

float StrikeCentreZ(const WeaponPose& pose) { return pose.strikeFrontZ - pose.halfDepth; }

WeaponPose MeleePose(vt::Vec3 rest, float halfDepth, float scale, float reachWorld) {
    WeaponPose p;
    p.rest = rest;
    p.halfDepth = halfDepth;
    // The front reaches exactly `reach` in front of the unit: a target that close or
    // closer has its body there, one farther away is not in reach anyway.
    p.strikeFrontZ = reachWorld / (scale > 0.0f ? scale : 1.0f);
    return p;
}

// The first and last scale keys are equal, so the loop has no jump at its seam.
vt::AnimationClip IdleClip(const WeaponPose& pose) {
    vt::AnimationClip clip("Idle", 1.0, true);
    ModelAtRest(clip, 0.0);
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    clip.AddScaleKey(kModel, 0.5, vt::Vec3{1.0f, 1.03f, 1.0f}); // breathing
    clip.AddScaleKey(kModel, 1.0, vt::Vec3{1.0f});
    WeaponAtRest(clip, pose, 0.0);
    return clip;
}

// One hop of 0.06 per 0.4 second loop. The lean has a single key, so it stays at 8 degrees
// throughout.
vt::AnimationClip RunClip(const WeaponPose& pose) {
    vt::AnimationClip clip("Run", 0.4, true);
    clip.AddPositionKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddPositionKey(kModel, 0.2, vt::Vec3{0.0f, 0.06f, 0.0f});
    clip.AddPositionKey(kModel, 0.4, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.0, vt::Vec3{8.0f, 0.0f, 0.0f}); // leaning into the run
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    WeaponAtRest(clip, pose, 0.0);
    return clip;
}

vt::AnimationClip AttackClip(const WeaponPose& pose) {
    vt::AnimationClip clip("Attack", kSwingSeconds, true);
    const vt::Vec3 back = pose.rest + vt::Vec3{0.0f, 0.05f, -0.05f};
    // Only z changes for the thrust; x and y stay at rest height. StrikeCentreZ steps back by half
    // the weapon's depth, so a front at 1.0 with a half depth of 0.15 puts the centre at 0.85.
    vt::Vec3 strike = pose.rest;
    strike.z = StrikeCentreZ(pose);
    // Wind up, thrust, hold in contact for a few physics steps, pull back out of the
    // target's body so that the next thrust begins a new contact.
    clip.AddPositionKey(kWeapon, 0.0, pose.rest);
    clip.AddPositionKey(kWeapon, 0.2, back);
    clip.AddPositionKey(kWeapon, 0.35, strike);
    clip.AddPositionKey(kWeapon, 0.5, strike);
    clip.AddPositionKey(kWeapon, 0.68, pose.rest);
    // Holds the weapon at rest from 0.68 to the end, so the loop restarts from the pose it ended
    // in and there is a pause without contact between thrusts.
    clip.AddPositionKey(kWeapon, kSwingSeconds, pose.rest);
    clip.AddPositionKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.2, vt::Vec3{-6.0f, 0.0f, 0.0f});
    clip.AddEulerKey(kModel, 0.35, vt::Vec3{10.0f, 0.0f, 0.0f});
    clip.AddEulerKey(kModel, 0.68, vt::Vec3{0.0f});
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    return clip;
}

// The two variants share length and events and differ only in how the model moves. The spell's
// rise peaks at 0.25, just before the release at 0.3, while the archer's backward tilt peaks
// exactly at the release. Changing kReleaseSeconds moves the event and the tilt but not the rise.
vt::AnimationClip ShootClip(const WeaponPose& pose, bool magic) {
    vt::AnimationClip clip(magic ? "Cast" : "Shoot", kShootSeconds, false);
    clip.AddEvent(kReleaseSeconds, "ArcherShooter");
    clip.AddEvent(kShootSeconds, "ArcherIdle");
    clip.AddPositionKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    if (magic) {
        // Arms up, then the spell leaves.
        clip.AddPositionKey(kModel, 0.25, vt::Vec3{0.0f, 0.08f, 0.0f});
        clip.AddPositionKey(kModel, kShootSeconds, vt::Vec3{0.0f});
        clip.AddEulerKey(kModel, 0.0, vt::Vec3{0.0f});
    } else {
        // Draw back, release, settle.
        clip.AddEulerKey(kModel, 0.0, vt::Vec3{0.0f});
        clip.AddEulerKey(kModel, kReleaseSeconds, vt::Vec3{-8.0f, 0.0f, 0.0f});
        clip.AddEulerKey(kModel, kShootSeconds, vt::Vec3{0.0f});
    }
    WeaponAtRest(clip, pose, 0.0);
    return clip;
}

// The fall ends at 0.5 and nothing is keyed after it, so the last 0.1 seconds hold the lying pose.
vt::AnimationClip DieClip(const WeaponPose& pose) {
    vt::AnimationClip clip("Die", 0.6, false);
    clip.AddPositionKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.5, vt::Vec3{-90.0f, 0.0f, 0.0f}); // on its back, and it stays there
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    WeaponAtRest(clip, pose, 0.0);
    return clip;
}

// Starts and ends on the ground, so the repeated hops join without a jump.
vt::AnimationClip WinClip(const WeaponPose& pose) {
    vt::AnimationClip clip("Win", 0.5, true);
    clip.AddPositionKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddPositionKey(kModel, 0.25, vt::Vec3{0.0f, 0.3f, 0.0f});
    clip.AddPositionKey(kModel, 0.5, vt::Vec3{0.0f});
    clip.AddEulerKey(kModel, 0.0, vt::Vec3{0.0f});
    clip.AddScaleKey(kModel, 0.0, vt::Vec3{1.0f});
    WeaponAtRest(clip, pose, 0.0);
    return clip;
}

void Setup(vt::Animator& animator, const WeaponPose& pose) {
    animator.AddState("Idle", IdleClip(pose));
    animator.AddState("Run", RunClip(pose));
    animator.AddState("Attack", pose.strikeFrontZ > 0.0f ? AttackClip(pose) : IdleClip(pose));
    animator.AddState("Shoot", ShootClip(pose, false));
    animator.AddState("Cast", ShootClip(pose, true));
    animator.AddState("Die", DieClip(pose));
    animator.AddState("Win", WinClip(pose));
    animator.SetDefaultState("Idle");
    // A shot is signalled for one frame; its clip plays through all the same.
    animator.AddBoolState("isArcher", "Shoot", /*playThrough=*/true);
    animator.AddBoolState("isPhepATK", "Cast", /*playThrough=*/true);
    animator.AddBoolState("isAttack", "Attack");
    animator.AddBoolState("isRun", "Run");
    animator.AddTriggerTransition("TriggerDie", "Die", {}, /*final=*/true);
    animator.AddTriggerTransition("TriggerWin", "Win");
    // Only drawing reads the looks, and nothing else moves them; every state keys all of
    // their channels, so none is written more than once a picture.
    animator.ForPictureOnly(kModel);
}

} // namespace UnitAnimations
