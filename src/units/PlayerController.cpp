#include "units/PlayerController.h"

#include "board/CreateGridPlayer.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "state/NumberFormat.h"
#include "state/SoundManager.h"
#include "units/MuiTenControl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr std::string_view kFreezeEffectPath = "Skills/EffectDongBang";
constexpr double kGiftCoinShown = 1.0;

// Sound cues belong to the player's side only.
void HeroCue(bool isEnemy, SoundManager::Cue cue) {
    if (!isEnemy) SoundManager::PlayCue(cue);
}

// A bar's fill sits on its first child.
void SetBarFill(const vt::Ref<vt::GameObject>& bar, float fill) {
    vt::GameObject* b = bar.get();
    if (!b || b->childCount() == 0) return;
    if (auto* img = b->child(0).GetComponent<vt::Image>()) img->fillAmount = fill;
}

bool Contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

} // namespace

float PlayerController::At(const std::vector<float>& table, int index) {
    if (table.empty()) return 0.0f;
    if (index < 0) return table.front();
    if (static_cast<std::size_t>(index) >= table.size()) return table.back();
    return table[static_cast<std::size_t>(index)];
}

float PlayerController::TableAt(const std::vector<float>& table, int index, std::string_view tableName) {
    const bool inside = index >= 0 && static_cast<std::size_t>(index) < table.size();
    if (!inside && !reportedShortTable) {
        reportedShortTable = true;
        vt::Log::Error("unit '" + gameObject().name() + "': " + std::string(tableName) + " has " +
                       std::to_string(table.size()) + " entries, level " + std::to_string(index) +
                       " read as the nearest one");
    }
    return At(table, index);
}

void PlayerController::LoadPlayer() {
    if (isEnemy) {
        vt::SetShown(HP_Player, false);
        vt::SetShown(HP_Enemy, true);
        SetBarFill(HP_Enemy, 1.0f);
    } else {
        vt::SetShown(HP_Player, true);
        vt::SetShown(HP_Enemy, false);
        SetBarFill(HP_Player, 1.0f);
    }
    if (isBoxCoin) {
        vt::SetShown(HP_Player, false);
        vt::SetShown(HP_Enemy, true);
        SetBarFill(HP_Enemy, 1.0f);
    }

    if (typePlayer == ATK_NEAR) {
        MaxHP = currentHp = TableAt(listHP_PlayerNearByLevel, indexLevel, "listHP_PlayerNearByLevel");
        if (isBoss) {
            for (const auto& volume : listColliderAttackBoss)
                vt::SetShown(volume, true);
        } else if (!isBoxCoin) {
            // The weapon speaks for its own side, so its blows are told apart from friends'.
            if (vt::GameObject* w = currentWeapon.get()) w->SetTag(isEnemy ? "Enemy" : "Player");
        }
    } else {
        MaxHP = currentHp = TableAt(listHP_PlayerFarByLevel, indexLevel, "listHP_PlayerFarByLevel");
    }

    // A boss keeps the size it was built with.
    if (!isBoss) transform().SetLocalScale(TableAt(listScalePlayerByLevel, indexLevel, "listScalePlayerByLevel"));
}

bool PlayerController::DeriveDamage(std::vector<float>& near, std::vector<float>& far, std::size_t n,
                                    TYPE_PLAYER type) {
    const int k = type == ATK_FAR ? 90 : 100;
    bool complete = true;
    for (std::size_t i = 1; i < n; ++i) {
        if (i < near.size()) {
            near[i] = near[i - 1] * 2.75f;
        } else {
            complete = false;
        }
        if (i < far.size()) {
            // Left to right in float, as the tables were tuned.
            float v = far[i - 1];
            v = v * static_cast<float>(2 * i);
            v = v * static_cast<float>(k);
            v = v / 100.0f;
            far[i] = v;
        } else {
            complete = false;
        }
    }
    return complete;
}

