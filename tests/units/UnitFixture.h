/*
 * Sets up a battle by hand so that unit tests can drive it one frame at a time. The fixture's
 * constructor resets the shared game state, wires up sound and board, and publishes the board
 * through CreateGridPlayer::instance before a test spawns anything. Spawn then builds a unit from
 * UnitTemplate, fills in its identity, loads it and adds it to the board's list for its side.
 * Arrow places a projectile directly, without waiting for a shooter's animation. Frames moves all
 * of it forward, and the destructor resets the shared state again.
 */
#pragma once
// A small battle world for the unit tests: in-memory store, silent audio, a sound manager
// with one source per cue, a board controller made by hand (its own start-up is off) and
// units copied from a template of the battle shape: solid body on the root, a weapon
// trigger that the Attack clip swings forward, two bars with fill images, a hidden coin
// label and an animator with the unit states.
#include "board/CreateGridPlayer.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AudioBackend.h"
#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemoryPrefStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "platform/SphereCollider.h"
#include "scenes/GameState.h"
#include "state/SoundManager.h"
#include "units/BoxCoinControl.h"
#include "units/MuiTenControl.h"
#include "units/PlayerController.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace unit_test {

// Rest and swing differ only in z, 0.2 against 0.6, so a blow moves the weapon 0.4 along the
// unit's own forward axis. Spawn turns the enemy side by 180 degrees, which makes the same clip
// reach the opposite way in the world.
inline const vt::Vec3 kWeaponRest{0.0f, 0.6f, 0.2f};
inline const vt::Vec3 kWeaponSwing{0.0f, 0.6f, 0.6f};
constexpr float kHeroHeight = 0.77f;

inline vt::GameObject& AddChild(vt::GameObject& parent, const std::string& name) {
    auto c = vt::GameObject::Create(name);
    c->transform().SetParent(&parent.transform(), false);
    return *c;
}

// Ten entries whose first component rises by 0.1, so each index can be told apart by its colour:
// entry 3 starts with 0.3.
inline std::vector<vt::Vec4> TrailColours() {
    std::vector<vt::Vec4> out;
    for (int i = 0; i < 10; ++i)
        out.emplace_back(0.1f * static_cast<float>(i), 0.5f, 1.0f, 1.0f);
    return out;
}

inline vt::Template ArrowTemplate() {
    return vt::Template("MuiTen", [](vt::GameObject& root) {
        auto& arrow = root.AddComponent<MuiTenControl>();
        root.AddComponent<vt::Rigidbody>().isKinematic = true;
        root.AddComponent<vt::SphereCollider>(0.12f).isTrigger = true;
        root.AddComponent<vt::TrailRenderer>();
        root.AddComponent<vt::MeshRenderer>();
        arrow.trail = root.GetComponentRef<vt::TrailRenderer>();
        arrow.listColorTrail = TrailColours();
    });
}

// The event names are plain strings and must match what the unit's scripts answer to. At the
// fixture's 60 frames a second the shot event falls about 18 frames in and the idle event about
// 36, at the very end of the clip.
inline vt::AnimationClip ShotClip(const char* name) {
    vt::AnimationClip c(name, 0.6, false);
    c.AddEvent(0.3, "ArcherShooter").AddEvent(0.6, "ArcherIdle");
    return c;
}

