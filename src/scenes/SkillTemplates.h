#pragma once
// The templates of the two skill units and what they fire: the robot gunner (two hands
// with muzzles and flashes, RobotControl) and its bullet (BulletRobot, a trigger volume on
// a kinematic body), the airplane (a release point under its belly, MayBayControl) and its
// bomb (BulletMayBay, a trigger volume on a body that falls under gravity), and the two
// entry effects.
#include "platform/Math.h"
#include "platform/Template.h"

class SkillTemplates {
public:
    // The bullet homes on the point 1.2 above its target's position, which lies above the
    // bodies of small units (up to about 0.44 above a level-0 coin box's): its volume
    // reaches down into every target's body from there, with room for the 0.1 it may
    // overshoot in a frame, yet stays clear of the neighbouring spawn points 1 apart.
    static constexpr float kBulletReach = 0.6f;
    // A bomb's blast: the volume that meets units as it falls past them.
    static constexpr float kBombRadius = 0.3f;
    // Where the bombs leave the airplane, below its belly.
    static constexpr vt::Vec3 kReleasePoint{0.0f, -0.3f, 0.0f};

    static vt::Template Robot();
    static vt::Template BulletRobot();
    static vt::Template MayBay();
    static vt::Template BulletMayBay();
    static vt::Template EffectXuatHienRobot();
    static vt::Template EffectXuatHienMayBay();
};