void PlayerController::Start() {
    // Only entry 0 of each damage table comes from the template; the levels above are
    // derived here, with the archer's growth damped to 90%.
    const std::size_t n = listHP_PlayerNearByLevel.size();
    bool shortTable = !DeriveDamage(listDamageNear_PlayerByLevel, listDamageFar_PlayerByLevel, n, typePlayer);
    for (std::size_t i = 0; i < n; ++i) {
        if (i < listCoinGift_PlayerByLevel.size()) {
            listCoinGift_PlayerByLevel[i] = listCoinGift_PlayerByLevel[i] * 2.0f;
        } else {
            shortTable = true;
        }
    }
    if (shortTable && !reportedShortTable) {
        reportedShortTable = true;
        vt::Log::Error("unit '" + gameObject().name() + "': a damage or coin table is shorter than its " +
                       std::to_string(n) + " health levels");
    }
}

vt::GameObject* PlayerController::Bar() const { return (isEnemy || isBoxCoin) ? HP_Enemy.get() : HP_Player.get(); }

vt::Image* PlayerController::BarFill(vt::GameObject& fillObject) {
    if (fill_ && fillObject_.get() == &fillObject) return fill_;
    return LookUpFill(fillObject);
}

vt::Image* PlayerController::LookUpFill(vt::GameObject& fillObject) {
    if (fillObject_.get() != &fillObject) {
        fillObject_ = fillObject.ref();
        fill_ = nullptr;
        fillSeen_ = ~std::size_t{0};
    }
    if (!fill_ && fillSeen_ != fillObject.components().size()) {
        fill_ = fillObject.GetComponent<vt::Image>();
        fillSeen_ = fillObject.components().size();
    }
    return fill_;
}

bool PlayerController::ChainWrite::Holds(const vt::GameObject& o, const vt::Vec3& at) const {
    return object == &o && hierarchy == vt::gHierarchyGeneration && vt::SameBits(aim, at) &&
           stamp == o.transform().ChainStamp();
}

void PlayerController::ChainWrite::Note(const vt::GameObject& o, const vt::Vec3& at) {
    object = &o;
    hierarchy = vt::gHierarchyGeneration;
    aim = at;
    stamp = o.transform().ChainStamp();
}

bool PlayerController::RotationWrite::Holds(const vt::GameObject& o) const {
    if (object != &o || hierarchy != vt::gHierarchyGeneration) return false;
    const vt::Transform& t = o.transform();
    if (!vt::SameBits(t.localRotation(), own)) return false;
    const vt::Transform* p = t.parent();
    if (!p) return true;
    const vt::Transform* pp = p->parent();
    return vt::SameBits(p->localRotation(), parent) && (pp ? pp->ChainStamp() : 0) == above;
}

void PlayerController::RotationWrite::Note(const vt::GameObject& o) {
    const vt::Transform& t = o.transform();
    object = &o;
    hierarchy = vt::gHierarchyGeneration;
    own = t.localRotation();
    const vt::Transform* p = t.parent();
    parent = p ? p->localRotation() : vt::Quat{};
    const vt::Transform* pp = p ? p->parent() : nullptr;
    above = pp ? pp->ChainStamp() : 0;
}

void PlayerController::FaceTarget(const vt::Vec3& target) {
    if (faced_.Holds(gameObject(), target)) return;
    const vt::Vec3 d = target - WorldPosition();
    LookAlong(d, glm::length(d));
    faced_.Note(gameObject(), target);
}

void PlayerController::LookAlong(const vt::Vec3& d, float length) {
    // Transform::LookAt's own steps, from the position this unit already knows.
    if (length < 1e-6f) return;
    transform().SetRotation(vt::LookRotation(d, length, vt::Vec3{0, 1, 0}));
}

void PlayerController::FaceBarToWorld() {
    // The bar keeps one orientation in the world whichever way the unit faces.
    vt::GameObject* bar = isEnemy ? HP_Enemy.get() : HP_Player.get();
    if (!bar) return;
    const bool kept = BarChainKept(bar->transform());
    // Most calls put off the write for the same bar again, on the same picture.
    if (kept && barFacing_.asked && barFacing_.bar.get() == bar) {
        NoteBarFacing(bar->transform());
        return;
    }
    FaceBarAfresh(*bar, kept);
}

bool PlayerController::BarChainKept(const vt::Transform& bar) const {
    const vt::Transform* carrier = transform().parent();
    return bar.parent() == &transform() && !(carrier && carrier->parent());
}

