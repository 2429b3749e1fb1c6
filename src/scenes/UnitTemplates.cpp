/*
 * Turns the game's tables into templates: recipes that, when run on an empty root object, assemble
 * a complete unit, projectile or effect. The unit factories fill a UnitSpec and capture it in the
 * template. BuildUnit later reads it, sets up the controller, creates the model and weapon
 * children, and hands them to the parts function for a box, boss or hero. That function returns
 * the weapon's pose, from which the animator is set up last. Specs are shared and constant, so
 * building one unit cannot change the next, and templates do not refer back to the GameData they
 * came from.
 */
#include "scenes/UnitTemplates.h"

#include "platform/Animator.h"
#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "scenes/Palette.h"
#include "units/BoxCoinControl.h"
#include "units/EffectExplosionControl.h"
#include "units/MuiTenControl.h"
#include "units/PlayerController.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using vt::GameObject;
using vt::MeshShape;
using vt::Vec3;
using vt::Vec4;

using palette::Child;
using palette::Mesh;
using palette::Shade;

const Vec4 kGold{1.0f, 0.8f, 0.15f, 1.0f};
const Vec4 kSkin{0.96f, 0.8f, 0.66f, 1.0f};

// A hidden bold gold coin label over the unit.
vt::Ref<vt::Label> CoinLabel(GameObject& root, const std::string& name, float height, float fontSize) {
    // The label starts with empty text and its object inactive, so whoever shows it must set both.
    // The returned reference is to the label component, not to the object.
    GameObject& o = Child(root, name, Vec3{0.0f, height, 0.0f});
    auto& label = o.AddComponent<vt::Label>("", fontSize);
    label.color = kGold;
    label.bold = true;
    o.SetActive(false);
    return o.GetComponentRef<vt::Label>();
}

// The bars and labels every unit carries.
void AddBarsAndLabels(GameObject& root, PlayerController& pc, float barHeight) {
    // Both sides get a bar at the same spot because one hero template serves heroes and wave
    // enemies alike. The loop picks colour and controller field by name, so the names here must
    // agree with the comparison below.
    for (const char* name : {"HP_Player", "HP_Enemy"}) {
        const bool player = std::string(name) == "HP_Player";
        GameObject& bar = Child(root, name, Vec3{0.0f, barHeight, 0.0f});
        bar.AddComponent<vt::Image>("", Vec4{0.1f, 0.1f, 0.1f, 0.8f});
        Mesh(bar, MeshShape::Box, Vec3{0.6f, 0.08f, 0.02f}, Vec4{0.1f, 0.1f, 0.1f, 0.8f});
        GameObject& fill = Child(bar, "Fill");
        const Vec4 color = player ? Vec4{0.2f, 0.85f, 0.3f, 1.0f} : Vec4{0.9f, 0.2f, 0.15f, 1.0f};
        auto& img = fill.AddComponent<vt::Image>("", color);
        img.fillMethod = vt::Image::FillMethod::Horizontal;
        // Slightly smaller than the backing in width and height, which leaves a dark rim of 0.01,
        // but deeper (0.025 against 0.02), so its faces stand in front of the backing instead of
        // flickering in the same plane.
        Mesh(fill, MeshShape::Box, Vec3{0.58f, 0.06f, 0.025f}, color);
        (player ? pc.HP_Player : pc.HP_Enemy) = bar.ref();
    }
    pc.GiftCoin_Txt = CoinLabel(root, "GiftCoin_Txt", barHeight + 0.25f, 28.0f);

    GameObject& merge = Child(root, "EffectMerge", Vec3{0.0f, 0.6f, 0.0f});
    Mesh(merge, MeshShape::Sphere, Vec3{1.1f}, Vec4{1.0f, 0.95f, 0.5f, 0.35f});
    pc.EffectMerge = merge.ref();
    merge.SetActive(false);
}

// typePlayer must be set before this call, because the derivation depends on the class.
void CopyTables(PlayerController& pc, const GameData::UnitTables& t, float damageNear0, float damageFar0) {
    pc.listScalePlayerByLevel = t.scale;
    pc.listHP_PlayerNearByLevel = t.hpNear;
    pc.listHP_PlayerFarByLevel = t.hpFar;
    pc.listCoinGift_PlayerByLevel = t.coin;
    // Only entry 0 is the template's; the unit derives the rest when it activates. The
    // other entries hold that same derivation (for the unit's class) so the tables read
    // the same before it.
    const std::size_t n = t.hpNear.size();
    // The level count comes from the near health table. Each slot first gets entry 0, and
    // DeriveDamage then works on the whole list.
    pc.listDamageNear_PlayerByLevel.assign(n, damageNear0);
    pc.listDamageFar_PlayerByLevel.assign(n, damageFar0);
    PlayerController::DeriveDamage(pc.listDamageNear_PlayerByLevel, pc.listDamageFar_PlayerByLevel, n, pc.typePlayer);
}

