#pragma once
// Every fighting figure of the board: the player's heroes, the wave's enemies, bosses and
// coin boxes. Set up by LoadPlayer() from side, class and level; once the fight starts it
// picks the closest living opponent every frame, walks and strikes or shoots, and dies
// when its health runs out. Hero blows on enemies pay coins.
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/Label.h"
#include "platform/Rigidbody.h"
#include "platform/Template.h"
#include "state/TYPE_PLAYER.h"
#include "units/UnitLookup.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CreateGridPlayer;
class ItemGridControl;
class UnitList;
namespace vt {
class Image;
} // namespace vt

class PlayerController final : public vt::Component {
public:
    using ObjRef = vt::Ref<vt::GameObject>;

    // The distance a melee unit stops at and strikes from; the weapon poses of the unit
    // templates swing to it, so the blows land where the unit stops.
    static constexpr float kReach = 0.9f;
    static constexpr float kBossReach = 1.2f;
    static constexpr float kApproachRate = 0.35f;

    bool isEnemy = false;
    bool isBoss = false;
    bool isBoxCoin = false;
    bool isDie = false;

private:
    // WorldPosition()'s cache, next to isDie: a target search reads both of every opponent.
    mutable vt::Vec3 position_{0.0f};
    mutable std::uint64_t positionPose_ = 0;
    mutable std::uint64_t positionHierarchy_ = ~std::uint64_t{0};

public:
    TYPE_PLAYER typePlayer = ATK_NEAR;
    int indexLevel = 0;
    int indexColumn = -1;
    int indexRow = -1;
    ObjRef EffectMerge;
    vt::Ref<vt::Animator> animator;
    ObjRef currentWeapon;
    std::vector<float> listScalePlayerByLevel;
    std::vector<float> listHP_PlayerNearByLevel;
    std::vector<float> listHP_PlayerFarByLevel;
    std::vector<float> listDamageNear_PlayerByLevel;
    std::vector<float> listDamageFar_PlayerByLevel;
    std::vector<float> listCoinGift_PlayerByLevel;
    ObjRef HP_Player;
    ObjRef HP_Enemy;
    float MaxHP = 1;
    float currentHp = 0;
    bool isMovedPlayer = true;
    bool isSelected = false;
    ObjRef CellSelectedObject;
    bool isTriggerGrid = false;
    vt::Template MuiTen;
    vt::Ref<vt::Label> GiftCoin_Txt;
    std::vector<ObjRef> listColliderAttackBoss;
    ObjRef nearPlayer;
    ObjRef DongBangPlayer;
    bool isCollisionPlayer = false;

    void LoadPlayer();
    void Start() override; // activation: rewrites the damage and coin tables once
    void Update() override;
    void OnTriggerEnter(vt::Collider& other) override;
    // Drag and merge: binding to the cell under a held hero, and touching equal heroes
    // (PlayerDragContacts.cpp).
    void OnTriggerStay(vt::Collider& other) override;
    void OnTriggerExit(vt::Collider& other) override;
    void OnCollisionStay(vt::Collider& other) override;
    void OnCollisionExit(vt::Collider& other) override;
    void OnAnimationEvent(std::string_view name) override;
    void BeforeDraw() override; // the bar's facing put off by FaceBarToWorld

    // The unit controller of the object a reference names, or nullptr.
    [[nodiscard]] static PlayerController* Of(const ObjRef& unit) {
        vt::GameObject* o = unit.get();
        return o ? unit_lookup::First<PlayerController>(*o) : nullptr;
    }

    [[nodiscard]] ObjRef GetClosestEnemy(const UnitList& enemies) const;
    // transform().position(), worked out again only after the unit or an ancestor has
    // changed its transform or its place in the hierarchy: every unit's target search reads
    // every opponent's (inline for that reason too).
    [[nodiscard]] vt::Vec3 WorldPosition() const { return PositionAt(transform().ChainStamp()); }
    // The target search itself, measured from `from`: the nearest living unit, the earlier
    // entry on a tie; the robot searches with it too.
    [[nodiscard]] static ObjRef ClosestLiving(const std::vector<ObjRef>& units, const vt::Vec3& from);
    void ArcherShooter();
    void ArcherIdle();
    vt::Routine waitHideGiftCoin();

    // The damage tables from their entry 0, as activation derives them: melee ×2.75 a
    // level, ranged ×2·level (archers damped to 90%, left to right in float as the tables
    // were tuned), up to entry n-1. False when a table is shorter than n (the entries it
    // has are derived).
    static bool DeriveDamage(std::vector<float>& near, std::vector<float>& far, std::size_t n, TYPE_PLAYER type);

