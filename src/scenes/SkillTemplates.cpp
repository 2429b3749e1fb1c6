/*
 * Describes the robot, the airplane, their projectiles and their entry effects as templates, each
 * a name plus a function that furnishes an empty root object. A unit's function first makes the
 * template of its projectile, captures it, and hands it to the control component on the root. The
 * same component receives references to the child objects it works with, such as hands, flashes or
 * a release point. Pictures are assembled from coloured primitive meshes, while bodies and trigger
 * volumes sit on the roots of the projectiles.
 */
#include "scenes/SkillTemplates.h"

#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "scenes/Palette.h"
#include "units/BulletMayBay.h"
#include "units/BulletRobot.h"
#include "units/MayBayControl.h"
#include "units/RobotControl.h"

#include <string>

namespace {

using vt::GameObject;
using vt::MeshShape;
using vt::Vec3;
using vt::Vec4;

const Vec4 kSteel{0.45f, 0.52f, 0.62f, 1.0f};
const Vec4 kDarkSteel{0.22f, 0.25f, 0.3f, 1.0f};
const Vec4 kVisor{0.3f, 0.95f, 1.0f, 1.0f};
const Vec4 kFlash{1.0f, 0.85f, 0.3f, 0.9f};
const Vec4 kPlane{0.85f, 0.88f, 0.92f, 1.0f};
const Vec4 kPlaneTrim{0.85f, 0.25f, 0.2f, 1.0f};

using palette::Child;
using palette::Mesh;

// One arm of the robot: a gun along local +z ending in a muzzle with its flash.
GameObject& Arm(GameObject& model, const std::string& side, float x, GameObject*& flash) {
    // Everything below hangs from the arm, so x alone tells the left arm from the right and the
    // two stay identical in shape.
    GameObject& arm = Child(model, "Arm" + side, Vec3{x, 0.7f, 0.0f});
    Mesh(arm, MeshShape::Box, Vec3{0.16f, 0.16f, 0.3f}, kSteel, Vec3{0.0f, 0.0f, 0.05f}, "Shoulder");
    Mesh(arm, MeshShape::Box, Vec3{0.1f, 0.1f, 0.36f}, kDarkSteel, Vec3{0.0f, 0.0f, 0.36f}, "Gun");
    // The hand lies at z 0.58, beyond the gun's centre at 0.36, and the flash hangs another 0.08
    // in front of it.
    GameObject& hand = Child(arm, "posHand" + side, Vec3{0.0f, 0.0f, 0.58f});
    GameObject& fx = Child(hand, "EffectShot_" + side, Vec3{0.0f, 0.0f, 0.08f});
    Mesh(fx, MeshShape::Sphere, Vec3{0.26f}, kFlash, Vec3{0.0f}, "Flash");
    Mesh(fx, MeshShape::Diamond, Vec3{0.18f, 0.18f, 0.4f}, Vec4{1.0f, 1.0f, 0.8f, 1.0f}, Vec3{0.0f, 0.0f, 0.1f},
         "Spark");
    // The flash starts hidden, so a new robot does not appear to be firing.
    fx.SetActive(false);
    // The caller needs two objects from one arm: the hand comes back as the result and the flash
    // through this reference parameter.
    flash = &fx;
    return hand;
}

} // namespace

