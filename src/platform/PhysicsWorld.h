#pragma once
// Contacts between colliders, found once per fixed step (Engine calls Step at 50 Hz).
//
// Who takes part: a collider that is enabled, on a shown object that is not waiting to be
// destroyed. A pair is considered only when at least one side has a Rigidbody, and never
// between two colliders under the same Rigidbody (a unit's weapon and its own body).
// A pair is a trigger pair if either collider isTrigger, else solid.
//
// Reports of one step, in this order:
//  1. ends: OnTriggerExit / OnCollisionExit, for pairs that no longer overlap or whose
//     collider was disabled or hidden; a pair whose object was destroyed or is waiting to
//     be destroyed is dropped without an end;
//  2. begins: OnTriggerEnter (a solid pair has no begin hook);
//  3. stays: OnTriggerStay / OnCollisionStay for every current pair, the new ones too.
// Within each phase pairs go in order of their colliders' registration serials. Each
// side's callback goes to every component of that side's Receiver() (disabled ones too),
// with the other collider as argument; the trigger volume's side hears first (a cell before the hero on
// it), else the collider registered first.
//
// Pairs are collected as weak refs before any callback runs, and both colliders are
// checked before each callback, so a callback may destroy objects (itself included): the
// destroyed side's remaining callbacks of the step are skipped and no end is reported.
// Colliders created during callbacks join in the next step.
//
// Integrate moves the non-kinematic bodies (see Rigidbody); the engine calls it before
// each Step, so contacts are found where the bodies now are.
#include "platform/Collider.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vt {

class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0.0f};
    float distance = 0.0f;
};

class PhysicsWorld {
public:
    static constexpr Vec3 kGravity{0.0f, -9.81f, 0.0f};

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Called by Collider::Awake; registering twice does nothing.
    void Register(Collider& c);
    // Called once by Rigidbody::Awake.
    void Register(Rigidbody& body);
    // Called as a registered collider or body is freed.
    void Unregister(const Collider& c);
    void Unregister(const Rigidbody& body);
    // Moves every non-kinematic body of a shown object by `dt` seconds: gravity (when the
    // body uses it) into its velocity, then its velocity into its world position.
    void Integrate(float dt);
    // One fixed step: find contacts and report them.
    void Step();
    // The nearest solid (non-trigger), shown, enabled collider along the ray within
    // maxDistance. A ray that starts inside a shape hits it at distance 0.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // Whether two shapes overlap now; shapes that only touch do not.
    [[nodiscard]] static bool Overlap(const Collider& a, const Collider& b);
    [[nodiscard]] static bool Overlap(const ColliderShape& a, const ColliderShape& b);

private:
    static bool OverlapShapes(const ColliderShape& a, const ColliderShape& b);
    using FieldBits = std::array<std::uint32_t, Collider::kShapeFields>;
    // A registered collider; nullptr once freed, until the next step drops the entry.
    struct Entry {
        Collider* collider = nullptr;
        std::uint64_t serial = 0;
        // Its place in the last sweep order, where the next sort starts from, while the sweep's
        // members are those of `sweptIn` (see sweepMembers_).
        std::uint32_t sweepRank = 0;
        std::uint64_t sweptIn = ~std::uint64_t{0};
        // Whether it is enabled on a shown object not waiting to be destroyed, as of its
        // enabled flag and its object's shown and links stamps (nothing else changes that).
        bool shownAndKept = false;
        bool enabledAt = false;
        std::uint64_t shownAt = ~std::uint64_t{0};
        std::uint64_t linksAt = ~std::uint64_t{0};
    };
    // A collider taking part in this step, with what the pair tests need. Kept from step
    // to step: `collider` and `body` are only compared until the collider is seen again.
    struct alignas(64) Live {
        // First what each step reads of every collider, in its first two cache lines.
        Collider* collider = nullptr;
        // `body` and `shape` were read at these: they hold while its object's links stamp,
        // the collider's fields and every transform of its chain are as then.
        std::uint64_t poseAt = 0;
        FieldBits fields{};
        // The collider's ExtraFields(), read with its center in place of Fields().
        const float* extra = nullptr;
        // The transforms from its object up to the root, as of `linksAt`, so that the
        // check above reads them side by side; kDeepChain: too many, walk up instead.
        static constexpr std::uint8_t kChain = 4;
        static constexpr std::uint8_t kDeepChain = kChain + 1;
        std::array<const Transform*, kChain> chain{};
        std::uint8_t extraCount = 0;
        std::uint8_t chainLength = 0;
        // Its collider, body or shape differs from the last step's in this place.
        bool moved = true;
        // isTrigger as the last collection read it: no callback runs before its pairs read it.
        bool trigger = false;
        std::uint64_t linksAt = ~std::uint64_t{0};
        Entry* entry = nullptr; // set again each step (entries_ may have moved)
        std::uint64_t serial = 0;
        const Rigidbody* body = nullptr;
        ColliderShape shape;
        // The bounding sphere's box and the shape's own box, both a little widened. Between
        // a tilted box and another turned one only the sphere's box is a safe reject (see
        // FindContacts).
        Vec3 lo{0.0f};
        Vec3 hi{0.0f};
        Vec3 tightLo{0.0f};
        Vec3 tightHi{0.0f};
        bool turnedBox = false;
        // A turned box whose up axis is not exactly the world's. Bound's stores run into the
        // bytes after it: kept last.
        bool tiltedBox = false;
    };
    // `a` is the side with the lower serial.
    struct Contact {
        std::uint64_t lo = 0;
        std::uint64_t hi = 0;
        Ref<Collider> a;
        Ref<Collider> b;
        bool trigger = false;
        bool begun = false;
        // isTrigger of a (1) and of b (2): which side hears first.
        std::uint8_t sides = 0;
        // The colliders while the step's pairs are being found (a and b are set from them).
        Collider* pa = nullptr;
        Collider* pb = nullptr;
    };
    enum class Hook { TriggerEnter, TriggerStay, TriggerExit, CollisionStay, CollisionExit };
    // The generations at which both sides of a pair were last seen alive: they still are
    // while neither has moved (a destroy request moves one, a new parent the other).
    struct Seen {
        std::uint64_t activity = ~std::uint64_t{0};
        std::uint64_t hierarchy = ~std::uint64_t{0};
        [[nodiscard]] bool Current() const {
            return activity == gActivityGeneration && hierarchy == gHierarchyGeneration;
        }
        void Now() {
            activity = gActivityGeneration;
            hierarchy = gHierarchyGeneration;
        }
    };