void PlayerController::NoteBarFacing(const vt::Transform& bar) {
    const vt::Transform* carrier = transform().parent();
    barFacing_.unit = transform().localRotation();
    barFacing_.carried = carrier != nullptr;
    if (carrier) barFacing_.carrier = carrier->localRotation();
    barFacing_.before = bar.localRotation();
    barFacing_.pending = true;
}

void PlayerController::FaceBarAfresh(vt::GameObject& bar, bool kept) {
    if (!kept) {
        // A chain the put-off write does not keep: written now, which supersedes one put off.
        if (barFacing_.bar.get() == &bar) barFacing_.pending = false;
        if (barFaced_.Holds(bar)) return;
        bar.transform().SetRotation(vt::kIdentityRotation);
        barFaced_.Note(bar);
        return;
    }
    if (barFacing_.bar.get() != &bar) {
        if (barFacing_.pending) FaceBarNow(); // the other bar's write, as it was
        barFacing_.bar = bar.ref();
    }
    barFaced_ = {}; // the bar changes at the picture, not here
    if (!barFacing_.asked) {
        barFacing_.asked = true;
        vt::GetEngine().DrawSoon(*this);
    }
    NoteBarFacing(bar.transform());
}

void PlayerController::FaceBarNow() {
    barFacing_.pending = false;
    vt::GameObject* bar = barFacing_.bar.get();
    if (!bar) return;
    vt::Transform& b = bar->transform();
    const vt::Transform& unit = transform();
    if (b.parent() != &unit || !vt::SameBits(b.localRotation(), barFacing_.before)) return;
    const vt::Transform* carrier = unit.parent();
    const bool turnsHeld = vt::SameBits(unit.localRotation(), barFacing_.unit) &&
                           (carrier ? barFacing_.carried && !carrier->parent() &&
                                          vt::SameBits(carrier->localRotation(), barFacing_.carrier)
                                    : !barFacing_.carried);
    if (turnsHeld) {
        b.SetRotation(vt::kIdentityRotation); // the turns it read are still there
        return;
    }
    // SetRotation(identity)'s steps on the turns it read: the unit's world rotation (its
    // carrier's turn times its own), its inverse, that times the identity, normalised.
    const vt::Quat world = barFacing_.carried ? barFacing_.carrier * barFacing_.unit : barFacing_.unit;
    b.SetLocalRotation(vt::Inverse(world) * vt::kIdentityRotation);
}

void PlayerController::BeforeDraw() {
    barFacing_.asked = false;
    if (barFacing_.pending) FaceBarNow();
}

void PlayerController::Update() {
    CreateGridPlayer* board = CreateGridPlayer::instance.get();
    if (!board || !board->isStartFight || isDie) return;
    Fight(*board);
}

void PlayerController::Fight(CreateGridPlayer& board) {
    if (currentHp <= 0) {
        Die();
        return;
    }

    if (isEnemy) {
        if (board.IsDongBangAllEnemy) {
            if (vt::Animator* a = animator.get()) a->SetEnabled(false);
            if (!DongBangPlayer) {
                const vt::Template effect = vt::GetEngine().LoadResource(kFreezeEffectPath);
                vt::Scene* scene = gameObject().scene();
                if (!effect) {
                    if (!reportedNoFreezeEffect) {
                        reportedNoFreezeEffect = true;
                        vt::Log::Error("no template at '" + std::string(kFreezeEffectPath) +
                                       "': enemies freeze without the effect");
                    }
                } else if (scene) {
                    // Built by hand so the copy keeps the template's own local pose under the unit.
                    auto root = effect.Build();
                    root->SetName(effect.name() + "(Clone)");
                    DongBangPlayer = scene->Adopt(std::move(root), &transform()).ref();
                }
            }
            return;
        }
        if (vt::Animator* a = animator.get()) a->SetEnabled(true);
        if (vt::GameObject* fx = DongBangPlayer.get()) vt::Destroy(*fx);
        DongBangPlayer.reset();
    }

    if (vt::GameObject* bar = Bar(); bar && bar->childCount() > 0) {
        if (vt::Image* img = BarFill(bar->child(0))) img->fillAmount = currentHp / MaxHP;
    }

    // Most frames find the target of the last one: keep its reference then.
    vt::GameObject* closest = ClosestObject((isEnemy || isBoxCoin) ? board.listAllPlayer : board.listAllEnemy);
    if (!closest) {
        nearPlayer.reset();
    } else if (nearPlayer.get() != closest) {
        nearPlayer = closest->ref();
    }

    if (typePlayer == ATK_FAR && nearPlayer) RangedAttackSignal(AnimBool::isArcher);
    if (typePlayer == ATK_PHEP && nearPlayer) RangedAttackSignal(AnimBool::isPhepATK);
    if (typePlayer == ATK_NEAR && nearPlayer && !isBoxCoin) MeleeApproach();
}