// The body is kinematic and without gravity, so physics neither pushes it nor lets it fall; it
// moves only when its transform is moved. The collider is left solid, unlike the weapons, which
// are triggers.
void AddBody(GameObject& root, const Vec3& size, const Vec3& center) {
    auto& rb = root.AddComponent<vt::Rigidbody>();
    rb.isKinematic = true;
    rb.useGravity = false;
    root.AddComponent<vt::BoxCollider>(size, center);
}

// The figure of a hero class; `level` adds rank marks.
void HeroModel(GameObject& model, TYPE_PLAYER type, int level, const Vec4& color) {
    // Brightness climbs with the level and starts again every four: levels 0 to 3 give 0.85, 0.9,
    // 0.95 and 1.0, and level 4 is back at 0.85. Bands and crown have to tell such levels apart.
    const Vec4 body = Shade(color, 0.85f + 0.05f * static_cast<float>(level % 4));
    Mesh(model, MeshShape::Box, Vec3{0.42f, 0.6f, 0.32f}, body, Vec3{0.0f, 0.45f, 0.0f}, "Body");
    Mesh(model, MeshShape::Sphere, Vec3{0.3f}, kSkin, Vec3{0.0f, 0.93f, 0.0f}, "Head");
    Mesh(model, MeshShape::Box, Vec3{0.14f, 0.3f, 0.16f}, Shade(color, 0.6f), Vec3{-0.11f, 0.0f, 0.0f}, "Leg");
    Mesh(model, MeshShape::Box, Vec3{0.14f, 0.3f, 0.16f}, Shade(color, 0.6f), Vec3{0.11f, 0.0f, 0.0f}, "Leg");
    // The last branch, the shield, also serves bosses, which are drawn as ATK_NEAR.
    if (type == ATK_PHEP)
        Mesh(model, MeshShape::Cone, Vec3{0.34f, 0.3f, 0.34f}, Shade(color, 0.7f), Vec3{0.0f, 1.15f, 0.0f}, "Hat");
    else if (type == ATK_FAR)
        Mesh(model, MeshShape::Cylinder, Vec3{0.05f, 0.6f, 0.05f}, Vec4{0.55f, 0.35f, 0.15f, 1.0f},
             Vec3{-0.25f, 0.55f, 0.05f}, "Bow");
    else
        Mesh(model, MeshShape::Box, Vec3{0.08f, 0.4f, 0.3f}, Vec4{0.6f, 0.6f, 0.65f, 1.0f}, Vec3{-0.26f, 0.5f, 0.0f},
             "Shield");
    // A gold band per level (up to four), a crown from level 5.
    for (int i = 0; i < std::min(level, 4); ++i)
        Mesh(model, MeshShape::Cylinder, Vec3{0.44f, 0.025f, 0.34f}, kGold,
             Vec3{0.0f, 0.2f + 0.07f * static_cast<float>(i), 0.0f}, "Rank");
    // Levels count from 0 here, so the crown first appears on the unit whose badge reads 6. Bands
    // stop at four, so from level 5 on the crown and the badge carry the rank.
    if (level >= 5) Mesh(model, MeshShape::Cone, Vec3{0.24f, 0.16f, 0.24f}, kGold, Vec3{0.0f, 1.12f, 0.0f}, "Crown");
}

// Everything BuildUnit needs, held by value so that a template can keep it for as long as it
// lives. The box flag wins over boss, and with neither set the unit is a hero. Level stays 0 for
// bosses and boxes, so they use the first entry of their tables.
struct UnitSpec {
    TYPE_PLAYER type = ATK_NEAR;
    int level = 0;
    bool boss = false;
    bool box = false;
    float bossScale = 1.0f;
    Vec4 color{1.0f};
    GameData::UnitTables tables;
    float damageNear0 = 0.0f;
    float damageFar0 = 0.0f;
    vt::Template projectile;
};