    // What decides who takes part: while these are as when live_ was filled, the same
    // colliders take part in the same order, each with the same body.
    struct Members {
        std::uint64_t activity = ~std::uint64_t{0};
        std::uint64_t hierarchy = ~std::uint64_t{0};
        std::uint64_t registered = 0; // nextSerial_
        std::uint64_t freed = 0;      // freed_
        bool operator==(const Members&) const = default;
    };

    // True when the colliders taking part, their bodies and their shapes are all as in
    // the last step.
    bool CollectLive();
    // Whether every collider of entries_ takes part or not as when live_ was filled, seen
    // after only flags moved (shown, hidden, enabled, asked to be destroyed).
    bool TakingPartHolds();
    // Whether l's shape holds: its fields and the transforms up its chain are as then.
    static bool ShapeHolds(const Live& l);
    // The fields part of it for a collider whose fields live elsewhere than ExtraFields().
    static bool FieldsHoldAsRead(const Live& l);
    // What l's collider's Fields() gives now, read in place when it can be.
    static FieldBits FieldsOf(const Live& l);
    // The shape read afresh; false when its bits changed (l.moved then).
    static bool Reshape(Live& l, const FieldBits& fields);
    static void Chain(Live& l);
    void FindContacts(bool unchanged);
    // pairs_ made into contacts_ without moving them, when they are contacts_'s own pairs
    // of the same kinds; false (nothing changed) otherwise.
    bool KeptInPlace();
    static void Bound(Live& l);
    // The pairs of the last step again, with only the trigger flags looked at afresh.
    void KeepContacts();
    // `held`: the pair was found in this step, so its colliders are still allocated and
    // its raw pointers stand in for the references.
    void Report(const Contact& c, Hook hook, bool held);
    template <Hook H> void ReportAs(const Contact& c, bool held);
    // Tells self's listeners `hearers` of the hook; false once a side is destroyed or
    // waiting to be: the pair's calls stop.
    template <Hook H>
    bool TellAs(Collider& self, Collider& other, Seen& seen, Component* const* hearers, std::size_t n);
    // Self's listeners for the hook, brought up to date.
    static const std::vector<Component*>& Hearers(Collider& self, Hook hook);
    static const std::vector<Component*>& RefreshHearers(Collider& self, Hook hook);
    void ReportStays();
    // Each pair's stays told as Report would, in contacts_'s order.
    void ReportStaysInTurn();
    void PlanStays();