vt::Template SkillTemplates::Robot() {
    // Made once, outside the builder, and captured by value: the builder can run long after this
    // function has returned, and each robot it furnishes gets the same bullet template.
    const vt::Template bullet = BulletRobot();
    return vt::Template("Robot", [bullet](GameObject& root) {
        // It faces the enemy side; it hovers, so the model stands above its position and
        // clears the head of the hero it floats over.
        GameObject& model = Child(root, "Model", Vec3{0.0f, 0.1f, 0.0f});
        Mesh(model, MeshShape::Box, Vec3{0.56f, 0.5f, 0.4f}, kSteel, Vec3{0.0f, 0.65f, 0.0f}, "Torso");
        Mesh(model, MeshShape::Box, Vec3{0.3f, 0.18f, 0.3f}, kDarkSteel, Vec3{0.0f, 0.35f, 0.0f}, "Hips");
        Mesh(model, MeshShape::Box, Vec3{0.32f, 0.22f, 0.28f}, kSteel, Vec3{0.0f, 1.02f, 0.0f}, "Head");
        Mesh(model, MeshShape::Box, Vec3{0.26f, 0.07f, 0.03f}, kVisor, Vec3{0.0f, 1.04f, 0.15f}, "Visor");
        Mesh(model, MeshShape::Cylinder, Vec3{0.03f, 0.18f, 0.03f}, kDarkSteel, Vec3{0.08f, 1.2f, 0.0f}, "Antenna");
        Mesh(model, MeshShape::Sphere, Vec3{0.06f}, kPlaneTrim, Vec3{0.08f, 1.3f, 0.0f}, "Beacon");
        // The jet under it, pointing down, with its flame.
        GameObject& jet = Child(model, "Jet", Vec3{0.0f, 0.18f, 0.0f}, Vec3{180.0f, 0.0f, 0.0f});
        Mesh(jet, MeshShape::Cone, Vec3{0.24f, 0.2f, 0.24f}, kDarkSteel, Vec3{0.0f}, "Nozzle");
        // The jet is turned upside down, so a positive y in its frame points to the ground: the
        // flame's centre lands at 0.18 - 0.22 = -0.04 in the model, below the nozzle.
        Mesh(jet, MeshShape::Cone, Vec3{0.16f, 0.3f, 0.16f}, Vec4{0.4f, 0.8f, 1.0f, 0.6f}, Vec3{0.0f, 0.22f, 0.0f},
             "Flame");

        // The control component goes on the root, while the visible parts sit under Model, whose
        // lift of 0.1 therefore leaves the robot's own position unchanged.
        auto& robot = root.AddComponent<RobotControl>();
        robot.bulletRobot = bullet;
        // Arm sets both pointers, so the two Arm calls must come before the lines that dereference
        // them.
        GameObject* flashLeft = nullptr;
        GameObject* flashRight = nullptr;
        robot.posHandLeft = Arm(model, "Left", -0.38f, flashLeft).ref();
        robot.posHandRight = Arm(model, "Right", 0.38f, flashRight).ref();
        robot.EffectShot_Left = flashLeft->ref();
        robot.EffectShot_Right = flashRight->ref();
    });
}

vt::Template SkillTemplates::BulletRobot() {
    return vt::Template("BulletRobot", [](GameObject& root) {
        auto& rb = root.AddComponent<vt::Rigidbody>();
        // Kinematic and without gravity, the bullet is not pulled down or pushed by forces; its
        // path has to be set by code.
        rb.isKinematic = true;
        rb.useGravity = false;
        // The trigger volume is set by kBulletReach and not by the drawn slug, which is much
        // smaller; resizing the mesh does not change what the bullet can touch.
        root.AddComponent<vt::SphereCollider>(kBulletReach).isTrigger = true;
        Mesh(root, MeshShape::Capsule, Vec3{0.09f, 0.09f, 0.26f}, Vec4{1.0f, 0.8f, 0.2f, 1.0f}, Vec3{0.0f}, "Slug");
        auto& trail = root.AddComponent<vt::TrailRenderer>();
        trail.startColor = Vec4{1.0f, 0.75f, 0.2f, 1.0f};
        trail.width = 0.06f;
        trail.time = 0.15f;
        // The leading :: is required: inside this class the plain name means the static function
        // BulletRobot, not the component type.
        root.AddComponent<::BulletRobot>();
    });
}