// The coin box: a chest with coins on its lid that hears heroes' weapons.
UnitAnimations::WeaponPose BoxParts(GameObject& root, PlayerController& pc, GameObject& model, GameObject& weapon) {
    AddBody(root, UnitTemplates::kBoxBodySize, UnitTemplates::kBoxBodyCenter);
    Mesh(model, MeshShape::Box, Vec3{0.75f, 0.55f, 0.6f}, Vec4{0.62f, 0.4f, 0.15f, 1.0f}, Vec3{0.0f, -0.1f, 0.0f},
         "Chest");
    Mesh(model, MeshShape::Box, Vec3{0.78f, 0.12f, 0.63f}, kGold, Vec3{0.0f, 0.2f, 0.0f}, "Lid");
    Mesh(model, MeshShape::Cylinder, Vec3{0.3f, 0.06f, 0.3f}, kGold, Vec3{0.0f, 0.45f, 0.0f}, "Coin");
    Mesh(model, MeshShape::Cylinder, Vec3{0.3f, 0.06f, 0.3f}, kGold, Vec3{0.05f, 0.55f, 0.02f}, "Coin");
    // The box hears heroes' weapons through a volume a little larger than its body.
    GameObject& listen = Child(root, "BoxTrigger");
    // Scaled about the same centre as the body, so a weapon meets this trigger slightly before it
    // would touch the solid chest.
    auto& trig = listen.AddComponent<vt::BoxCollider>(UnitTemplates::kBoxBodySize * UnitTemplates::kBoxTriggerMargin,
                                                      UnitTemplates::kBoxBodyCenter);
    trig.isTrigger = true;
    listen.SetTag("Enemy");
    // The box's weapon is only a position: it gets no collider or mesh, so it cannot hit anything.
    // It exists because the controller and the animation tracks expect the child.
    weapon.transform().SetLocalPosition(Vec3{0.0f, 0.2f, 0.3f});
    UnitAnimations::WeaponPose pose;
    // Read back from the transform so that the clips hold the weapon where it was placed.
    // strikeFrontZ stays 0, which makes the box's attack state a plain idle.
    pose.rest = weapon.transform().localPosition();
    auto& box = root.AddComponent<BoxCoinControl>();
    // This label belongs to the box's own component. AddBarsAndLabels gives the controller a
    // second one with the same name at the same height (1.0 + 0.25), so looking the label up by
    // name would be ambiguous.
    box.GiftCoin_Txt = CoinLabel(root, "GiftCoin_Txt", 1.25f, 30.0f);
    AddBarsAndLabels(root, pc, 1.0f);
    return pose;
}

// A boss: a horned melee figure at its own scale whose fist waits hidden until it is set up.
UnitAnimations::WeaponPose BossParts(GameObject& root, PlayerController& pc, GameObject& model, GameObject& weapon,
                                     const UnitSpec& s) {
    AddBody(root, UnitTemplates::kBodySize, UnitTemplates::kBodyCenter);
    // The scale applies to body, figure, fist and bars together. It must be the same value that
    // BossPose gets below, since the pose divides the reach by it.
    root.transform().SetLocalScale(s.bossScale);
    // Level 0 keeps the figure free of rank bands and crown.
    HeroModel(model, ATK_NEAR, 0, s.color);
    Mesh(model, MeshShape::Cone, Vec3{0.12f, 0.22f, 0.12f}, Vec4{0.9f, 0.9f, 0.85f, 1.0f}, Vec3{-0.12f, 1.1f, 0.0f},
         "Horn");
    Mesh(model, MeshShape::Cone, Vec3{0.12f, 0.22f, 0.12f}, Vec4{0.9f, 0.9f, 0.85f, 1.0f}, Vec3{0.12f, 1.1f, 0.0f},
         "Horn");
    const UnitAnimations::WeaponPose pose = UnitTemplates::BossPose(s.bossScale);
    weapon.transform().SetLocalPosition(pose.rest);
    // A trigger reports contact without pushing the target away.
    auto& c = weapon.AddComponent<vt::BoxCollider>(UnitTemplates::kWeaponSize);
    c.isTrigger = true;
    Mesh(weapon, MeshShape::Box, Vec3{0.16f, 0.16f, 0.3f}, Shade(s.color, 0.5f), Vec3{0.0f}, "Fist");
    // Boss volumes carry their side's tag and wait hidden until the boss is set up.
    weapon.SetTag("Enemy");
    // The controller keeps the fist in this list as well as in currentWeapon. The list is how the
    // hidden fist can be found and switched on later.
    pc.listColliderAttackBoss.push_back(weapon.ref());
    weapon.SetActive(false);
    AddBarsAndLabels(root, pc, 1.35f);
    return pose;
}