    std::vector<Entry> entries_;     // registration order
    std::vector<Rigidbody*> bodies_; // registration order; freed ones are nullptr
    std::uint64_t nextSerial_ = 1;
    std::uint64_t freed_ = 0; // colliders unregistered so far
    Members members_;         // as live_ was last filled from entries_
    bool stepping_ = false;
    std::vector<Live> live_; // by serial
    Seen collected_;         // every collider of live_ was alive then
    // A live_ entry as the sweep reads it, kept small so the sweep walks contiguous memory.
    struct SweepItem {
        float lo = 0.0f;
        float hi = 0.0f;
        // Along the other floor axis.
        float loAcross = 0.0f;
        float hiAcross = 0.0f;
        // Up and down: the shape's own box, or for a tilted box no bound at all (its pairs
        // are tested whole in the pair loop).
        float loUp = 0.0f;
        float hiUp = 0.0f;
        std::uint32_t index = 0;
        bool turnedBox = false;
        bool tiltedBox = false;
        const Rigidbody* body = nullptr;
    };
    void SortSweep();
    void ChooseSweepAxis();

    std::uint64_t sweeps_ = 0;
    // Moves on whenever the sweep's items are gathered afresh from live_.
    std::uint64_t sweepMembers_ = 0;
    // Counts the times live_ was filled afresh from entries_; as of the last sweep.
    std::uint64_t liveFill_ = 0;
    std::uint64_t sweptFill_ = ~std::uint64_t{0};
    // The floor axis the sweep runs along (0: x, 2: z): the one the boxes spread over most.
    int sweepAxis_ = 0;
    // pairs_ and contacts_ are what the colliders of live_ give.
    bool pairsKept_ = false;
    std::vector<SweepItem> sweep_; // by (lo, index)
    // sweep_'s lo, loAcross, hiAcross, loUp and hiUp side by side, for the pair loop's vector loads.
    std::vector<float> sweepLo_;
    std::vector<float> sweepLoAcross_;
    std::vector<float> sweepHiAcross_;
    std::vector<float> sweepLoUp_;
    std::vector<float> sweepHiUp_;
    std::vector<std::uint32_t> byRank_;    // live_ indices by their last sweep rank
    std::vector<std::uint32_t> newcomers_; // live_ indices not in the last sweep
    std::vector<std::uint64_t> pairs_;     // overlapping pairs, as lower index << 32 | higher
    // The step's pairs as bits: row i (words of them a row) has bit j for the pair (i, j);
    // pairRows_ has bit i for a row with bits. All clear between steps.
    std::vector<std::uint64_t> pairBits_;
    std::vector<std::uint64_t> pairRows_;
    std::vector<Contact> contacts_; // the pairs overlapping after the last step, by (lo, hi)
    std::vector<Contact> current_;
    std::vector<Contact> ended_;
    // Moves on whenever contacts_ gains or loses a pair or a pair's sides change kind.
    std::uint64_t contactsEpoch_ = 0;
    // Some collider of live_ may have changed isTrigger since the pairs' kinds were read.
    bool triggersMoved_ = true;
    // Some pair of contacts_ may still be marked begun.
    bool begunLeft_ = true;
    std::uint64_t lastStaysEpoch_ = ~std::uint64_t{0};
    // The stays of contacts_ laid out as the reports would find them: each pair's sides in
    // the order they hear, with their listeners. Good while contactsEpoch_ and the hierarchy
    // generation are as then and no listener has been seen to leave its hook empty since.
    struct StayPair {
        Collider* first = nullptr;
        Collider* second = nullptr;
        std::uint32_t firstCalls = 0;
        std::uint32_t secondCalls = 0;
        Hook hook = Hook::TriggerStay;
    };
    std::vector<StayPair> stayPairs_;
    std::vector<Component*> stayCalls_;
    std::uint64_t stayEpoch_ = ~std::uint64_t{0};
    std::uint64_t stayHierarchy_ = ~std::uint64_t{0};
    bool stayStale_ = true;
};

} // namespace vt