    // Table lookups that tolerate a short table (a template error) by reading the last entry.
    [[nodiscard]] static float At(const std::vector<float>& table, int index);
    // At() on one of this unit's tables, logging the first short read of the unit.
    [[nodiscard]] float TableAt(const std::vector<float>& table, int index, std::string_view tableName);

private:
    class NearestLiving; // the rule both target searches share
    // GetClosestEnemy's object, without making a reference to it.
    [[nodiscard]] vt::GameObject* ClosestObject(const UnitList& enemies) const;
    // Update's work once the fight is on; Update itself stays small, for the frames before.
    void Fight(CreateGridPlayer& board);
    void Die();
    // A blow landed on `victim`: its health, the coin label shown over this unit, and for a
    // hero's blow the payment.
    void Strike(PlayerController& victim, CreateGridPlayer& board);
    // The animator bools a unit sets every frame, each set by its handle: looked up by
    // name once for each animator the unit has had.
    enum class AnimBool { isRun, isAttack, isArcher, isPhepATK, count };
    void SetAnimatorBool(vt::Animator& a, AnimBool which, bool value);
    // The handle of `which` on `a`, after `a` became the unit's animator or before the first use.
    [[gnu::noinline]] void LookUpBool(vt::Animator& a, AnimBool which);
    void RangedAttackSignal(AnimBool parameter);
    void MeleeApproach();
    void FaceBarToWorld();
    [[nodiscard]] vt::GameObject* Bar() const;
    // Marks this unit's own body awake, as every contact of the unit does (inline: the
    // stay handlers of two sources call it every physics step).
    void WakeOwnBody() {
        if (vt::Rigidbody* body = ownBody_.Get(gameObject())) body->WakeUp();
    }

    float timerArcher = 0;
    float MaxTimerArcher = 1.5f;
    bool isAttackArcherFirst = true;
    bool reportedShortTable = false;
    bool reportedNoFreezeEffect = false;
    std::weak_ptr<vt::Animator> handlesOf_; // the animator boolHandles_ belong to
    std::array<int, static_cast<std::size_t>(AnimBool::count)> boolHandles_{};
    unit_lookup::Remembered<vt::Rigidbody> ownBody_;
    // The cell and the hero this unit's stay handlers last heard of.
    unit_lookup::RecentLookups<ItemGridControl> stayCell_;
    unit_lookup::RecentLookups<PlayerController> touching_;
    unit_lookup::RecentLookups<PlayerController> targetUnit_; // of the target faced or approached
    // What the target searches know of a list they read (PlayerController.cpp).
    class SearchTable;
    // A transform write whose result depends only on the chain it was made on (and what it
    // aims at): while the chain stays as it was right after the write, writing again
    // would leave the same bits.
    struct ChainWrite {
        const vt::GameObject* object = nullptr;
        std::uint64_t stamp = 0;
        std::uint64_t hierarchy = ~std::uint64_t{0};
        vt::Vec3 aim{0.0f};
        [[nodiscard]] bool Holds(const vt::GameObject& o, const vt::Vec3& at) const;
        void Note(const vt::GameObject& o, const vt::Vec3& at);
    };
    // transform().LookAt(target), skipped while neither the unit's chain nor the target moved.
    void FaceTarget(const vt::Vec3& target);
    // transform().LookAt(target) for d = target - WorldPosition(), given d's length,
    // without the transform working out its position again.
    void LookAlong(const vt::Vec3& d, float length);
    // The health bar's fill (the Image on the bar's first child), looked up again only
    // when that child is another object or, with none found, has gained a component.
    [[nodiscard]] vt::Image* BarFill(vt::GameObject& fillObject);
    [[gnu::noinline]] vt::Image* LookUpFill(vt::GameObject& fillObject);
    vt::Ref<vt::GameObject> fillObject_;
    vt::Image* fill_ = nullptr;
    std::size_t fillSeen_ = ~std::size_t{0};
    // The bar's world rotation write: what it leaves depends only on the local rotations
    // above the bar (so on its parent's and the stamp of the chain above that). While those
    // and the bar's own stay as they were right after the write, writing again would leave
    // the same bits, however the unit has moved.
    struct RotationWrite {
        const vt::GameObject* object = nullptr;
        std::uint64_t hierarchy = ~std::uint64_t{0};
        vt::Quat own{};
        vt::Quat parent{};
        std::uint64_t above = 0;
        [[nodiscard]] bool Holds(const vt::GameObject& o) const;
        void Note(const vt::GameObject& o);
    };
    ChainWrite faced_;
    RotationWrite barFaced_;
    // The bar's world rotation write put off until the picture (only drawing reads the
    // bar's turn), with the turns it reads as they were at the write: the unit's own and,
    // under a carrier that is a root, the carrier's.
    struct BarFacing {
        vt::Ref<vt::GameObject> bar;
        vt::Quat unit{};
        vt::Quat carrier{};
        bool carried = false;
        // The bar's own turn at the write: a write of it since is the newer one and stands.
        vt::Quat before{};
        bool pending = false;
        bool asked = false; // DrawSoon asked, BeforeDraw not run yet
    };
    BarFacing barFacing_;
    // The write barFacing_ holds, done now.
    void FaceBarNow();
    // Whether the put-off write keeps the bar's chain: the bar under the unit, the unit a
    // root or under one.
    [[nodiscard]] bool BarChainKept(const vt::Transform& bar) const;
    // FaceBarToWorld for a chain or a bar other than last time's, or a new picture to wait for.
    [[gnu::noinline]] void FaceBarAfresh(vt::GameObject& bar, bool kept);
    // The turns the put-off write reads, as they are now.
    void NoteBarFacing(const vt::Transform& bar);
    void RefreshPosition(std::uint64_t pose) const;
    // WorldPosition() for the chain stamp `pose` already summed.
    [[nodiscard]] const vt::Vec3& PositionAt(std::uint64_t pose) const {
        if (pose != positionPose_ || positionHierarchy_ != vt::gHierarchyGeneration) RefreshPosition(pose);
        return position_;
    }
};