void PlayerController::SetAnimatorBool(vt::Animator& a, AnimBool which, bool value) {
    const std::weak_ptr<vt::Animator>& of = animator.weak();
    const auto i = static_cast<std::size_t>(which);
    if (of.owner_before(handlesOf_) || handlesOf_.owner_before(of) || boolHandles_[i] < 0) LookUpBool(a, which);
    a.SetBoolAt(boolHandles_[i], value);
}

void PlayerController::LookUpBool(vt::Animator& a, AnimBool which) {
    static constexpr std::string_view kNames[] = {"isRun", "isAttack", "isArcher", "isPhepATK"};
    static_assert(std::size(kNames) == static_cast<std::size_t>(AnimBool::count));
    const std::weak_ptr<vt::Animator>& of = animator.weak();
    if (of.owner_before(handlesOf_) || handlesOf_.owner_before(of)) {
        handlesOf_ = of;
        boolHandles_.fill(-1);
    }
    const auto i = static_cast<std::size_t>(which);
    if (boolHandles_[i] < 0) boolHandles_[i] = a.BoolHandle(kNames[i]);
}

// The parameter is a pulse: true on the first frame with a target, then once per 1.5 s
// of frames with a target, false otherwise. The Shoot and Cast states play through a
// whole pass whatever the bool does afterwards, and their clips call ArcherShooter at
// release and ArcherIdle at the end.
//
// ArcherIdle clears only "isArcher". A magic unit needs no rule of its own: this signal
// writes "isPhepATK" false on every frame without a pulse, so by the end of the Cast
// pass the bool is false and the animator falls back to the default state. If the
// target vanishes right after a pulse the bool stays true and Cast replays, but
// ArcherShooter launches nothing without a target, so only the pose is affected.
void PlayerController::RangedAttackSignal(AnimBool parameter) {
    vt::Animator* a = animator.get();
    if (isAttackArcherFirst) {
        if (a) SetAnimatorBool(*a, parameter, true);
        HeroCue(isEnemy, &SoundManager::FarAttackAudioBtn);
        isAttackArcherFirst = false;
    } else {
        timerArcher += vt::DeltaTime();
        if (timerArcher >= MaxTimerArcher) {
            if (a) SetAnimatorBool(*a, parameter, true);
            HeroCue(isEnemy, &SoundManager::FarAttackAudioBtn);
            timerArcher = 0;
        } else if (a) {
            SetAnimatorBool(*a, parameter, false);
        }
    }
    if (vt::GameObject* target = nearPlayer.get()) {
        const PlayerController* targetUnit = targetUnit_.Get(*target);
        FaceTarget(targetUnit ? targetUnit->WorldPosition() : target->transform().position());
    }
    FaceBarToWorld();
}