// `box`: the coin box variant, with BoxCoinControl, its own label and a trigger volume.
inline vt::Template UnitTemplate(bool box) {
    return vt::Template(box ? "BoxCoin" : "Unit", [box](vt::GameObject& root) {
        auto& pc = root.AddComponent<PlayerController>();
        auto& anim = root.AddComponent<vt::Animator>();
        root.AddComponent<vt::Rigidbody>().isKinematic = true;
        // The volume is centred 0.6 above the root, so the point AimPoint returns, 0.7 above it,
        // lies 0.1 from the centre and well inside the body.
        root.AddComponent<vt::BoxCollider>(vt::Vec3{0.5f, 1.2f, 0.5f}, vt::Vec3{0.0f, 0.6f, 0.0f});

        AddChild(root, "Model");
        vt::GameObject& weapon = AddChild(root, "Weapon");
        weapon.transform().SetLocalPosition(kWeaponRest);
        weapon.AddComponent<vt::BoxCollider>(vt::Vec3{0.2f}).isTrigger = true;
        for (const char* barName : {"HP_Player", "HP_Enemy"}) {
            vt::GameObject& bar = AddChild(root, barName);
            bar.transform().SetLocalPosition({0.0f, 1.5f, 0.0f});
            // Fill has to be the bar's first child, because the fixture's Fill() reads child 0 of
            // whichever bar it is given.
            AddChild(bar, "Fill").AddComponent<vt::Image>();
            (std::string(barName) == "HP_Player" ? pc.HP_Player : pc.HP_Enemy) = bar.ref();
        }
        vt::GameObject& label = AddChild(root, "GiftCoin_Txt");
        label.AddComponent<vt::Label>();
        label.SetActive(false);
        vt::GameObject& merge = AddChild(root, "EffectMerge");
        merge.SetActive(false);

        pc.animator = root.GetComponentRef<vt::Animator>();
        pc.currentWeapon = weapon.ref();
        pc.GiftCoin_Txt = label.GetComponentRef<vt::Label>();
        pc.EffectMerge = merge.ref();
        pc.MuiTen = ArrowTemplate();
        // The same scale at all ten levels keeps body and weapon distances equal, so a test can
        // change the level without changing the reach.
        pc.listScalePlayerByLevel.assign(10, 1.0f);
        // Health grows in even steps from level 0: 100 a level for near units and 80 for far ones.
        // Level 2 therefore reads 300 here and 240 in the far table. Each per-level table has ten
        // entries, so levels run from 0 to 9.
        pc.listHP_PlayerNearByLevel = {100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
        pc.listHP_PlayerFarByLevel = {80, 160, 240, 320, 400, 480, 560, 640, 720, 800};
        // Only entry 0 counts: activation derives the rest.
        pc.listDamageNear_PlayerByLevel = {10, 999, 999, 999, 999, 999, 999, 999, 999, 999};
        pc.listDamageFar_PlayerByLevel = {10, 999, 999, 999, 999, 999, 999, 999, 999, 999};
        // The gift is 10 plus 5 per level, so level 3 gives 25. No two levels share a value, which
        // lets a payout show the level it came from.
        pc.listCoinGift_PlayerByLevel = {10, 15, 20, 25, 30, 35, 40, 45, 50, 55};

        anim.AddState("Idle", vt::AnimationClip("Idle", 1.0, true));
        anim.SetDefaultState("Idle");
        anim.AddState("Run", vt::AnimationClip("Run", 0.6, true));
        vt::AnimationClip attack("Attack", 0.8, true);
        // The key names the child "Weapon", so renaming that child would break the link. The first
        // and last keys are equal, which lets the clip start over without a jump.
        attack.AddPositionKey("Weapon", 0.0, kWeaponRest)
            .AddPositionKey("Weapon", 0.4, kWeaponSwing)
            .AddPositionKey("Weapon", 0.8, kWeaponRest);
        anim.AddState("Attack", attack);
        anim.AddState("Shoot", ShotClip("Shoot"));
        anim.AddState("Cast", ShotClip("Cast"));
        anim.AddState("Die", vt::AnimationClip("Die", 1.0, false));
        anim.AddState("Win", vt::AnimationClip("Win", 1.0, true));
        anim.AddTriggerTransition("TriggerDie", "Die", {}, true);
        anim.AddTriggerTransition("TriggerWin", "Win");
        anim.AddBoolState("isArcher", "Shoot", true);
        anim.AddBoolState("isPhepATK", "Cast", true);
        anim.AddBoolState("isAttack", "Attack");
        anim.AddBoolState("isRun", "Run");

        if (box) {
            pc.isBoxCoin = true;
            auto& boxCoin = root.AddComponent<BoxCoinControl>();
            // Added after the solid body on the same root. Body() asks for a BoxCollider by type
            // alone and counts on getting the solid one, so keep this order.
            root.AddComponent<vt::BoxCollider>(vt::Vec3{0.6f, 1.3f, 0.6f}, vt::Vec3{0.0f, 0.6f, 0.0f}).isTrigger = true;
            vt::GameObject& boxLabel = AddChild(root, "BoxGiftCoin_Txt");
            boxLabel.AddComponent<vt::Label>();
            boxLabel.SetActive(false);
            // A separate label from the one PlayerController holds, so a test can tell which of
            // the two scripts wrote a coin text.
            boxCoin.GiftCoin_Txt = boxLabel.GetComponentRef<vt::Label>();
        }
    });
}

// The defaults describe a level 0 melee hero at the origin. Setting box alone is enough to put the
// unit on the enemy side.
struct UnitSpec {
    bool enemy = false;
    TYPE_PLAYER type = ATK_NEAR;
    int level = 0;
    vt::Vec3 position{0.0f, kHeroHeight, 0.0f};
    std::string name = {}; // default: "Player" or "Enemy_0"
    bool boss = false;
    bool box = false;
};

class UnitFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    UnitFixture() : engine(std::make_unique<vt::MemoryPrefStore>(), std::make_unique<vt::SilentAudioBackend>()) {
        ResetGameState();
        // A fixed seed makes random choices repeat from run to run.
        engine.random().Seed(1);

        auto clip = std::make_shared<vt::AudioClip>();
        clip->name = "blip";
        clip->samples.assign(2205, 0.0f); // 0.1 s: over long before the next signal
        vt::GameObject& soundObj = engine.CreateObject("SoundManager");
        // Every cue gets its own source but shares the one clip, so a test can tell cues apart by
        // source.
        auto source = [&](const char* name) {
            vt::GameObject& o = engine.CreateObject(name, &soundObj.transform());
            o.AddComponent<vt::AudioSource>(clip);
            return o.GetComponentRef<vt::AudioSource>();
        };
        auto& sm = soundObj.AddComponent<SoundManager>();
        sm.Runner_Audio = source("Runner");
        sm.Die_Audio = source("Die");
        sm.NearAttack_Audio = source("NearAttack");
        sm.FarAttack_Audio = source("FarAttack");
        sound = &sm;

        vt::GameObject& coinObj = engine.CreateObject("Coin_Txt");
        coinObj.AddComponent<vt::Label>();
        vt::GameObject& boardObj = engine.CreateObject("GridPlayer");
        board = &boardObj.AddComponent<CreateGridPlayer>();
        board->SetEnabled(false); // its own start-up and result check are not under test here
        board->Coin_Txt = coinObj.GetComponentRef<vt::Label>();
        // Set by hand so that code reaching the board through the static instance finds this one.
        CreateGridPlayer::instance = board->refAs<CreateGridPlayer>();
    }

    // This body runs before the members are destroyed, so the shared state is cleared while the
    // engine still exists, and nothing carries over to the next test.
    ~UnitFixture() override { ResetGameState(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kFrame);
    }

    // A coin box joins the enemy list and gets the enemy tag and facing, yet its isEnemy stays
    // false unless the spec sets it. Enemies spawned without a name are all called "Enemy_0", so
    // name them when a test must tell them apart.
    PlayerController& Spawn(const UnitSpec& s) {
        const bool enemySide = s.enemy || s.box;
        vt::GameObject& obj = engine.Instantiate(UnitTemplate(s.box), s.position,
                                                 enemySide ? vt::EulerDegrees(0, 180, 0) : vt::kIdentityRotation);
        obj.SetName(!s.name.empty() ? s.name : (enemySide ? "Enemy_0" : "Player"));
        obj.SetTag(enemySide ? "Enemy" : "Player");
        auto* pc = obj.GetComponent<PlayerController>();
        pc->isEnemy = s.enemy;
        pc->isBoss = s.boss;
        pc->typePlayer = s.type;
        pc->indexLevel = s.level;
        // Must follow the assignments above, since loading works from the side, type and level
        // already set on the unit.
        pc->LoadPlayer();
        (enemySide ? board->listAllEnemy : board->listAllPlayer).push_back(obj.ref());
        return *pc;
    }

    static vt::Animator& Anim(PlayerController& u) { return *u.animator.get(); }
    static vt::GameObject& LabelObj(PlayerController& u) { return u.GiftCoin_Txt->gameObject(); }
    static vt::Collider& Body(PlayerController& u) { return *u.gameObject().GetComponent<vt::BoxCollider>(); }
    static float Fill(const vt::Ref<vt::GameObject>& bar) {
        return bar->child(0).GetComponent<vt::Image>()->fillAmount.value();
    }
    // Returns the stored text, or "0" when nothing has been saved yet.
    [[nodiscard]] std::string SavedCoins() { return engine.prefs().GetString("mCoin", "0"); }

    // The level and box flag are taken from the shooter at this moment, so later changes to it
    // don't reach the arrow. With a null target the arrow's own target field is left untouched.
    MuiTenControl& Arrow(PlayerController& shooter, const vt::Vec3& at, vt::GameObject* target) {
        vt::GameObject& obj = engine.Instantiate(ArrowTemplate(), at, vt::kIdentityRotation);
        auto* arrow = obj.GetComponent<MuiTenControl>();
        arrow->RootPlayer = shooter.gameObject().ref();
        arrow->indexLevel = shooter.indexLevel;
        arrow->isBoxCoin = shooter.isBoxCoin;
        if (target) arrow->target = target->ref();
        return *arrow;
    }

    // The engine holds the objects that sound and board point into, so neither pointer may be used
    // once it is gone.
    vt::Engine engine;
    SoundManager* sound = nullptr;
    CreateGridPlayer* board = nullptr;
};

// The point a projectile aims at on a unit standing at `p`.
inline vt::Vec3 AimPoint(const vt::Vec3& p) { return p + vt::Vec3{0.0f, 0.7f, 0.0f}; }

} // namespace unit_test