// Shown by the wave spawner: a dark horned helmet, so a glance tells the sides apart even
// where an enemy shares a hero's class colour.
void EnemyMark(GameObject& model) {
    // Hangs under the model rather than the root, so the helmet leans, hops and falls with the
    // figure.
    GameObject& mark = Child(model, "EnemyMark");
    const Vec4 iron{0.16f, 0.12f, 0.2f, 1.0f};
    Mesh(mark, MeshShape::Sphere, Vec3{0.33f, 0.2f, 0.33f}, iron, Vec3{0.0f, 1.02f, 0.0f}, "Helmet");
    Mesh(mark, MeshShape::Cone, Vec3{0.08f, 0.2f, 0.08f}, iron, Vec3{-0.14f, 1.14f, 0.0f}, "Horn");
    Mesh(mark, MeshShape::Cone, Vec3{0.08f, 0.2f, 0.08f}, iron, Vec3{0.14f, 1.14f, 0.0f}, "Horn");
    Mesh(mark, MeshShape::Box, Vec3{0.44f, 0.14f, 0.34f}, iron, Vec3{0.0f, 0.7f, 0.0f}, "Pauldrons");
    mark.SetActive(false);
}

// A hero of a class and level (also an enemy of a wave): a blade, a bow's muzzle or an orb.
UnitAnimations::WeaponPose HeroParts(GameObject& root, PlayerController& pc, GameObject& model, GameObject& weapon,
                                     const UnitSpec& s) {
    AddBody(root, UnitTemplates::kBodySize, UnitTemplates::kBodyCenter);
    HeroModel(model, s.type, s.level, s.color);
    EnemyMark(model);
    // The root is not scaled here, unlike a boss's. The scale table goes to the controller, and
    // this entry only serves to shorten or lengthen the swing to suit. The index is unchecked, so
    // the level must lie within the table.
    const float scale = s.tables.scale[static_cast<std::size_t>(s.level)];
    const UnitAnimations::WeaponPose pose = UnitTemplates::HeroPose(s.type, scale);
    weapon.transform().SetLocalPosition(pose.rest);
    // Only melee heroes get the blade-sized trigger. Ranged ones get a small one at the muzzle and
    // the projectile template instead. The weapon is left untagged because the same template may
    // serve either side, whereas a boss's fist is tagged at once.
    if (s.type == ATK_NEAR) {
        auto& c = weapon.AddComponent<vt::BoxCollider>(UnitTemplates::kWeaponSize);
        c.isTrigger = true;
        Mesh(weapon, MeshShape::Box, Vec3{0.05f, 0.05f, 0.3f}, Vec4{0.85f, 0.85f, 0.9f, 1.0f}, Vec3{0.0f}, "Blade");
    } else {
        auto& c = weapon.AddComponent<vt::BoxCollider>(UnitTemplates::kMuzzleSize);
        c.isTrigger = true;
        if (s.type == ATK_PHEP)
            Mesh(weapon, MeshShape::Sphere, Vec3{0.1f}, Vec4{0.85f, 0.6f, 1.0f, 1.0f}, Vec3{0.0f}, "Orb");
        pc.MuiTen = s.projectile;
    }
    AddBarsAndLabels(root, pc, 1.35f);
    // Level at a glance, 1 to 10, beside the health bar of either side; it goes with the
    // bar when the unit dies.
    for (const vt::Ref<GameObject>& bar : {pc.HP_Player, pc.HP_Enemy}) {
        // The bar is 0.6 wide, so its left end is at -0.3 and the badge sits 0.12 beyond it.
        GameObject& badge = Child(*bar, "LevelBadge", Vec3{-0.42f, 0.0f, 0.0f});
        auto& text = badge.AddComponent<vt::Label>(std::to_string(s.level + 1), 22.0f);
        text.bold = true;
        // Gold starts at the same level as the crown, so a badge of 6 or more is gold.
        text.color = s.level >= 5 ? kGold : Vec4{1.0f};
    }
    return pose;
}