void PlayerController::MeleeApproach() {
    vt::GameObject* target = nearPlayer.get();
    if (!target) return;
    const PlayerController* targetUnit = targetUnit_.Get(*target);
    const vt::Vec3 targetPos = targetUnit ? targetUnit->WorldPosition() : target->transform().position();
    const vt::Vec3 pos = WorldPosition();
    const float d = vt::Distance(pos, targetPos);
    const float reach = isBoss ? kBossReach : kReach;
    vt::Animator* a = animator.get();
    if (d > reach) {
        HeroCue(isEnemy, &SoundManager::RunnerAudioBtn);
        if (a) {
            SetAnimatorBool(*a, AnimBool::isRun, true);
            SetAnimatorBool(*a, AnimBool::isAttack, false);
        }
        // d is the length of targetPos - pos too: negating a difference is exact.
        LookAlong(targetPos - pos, d);
        // A step proportional to the gap: the unit slows as it closes in.
        transform().SetPosition(pos + (targetPos - pos) * kApproachRate * vt::DeltaTime());
    } else {
        HeroCue(isEnemy, &SoundManager::StopRunnerAudioBtn);
        HeroCue(isEnemy, &SoundManager::NearAttackAudioBtn);
        if (a) {
            SetAnimatorBool(*a, AnimBool::isRun, false);
            SetAnimatorBool(*a, AnimBool::isAttack, true);
        }
    }
    FaceBarToWorld();
}

// The nearest living entry of a search, the one rule both searches share.
class PlayerController::NearestLiving {
public:
    explicit NearestLiving(const vt::Vec3& from) : from_(from) {}
    void Consider(vt::GameObject& o, const PlayerController* unit) {
        if (unit && unit->isDie) return;
        ConsiderAt(o, unit ? unit->WorldPosition() : o.transform().position());
    }
    // A living entry at `at`.
    void ConsiderAt(vt::GameObject& o, const vt::Vec3& at) {
        // vt::Distance in two halves: a square above the best one has a root no smaller than
        // the best distance, so only the others need their root to be compared.
        const vt::Vec3 gap = at - from_;
        const float square = glm::dot(gap, gap);
        if (!(square <= bestSquare_)) return;
        const float d = std::sqrt(square);
        // Strictly less: of equal distances the earlier list entry stays.
        if (d < bestDistance_) {
            bestDistance_ = d;
            bestSquare_ = square;
            best_ = &o;
        }
    }
    [[nodiscard]] vt::GameObject* Best() const { return best_; }
    [[nodiscard]] ObjRef Result() const { return best_ ? best_->ref() : ObjRef{}; }

private:
    vt::Vec3 from_;
    vt::GameObject* best_ = nullptr;
    float bestDistance_ = std::numeric_limits<float>::infinity();
    float bestSquare_ = std::numeric_limits<float>::infinity();
};

PlayerController::ObjRef PlayerController::GetClosestEnemy(const UnitList& enemies) const {
    vt::GameObject* best = ClosestObject(enemies);
    return best ? best->ref() : ObjRef{};
}

// What the searches know of one list, shared by all its searchers: each entry's object,
// unit and position as of its transform's last version. Most searches find the list's
// generation, the freed count and the hierarchy as the table last saw them, so an entry
// costs its liveness, one version check and the distance.
class PlayerController::SearchTable {
public:
    // The table kept for `list` (a side's list, or another one a test searches).
    static SearchTable& For(const UnitList& list) {
        for (SearchTable& t : tables_)
            if (t.list_ == &list) return t;
        SearchTable& t = tables_[next_];
        next_ = (next_ + 1) % tables_.size();
        t.list_ = &list;
        t.synced_ = false;
        return t;
    }

