#pragma once
// The unit templates of the battle scene: heroes (10 per class, index = level, also the
// enemies of a wave), bosses, the coin box, the projectiles, and the effect templates
// loaded by resource path.
//
// A unit's root carries PlayerController, Animator, a kinematic Rigidbody and its solid
// body (a BoxCollider standing on the unit's position). Its children: "Model" (looks),
// "currentWeapon" (a melee unit's striking trigger volume, a ranged unit's
// muzzle), "HP_Player" and "HP_Enemy" (bars whose first child holds the fill image),
// "GiftCoin_Txt" (hidden coin label) and "EffectMerge" (hidden).
//
// Building a template costs a few small copies; the object trees are made only when a
// template is copied, so reloading the scene stays cheap.
#include "platform/Math.h"
#include "platform/Template.h"
#include "scenes/GameData.h"
#include "scenes/UnitAnimations.h"
#include "state/TYPE_PLAYER.h"

#include <vector>

namespace vt {
class Engine;
}

class UnitTemplates {
public:
    // Body and weapon, local to the unit root before its scale. The body is 1.2 high so
    // that the aim point 0.7 above the feet stays inside it down to scale 0.6.
    static constexpr vt::Vec3 kBodySize{0.5f, 1.2f, 0.5f};
    static constexpr vt::Vec3 kBodyCenter{0.0f, 0.6f, 0.0f};
    static constexpr vt::Vec3 kWeaponSize{0.12f, 0.12f, 0.3f};
    static constexpr vt::Vec3 kWeaponRest{0.12f, 0.6f, 0.1f};
    // A boss is tall: its fist swings low enough to meet the smallest hero.
    static constexpr vt::Vec3 kBossWeaponRest{0.1f, 0.35f, 0.1f};
    static constexpr vt::Vec3 kMuzzleSize{0.08f, 0.08f, 0.08f};
    static constexpr vt::Vec3 kMuzzle{0.1f, 0.75f, 0.2f};
    // The coin box floats at its position: its body holds that point and 0.7 above it.
    static constexpr vt::Vec3 kBoxBodySize{0.8f, 1.3f, 0.8f};
    static constexpr vt::Vec3 kBoxBodyCenter{0.0f, 0.2f, 0.0f};
    static constexpr float kBoxTriggerMargin = 1.15f; // its listening volume, a little larger
    static constexpr float kProjectileRadius = 0.12f;
    // The blows land at the reach the unit controller stops at (PlayerController::kReach,
    // kBossReach): HeroPose and BossPose read it there.

    // 10 templates of a class, index = level.
    static std::vector<vt::Template> Heroes(TYPE_PLAYER type, const GameData& data);
    static vt::Template Hero(TYPE_PLAYER type, int level, const GameData& data, const vt::Template& projectile);
    static std::vector<vt::Template> Bosses(const GameData& data);
    static vt::Template BoxCoin(const GameData& data);
    // The projectile of archers (ATK_FAR) or magic units (ATK_PHEP).
    static vt::Template Projectile(TYPE_PLAYER type, const GameData& data);
    // "Skills/EffectExplosion" and "Skills/EffectDongBang".
    static vt::Template EffectExplosion();
    static vt::Template EffectDongBang();
    static void RegisterResources(vt::Engine& engine);

    // The weapon motion of a hero template of that class and level.
    static UnitAnimations::WeaponPose HeroPose(TYPE_PLAYER type, float scale);
    static UnitAnimations::WeaponPose BossPose(float scale);
};