// The order matters: the controller's class is set before the tables are derived from it, both
// children exist before the parts are added to them, and the animator is set up last because it
// needs the pose the parts return.
void BuildUnit(GameObject& root, const UnitSpec& s) {
    auto& pc = root.AddComponent<PlayerController>();
    auto& anim = root.AddComponent<vt::Animator>();
    pc.isBoss = s.boss;
    pc.isBoxCoin = s.box;
    // The box fights on the enemy side; without this its death would play the hero's cue.
    pc.isEnemy = s.box;
    pc.typePlayer = s.type;
    pc.indexLevel = s.level;
    pc.animator = root.GetComponentRef<vt::Animator>();
    CopyTables(pc, s.tables, s.damageNear0, s.damageFar0);

    // These two names are the ones the animation tracks look for.
    GameObject& model = Child(root, "Model");
    GameObject& weapon = Child(root, "currentWeapon");
    const UnitAnimations::WeaponPose pose = s.box    ? BoxParts(root, pc, model, weapon)
                                            : s.boss ? BossParts(root, pc, model, weapon, s)
                                                     : HeroParts(root, pc, model, weapon, s);
    pc.currentWeapon = weapon.ref();
    UnitAnimations::Setup(anim, pose);
}

} // namespace

// A melee pose depends on scale, because the blade must reach kReach in the world whatever the
// unit's size. A ranged pose ignores scale and leaves strikeFrontZ at 0, which marks the unit as
// one that does not swing.
UnitAnimations::WeaponPose UnitTemplates::HeroPose(TYPE_PLAYER type, float scale) {
    if (type == ATK_NEAR)
        return UnitAnimations::MeleePose(kWeaponRest, kWeaponSize.z * 0.5f, scale, PlayerController::kReach);
    UnitAnimations::WeaponPose p;
    p.rest = kMuzzle;
    p.halfDepth = kMuzzleSize.z * 0.5f;
    return p;
}

// Same weapon depth as a hero's, but with the boss's own rest position and reach. At scale 2, for
// example, the local front lies at half of kBossReach.
UnitAnimations::WeaponPose UnitTemplates::BossPose(float scale) {
    return UnitAnimations::MeleePose(kBossWeaponRest, kWeaponSize.z * 0.5f, scale, PlayerController::kBossReach);
}

vt::Template UnitTemplates::Projectile(TYPE_PLAYER type, const GameData& data) {
    const bool magic = type == ATK_PHEP;
    // Copied here and captured by value, so the template stays valid after the GameData is gone.
    std::vector<Vec4> colors = magic ? data.trailPhep : data.trailFar;
    return vt::Template(magic ? "MuiTenPhep" : "MuiTen", [magic, colors](GameObject& root) {
        auto& rb = root.AddComponent<vt::Rigidbody>();
        // Physics does not move the projectile: no gravity bends its path, and as a trigger it
        // passes through what it hits while still reporting it.
        rb.isKinematic = true;
        rb.useGravity = false;
        auto& col = root.AddComponent<vt::SphereCollider>(kProjectileRadius);
        col.isTrigger = true;
        // Added before MuiTenControl, which is given a reference to it below.
        auto& trail = root.AddComponent<vt::TrailRenderer>();
        trail.width = magic ? 0.1f : 0.05f;
        trail.time = magic ? 0.3f : 0.2f;
        if (magic) {
            Mesh(root, MeshShape::Sphere, Vec3{0.2f}, Vec4{0.8f, 0.5f, 1.0f, 1.0f}, Vec3{0.0f}, "Spell");
        } else {
            // The shaft runs along z from -0.2 to 0.2 and the head sits at 0.22, so the
            // projectile's front is its local +z.
            Mesh(root, MeshShape::Box, Vec3{0.03f, 0.03f, 0.4f}, Vec4{0.55f, 0.35f, 0.15f, 1.0f}, Vec3{0.0f}, "Shaft");
            Mesh(root, MeshShape::Cone, Vec3{0.06f, 0.1f, 0.06f}, Vec4{0.7f, 0.7f, 0.75f, 1.0f},
                 Vec3{0.0f, 0.0f, 0.22f}, "Head");
        }
        auto& m = root.AddComponent<MuiTenControl>();
        m.trail = root.GetComponentRef<vt::TrailRenderer>();
        m.listColorTrail = colors;
    });
}

// The level counts from 0 and must lie inside the damage tables; at() throws otherwise, so a table
// that is too short fails here and not when a unit is built.
vt::Template UnitTemplates::Hero(TYPE_PLAYER type, int level, const GameData& data, const vt::Template& projectile) {
    UnitSpec s;
    s.type = type;
    s.level = level;
    s.color = palette::ClassColor(type);
    s.tables = data.Hero(type);
    const auto i = static_cast<std::size_t>(level);
    s.damageNear0 = s.tables.damageNear0.at(i);
    s.damageFar0 = s.tables.damageFar0.at(i);
    s.projectile = projectile;
    // Indexed by the enum's value, so the order must follow TYPE_PLAYER. Level 3 of the second
    // class becomes "PlayerFar_3".
    static const char* kPrefix[3] = {"PlayerNear", "PlayerFar", "PlayerPhep"};
    return vt::Template(
        std::string(kPrefix[type]) + "_" + std::to_string(level),
        [spec = std::make_shared<const UnitSpec>(std::move(s))](GameObject& root) { BuildUnit(root, *spec); });
}