vt::Template SkillTemplates::MayBay() {
    // As with the robot, the projectile's template is captured by value and shared by the
    // airplanes built from this one.
    const vt::Template bomb = BulletMayBay();
    return vt::Template("MayBay", [bomb](GameObject& root) {
        // It never turns: built nose along local +z, the template faces it along world -x,
        // the way it comes in over the board.
        root.transform().SetLocalRotation(vt::EulerDegrees(0.0f, -90.0f, 0.0f));
        GameObject& model = Child(root, "Model", Vec3{0.0f});
        Mesh(model, MeshShape::Box, Vec3{0.34f, 0.34f, 1.5f}, kPlane, Vec3{0.0f}, "Fuselage");
        Mesh(model, MeshShape::Box, Vec3{2.2f, 0.06f, 0.5f}, kPlane, Vec3{0.0f, 0.02f, 0.1f}, "Wing");
        Mesh(model, MeshShape::Box, Vec3{2.22f, 0.07f, 0.12f}, kPlaneTrim, Vec3{0.0f, 0.02f, 0.3f}, "WingStripe");
        Mesh(model, MeshShape::Box, Vec3{0.8f, 0.05f, 0.26f}, kPlane, Vec3{0.0f, 0.05f, -0.66f}, "Tailplane");
        Mesh(model, MeshShape::Box, Vec3{0.05f, 0.4f, 0.3f}, kPlaneTrim, Vec3{0.0f, 0.3f, -0.66f}, "Fin");
        Mesh(model, MeshShape::Box, Vec3{0.2f, 0.12f, 0.3f}, Vec4{0.3f, 0.6f, 0.9f, 1.0f}, Vec3{0.0f, 0.2f, 0.3f},
             "Canopy");
        // The cone's axis is y, so a quarter turn about x lays it along +z, the direction of the
        // nose.
        GameObject& nose = Child(model, "Nose", Vec3{0.0f, 0.0f, 0.85f}, Vec3{90.0f, 0.0f, 0.0f});
        Mesh(nose, MeshShape::Cone, Vec3{0.34f, 0.22f, 0.34f}, kPlaneTrim, Vec3{0.0f}, "NoseCone");
        Mesh(model, MeshShape::Box, Vec3{0.9f, 0.08f, 0.03f}, kDarkSteel, Vec3{0.0f, 0.0f, 0.97f}, "Propeller");
        Mesh(model, MeshShape::Box, Vec3{0.14f, 0.1f, 0.3f}, kDarkSteel, Vec3{0.0f, -0.2f, 0.0f}, "BombRack");

        auto& plane = root.AddComponent<MayBayControl>();
        plane.bulletMayBay = bomb;
        // The release point hangs from the root, which is turned only about the vertical axis, so
        // its offset of -0.3 stays straight down in the world as well. That puts it under the bomb
        // rack at -0.2.
        plane.posHand = Child(root, "posHand", kReleasePoint).ref();
    });
}

vt::Template SkillTemplates::BulletMayBay() {
    return vt::Template("BulletMayBay", [](GameObject& root) {
        // Dropped, not thrown: it starts at rest and gravity takes it down.
        auto& rb = root.AddComponent<vt::Rigidbody>();
        rb.isKinematic = false;
        rb.useGravity = true;
        // As a trigger the volume reports the units it meets without being stopped by them, so the
        // bomb can go on falling past them.
        root.AddComponent<vt::SphereCollider>(kBombRadius).isTrigger = true;
        // The picture has its own child object, so the component can be handed the visible part
        // separately from the root that carries the body and the volume.
        GameObject& model = Child(root, "Model", Vec3{0.0f});
        Mesh(model, MeshShape::Capsule, Vec3{0.18f, 0.34f, 0.18f}, kDarkSteel, Vec3{0.0f}, "Shell");
        Mesh(model, MeshShape::Box, Vec3{0.24f, 0.08f, 0.03f}, kPlaneTrim, Vec3{0.0f, 0.18f, 0.0f}, "Fins");
        Mesh(model, MeshShape::Box, Vec3{0.03f, 0.08f, 0.24f}, kPlaneTrim, Vec3{0.0f, 0.18f, 0.0f}, "Fins");
        // The :: again selects the component type over the static function of the same name.
        root.AddComponent<::BulletMayBay>().model = model.ref();
    });
}

// The glow and spark are centred 0.7 up, near the middle of the robot's raised body, while the
// ring lies at its position. The template holds meshes only, with no component to time or animate
// them.
vt::Template SkillTemplates::EffectXuatHienRobot() {
    return vt::Template("EffectXuatHienRobot", [](GameObject& root) {
        Mesh(root, MeshShape::Sphere, Vec3{1.3f}, Vec4{0.4f, 0.9f, 1.0f, 0.35f}, Vec3{0.0f, 0.7f, 0.0f}, "Glow");
        Mesh(root, MeshShape::Cylinder, Vec3{1.4f, 0.04f, 1.4f}, Vec4{0.6f, 1.0f, 1.0f, 0.6f}, Vec3{0.0f}, "Ring");
        Mesh(root, MeshShape::Diamond, Vec3{0.4f}, Vec4{1.0f, 1.0f, 1.0f, 0.8f}, Vec3{0.0f, 0.7f, 0.0f}, "Spark");
    });
}

// The airplane's model is centred on its position, so these puffs are too, unlike the robot's
// raised glow.
vt::Template SkillTemplates::EffectXuatHienMayBay() {
    return vt::Template("EffectXuatHienMayBay", [](GameObject& root) {
        Mesh(root, MeshShape::Sphere, Vec3{1.8f}, Vec4{1.0f, 1.0f, 1.0f, 0.3f}, Vec3{0.0f}, "Puff");
        Mesh(root, MeshShape::Sphere, Vec3{1.0f}, Vec4{0.9f, 0.95f, 1.0f, 0.5f}, Vec3{0.3f, 0.1f, 0.0f}, "Puff");
    });
}