    vt::GameObject* Closest(const UnitList& list, const vt::Vec3& from) {
        if (!synced_ || generation_ != list.generation() || freed_ != vt::gTransformsFreed ||
            hierarchy_ != vt::gHierarchyGeneration)
            Sync(list);
        if (irregular_) {
            // Units under other parents, or objects without one: asked one by one.
            NearestLiving nearest(from);
            for (const Entry& e : entries_)
                if (e.object) nearest.Consider(*e.object, e.unit);
            return nearest.Best();
        }
        // The units share their parent: its chain's stamp, summed once for the search.
        const std::uint64_t parentStamp = parent_ ? parent_->ChainStamp() : 0;
        if (parentStamp != parentStamp_) {
            parentStamp_ = parentStamp;
            for (Entry& e : entries_)
                e.version = kStale;
        }
        // The entries' positions side by side, for a search without a branch on distances
        // (through locals: the refresh's call would have the members read again).
        Entry* const entries = entries_.data();
        const std::size_t n = entries_.size();
        float* const xs = xs_.data();
        float* const ys = ys_.data();
        float* const zs = zs_.data();
        std::uint32_t* const live = live_.data();
        for (std::size_t i = 0; i < n; ++i) {
            Entry& e = entries[i];
            if (*e.dead) {
                live[i] = 0;
                continue;
            }
            live[i] = ~std::uint32_t{0};
            const std::uint64_t version = e.transform->version();
            if (version != e.version) {
                const vt::Vec3& p = e.unit->PositionAt(version + parentStamp);
                xs[i] = p.x;
                ys[i] = p.y;
                zs[i] = p.z;
                e.version = version;
            }
        }
        const std::size_t at = vt::FirstNearest(xs, ys, zs, live, n, from);
        return at < n ? entries[at].object : nullptr;
    }

private:
    static constexpr std::uint64_t kStale = ~std::uint64_t{0};
    static constexpr bool kPassBy = true; // the liveness of an entry without a unit
    struct Entry {
        const bool* dead = &kPassBy; // the unit's isDie
        const vt::Transform* transform = nullptr;
        std::uint64_t version = kStale;
        vt::GameObject* object = nullptr; // nullptr: gone
        const PlayerController* unit = nullptr;
    };

    void Sync(const UnitList& list) {
        entries_.resize(list.size());
        // Room for the last load of four; the words past the list stay 0 (not alive).
        const std::size_t lanes = (list.size() + 3) / 4 * 4;
        for (std::vector<float>* v : {&xs_, &ys_, &zs_})
            v->assign(lanes, 0.0f);
        live_.assign(lanes, 0);
        irregular_ = false;
        parent_ = nullptr;
        bool first = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            Entry& e = entries_[i];
            e.object = list[i].get();
            e.unit = e.object ? unit_lookup::First<PlayerController>(*e.object) : nullptr;
            e.dead = &kPassBy;
            e.version = kStale;
            if (!e.object) continue;
            if (!e.unit) {
                irregular_ = true;
                continue;
            }
            e.dead = &e.unit->isDie;
            e.transform = &e.unit->transform();
            const vt::Transform* p = e.transform->parent();
            if (first) {
                parent_ = p;
                first = false;
            } else if (p != parent_) {
                irregular_ = true;
            }
        }
        // Alive now, alive until an object is freed; a unit is added to an object only with
        // a change of the hierarchy.
        generation_ = list.generation();
        freed_ = vt::gTransformsFreed;
        hierarchy_ = vt::gHierarchyGeneration;
        synced_ = true;
    }

    static std::array<SearchTable, 4> tables_;
    static std::size_t next_; // the table a list not among them takes
    const UnitList* list_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<float> xs_, ys_, zs_; // each entry's position as of its version
    std::vector<std::uint32_t> live_; // all ones for an entry alive in this search
    bool synced_ = false;
    bool irregular_ = false;
    const vt::Transform* parent_ = nullptr;
    std::uint64_t parentStamp_ = kStale;
    std::uint64_t generation_ = 0;
    std::uint64_t freed_ = 0;
    std::uint64_t hierarchy_ = 0;
};

std::array<PlayerController::SearchTable, 4> PlayerController::SearchTable::tables_;
std::size_t PlayerController::SearchTable::next_ = 0;

vt::GameObject* PlayerController::ClosestObject(const UnitList& enemies) const {
    return SearchTable::For(enemies).Closest(enemies, WorldPosition());
}

void PlayerController::RefreshPosition(std::uint64_t pose) const {
    position_ = transform().position();
    positionPose_ = pose;
    positionHierarchy_ = vt::gHierarchyGeneration;
}

PlayerController::ObjRef PlayerController::ClosestLiving(const std::vector<ObjRef>& enemies, const vt::Vec3& pos) {
    NearestLiving nearest(pos);
    for (const auto& e : enemies)
        if (vt::GameObject* o = e.get()) nearest.Consider(*o, unit_lookup::First<PlayerController>(*o));
    return nearest.Result();
}