// Makes one template per level, with the index in the result equal to the level. The levels of a
// ranged class share one projectile template; melee gets an empty one, which HeroParts does not
// read.
std::vector<vt::Template> UnitTemplates::Heroes(TYPE_PLAYER type, const GameData& data) {
    const vt::Template projectile = type == ATK_NEAR ? vt::Template{} : Projectile(type, data);
    std::vector<vt::Template> out;
    out.reserve(GameData::kLevels);
    for (int level = 0; level < GameData::kLevels; ++level)
        out.push_back(Hero(type, level, data, projectile));
    return out;
}

// Keeps the order of the data, so a boss's index is the same in both lists. Each spec is created
// inside the loop because it is moved into its template. Damage comes from entry 0, and an empty
// damage table throws here.
std::vector<vt::Template> UnitTemplates::Bosses(const GameData& data) {
    std::vector<vt::Template> out;
    for (const auto& b : data.bosses) {
        UnitSpec s;
        s.boss = true;
        s.type = ATK_NEAR;
        s.bossScale = b.scale;
        s.color = b.color;
        s.tables = b.tables;
        s.damageNear0 = b.tables.damageNear0.at(0);
        s.damageFar0 = b.tables.damageFar0.at(0);
        out.emplace_back(b.name, [spec = std::make_shared<const UnitSpec>(std::move(s))](GameObject& root) {
            BuildUnit(root, *spec);
        });
    }
    return out;
}

// Typed as melee so that no projectile is needed; the box flag alone decides how it is built.
vt::Template UnitTemplates::BoxCoin(const GameData& data) {
    UnitSpec s;
    s.box = true;
    s.type = ATK_NEAR;
    s.color = kGold;
    s.tables = data.box;
    s.damageNear0 = data.box.damageNear0.at(0);
    s.damageFar0 = data.box.damageFar0.at(0);
    return vt::Template("BoxCoinFarm", [spec = std::make_shared<const UnitSpec>(std::move(s))](GameObject& root) {
        BuildUnit(root, *spec);
    });
}

// Two translucent spheres share a centre, so the brighter core of 0.7 shows through the fire of
// 1.2.
vt::Template UnitTemplates::EffectExplosion() {
    return vt::Template("EffectExplosion", [](GameObject& root) {
        Mesh(root, MeshShape::Sphere, Vec3{1.2f}, Vec4{1.0f, 0.55f, 0.1f, 0.8f}, Vec3{0.0f}, "Fire");
        Mesh(root, MeshShape::Sphere, Vec3{0.7f}, Vec4{1.0f, 0.9f, 0.4f, 0.9f}, Vec3{0.0f}, "Core");
        root.AddComponent<EffectExplosionControl>();
    });
}

vt::Template UnitTemplates::EffectDongBang() {
    return vt::Template("EffectDongBang", [](GameObject& root) {
        // Placed at its own local pose under the frozen unit: a block of ice around it.
        root.transform().SetLocalPosition(Vec3{0.0f, 0.6f, 0.0f});
        // The block is 1.3 high around the root's y of 0.6, so it spans about -0.05 to 1.25 in the
        // unit's space and encloses the figure. The crystal's 0.75 is relative to the root, which
        // puts it at 1.35, on top of the ice.
        Mesh(root, MeshShape::Box, Vec3{0.7f, 1.3f, 0.7f}, Vec4{0.6f, 0.85f, 1.0f, 0.45f}, Vec3{0.0f}, "Ice");
        Mesh(root, MeshShape::Diamond, Vec3{0.3f}, Vec4{0.85f, 0.95f, 1.0f, 0.8f}, Vec3{0.0f, 0.75f, 0.0f}, "Crystal");
    });
}

// The paths are lookup keys and must match the names used when the effects are loaded, so this has
// to run before the first such load.
void UnitTemplates::RegisterResources(vt::Engine& engine) {
    engine.RegisterResource("Skills/EffectExplosion", EffectExplosion());
    engine.RegisterResource("Skills/EffectDongBang", EffectDongBang());
}