void PlayerController::OnTriggerEnter(vt::Collider& other) {
    // A resting body keeps reporting contacts only while awake.
    WakeOwnBody();

    CreateGridPlayer* board = CreateGridPlayer::instance.get();
    if (!board || !board->isStartFight || isDie) return;

    vt::GameObject& hit = other.gameObject();
    if (hit.tag() == gameObject().tag() || !nearPlayer || &hit != nearPlayer.get()) return;

    PlayerController* victim = unit_lookup::First<PlayerController>(hit);
    if (!victim || victim->isDie) return;

    // An enemy strikes heroes; a hero strikes enemies and coin boxes, but a boss is named
    // "Boss": melee blows pass it by.
    const bool struck =
        isEnemy ? hit.CompareTag("Player")
                : hit.CompareTag("Enemy") && (Contains(hit.name(), "Enemy") || Contains(hit.name(), "BoxFarm"));
    if (struck) Strike(*victim, *board);
}

void PlayerController::Strike(PlayerController& victim, CreateGridPlayer& board) {
    victim.currentHp -= TableAt(listDamageNear_PlayerByLevel, indexLevel, "listDamageNear_PlayerByLevel");
    const float value = victim.TableAt(victim.listCoinGift_PlayerByLevel, indexLevel, "listCoinGift_PlayerByLevel");
    if (vt::Label* label = GiftCoin_Txt.get()) {
        label->text = FormatCoinLabel(value);
        // An enemy shows what its blow is worth; a hero only on the coin box's side.
        label->gameObject().SetActive(isEnemy || isBoxCoin);
        label->transform().SetRotation(vt::kIdentityRotation);
    }
    StartRoutine(waitHideGiftCoin());
    if (!isEnemy) board.PayCoins(value);
}

void PlayerController::Die() {
    isDie = true;
    CreateGridPlayer* board = CreateGridPlayer::instance.get();
    vt::GameObject* self = &gameObject();

    if (isEnemy || isBoxCoin) {
        vt::SetShown(HP_Enemy, false);
        if (board) board->listAllEnemy.Erase(self);
        if (isBoxCoin) vt::Destroy(*self);
    } else {
        vt::SetShown(HP_Player, false);
        if (board) board->listAllPlayer.Erase(self);
    }

    // Re-enabled so a frozen enemy still plays its death.
    if (vt::Animator* a = animator.get()) a->SetEnabled(true);
    if (isEnemy) {
        if (vt::GameObject* fx = DongBangPlayer.get()) vt::Destroy(*fx);
        DongBangPlayer.reset();
    }
    if (vt::Label* label = GiftCoin_Txt.get()) label->gameObject().SetActive(false);
    if (vt::Animator* a = animator.get()) a->SetTrigger("TriggerDie");

    if (isEnemy) return;
    if (typePlayer == ATK_NEAR) HeroCue(isEnemy, &SoundManager::StopRunnerAudioBtn);
    HeroCue(isEnemy, &SoundManager::DieAudioBtn);
}

void PlayerController::ArcherShooter() {
    vt::GameObject* target = nearPlayer.get();
    if (!target) return;
    vt::GameObject* muzzle = currentWeapon.get();
    if (!MuiTen || !muzzle) {
        vt::Log::Error("unit '" + gameObject().name() + "' has no projectile or muzzle to shoot from");
        return;
    }
    vt::GameObject& shot = vt::Instantiate(MuiTen, muzzle->transform().position(), muzzle->transform().rotation());
    if (auto* arrow = shot.GetComponent<MuiTenControl>()) {
        arrow->isBoxCoin = isBoxCoin;
        arrow->target = target->ref();
        arrow->RootPlayer = gameObject().ref();
        arrow->indexLevel = indexLevel;
    }
}

void PlayerController::ArcherIdle() {
    if (vt::Animator* a = animator.get()) SetAnimatorBool(*a, AnimBool::isArcher, false);
}

vt::Routine PlayerController::waitHideGiftCoin() {
    co_await vt::Wait(kGiftCoinShown);
    if (vt::Label* label = GiftCoin_Txt.get()) label->gameObject().SetActive(false);
}

void PlayerController::OnAnimationEvent(std::string_view name) {
    if (name == "ArcherShooter") {
        ArcherShooter();
    } else if (name == "ArcherIdle") {
        ArcherIdle();
    }
}
