#include "platform/PhysicsWorld.h"

#include "platform/Log.h"
#include "platform/Rigidbody.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace vt {
namespace {

// Shapes are compared bit for bit between steps, so there must be no padding.
using ShapeBits = std::array<std::uint32_t, 17>;
static_assert(sizeof(ColliderShape) == sizeof(ShapeBits));

bool SameBits(const ColliderShape& a, const ColliderShape& b) {
    const auto x = std::bit_cast<ShapeBits>(a);
    const auto y = std::bit_cast<ShapeBits>(b);
    std::uint32_t diff = 0;
    for (std::size_t i = 0; i < x.size(); ++i)
        diff |= x[i] ^ y[i];
    return diff == 0;
}

// Keeps near-parallel edge pairs from producing a bogus separating axis.
constexpr float kCrossEpsilon = 1e-6f;
constexpr float kParallelRay = 1e-8f;

bool PendingDestroy(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->destroyRequested()) return true;
    return false;
}

// Destroyed (or about to be) colliders get no more callbacks.
bool Alive(const Collider* c) { return c && !PendingDestroy(c->gameObject()); }

bool TakesPart(const Collider& c) {
    if (!c.enabled() || !c.gameObject().scene()) return false;
    // Shown and not waiting to be destroyed, in one walk up.
    for (const GameObject* p = &c.gameObject(); p; p = p->parent())
        if (!p->activeSelf() || p->destroyRequested()) return false;
    return true;
}

bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
    // Separating axes in a's frame: a's three faces, b's three faces, then the nine edge
    // crosses. Touching is not overlapping, so an axis separates when the gap is >= 0.
    // Each row of the rotation is worked out as its face axis is tested: most pairs part on
    // the first ones.
    float r[3][3];
    float absR[3][3];
    float t[3];
    const Vec3 d = b.center - a.center;
    const Vec3& ea = a.halfExtents;
    const Vec3& eb = b.halfExtents;

    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]);
        }
        t[i] = glm::dot(d, a.axes[i]);
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) >= ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float dist = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(dist) >= ra + eb[j]) return false;
    }
    float absRx[3][3]; // widened, for the cross axes only
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absRx[i][j] = absR[i][j] + kCrossEpsilon;
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absRx[i2][j] + ea[i2] * absRx[i1][j];
            const float rb = eb[j1] * absRx[i][j2] + eb[j2] * absRx[i][j1];
            const float dist = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(dist) >= ra + rb) return false;
        }
    }
    return true;
}

bool SphereBox(const ColliderShape& s, const ColliderShape& box) {
    const Vec3 d = s.center - box.center;
    float dist2 = 0.0f;
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const float p = std::abs(glm::dot(d, box.axes[i]));
        const float e = box.halfExtents[i];
        if (p >= e) inside = false;
        if (p > e) dist2 += (p - e) * (p - e);
    }
    // A centre strictly inside penetrates even for a zero radius.
    return inside || dist2 < s.radius * s.radius;
}

bool RayBox(const Vec3& origin, const Vec3& dir, const ColliderShape& box, float& hit) {
    // Slabs in the box's own frame; starting inside clamps the entry to 0.
    const Vec3 d = origin - box.center;
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i) {
        const float o = glm::dot(d, box.axes[i]);
        const float dd = glm::dot(dir, box.axes[i]);
        const float e = box.halfExtents[i];
        if (std::abs(dd) < kParallelRay) {
            if (std::abs(o) > e) return false;
            continue;
        }
        float t1 = (-e - o) / dd;
        float t2 = (e - o) / dd;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    hit = tmin;
    return true;
}

bool RaySphere(const Vec3& origin, const Vec3& dir, const ColliderShape& s, float& hit) {
    const Vec3 m = origin - s.center;
    const float c = glm::dot(m, m) - s.radius * s.radius;
    if (c <= 0.0f) {
        hit = 0.0f;
        return true;
    }
    const float b = glm::dot(m, dir);
    if (b > 0.0f) return false; // outside and pointing away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    hit = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

} // namespace

PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Register(Collider& c) {
    if (c.serial_ != 0) return;
    c.serial_ = nextSerial_++;
    entries_.push_back({&c, c.serial_});
}

void PhysicsWorld::Register(Rigidbody& body) { bodies_.push_back(&body); }

void PhysicsWorld::Unregister(const Collider& c) {
    // Entries are in serial order.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c.serial_,
                               [](const Entry& e, std::uint64_t serial) { return e.serial < serial; });
    if (it != entries_.end() && it->serial == c.serial_ && it->collider == &c) it->collider = nullptr;
}

void PhysicsWorld::Unregister(const Rigidbody& body) {
    std::replace(bodies_.begin(), bodies_.end(), const_cast<Rigidbody*>(&body), static_cast<Rigidbody*>(nullptr));
}

void PhysicsWorld::Integrate(float dt) {
    std::erase(bodies_, nullptr);
    for (Rigidbody* body : bodies_) {
        if (!body || body->isKinematic || !body->isActiveAndEnabled() || !body->gameObject().scene()) continue;
        if (PendingDestroy(body->gameObject())) continue;
        if (body->useGravity) body->velocity += kGravity * dt;
        if (body->velocity == Vec3{0.0f}) continue;
        Transform& t = body->transform();
        t.SetPosition(t.position() + body->velocity * dt);
    }
}

bool PhysicsWorld::Overlap(const Collider& a, const Collider& b) { return Overlap(a.WorldShape(), b.WorldShape()); }

bool PhysicsWorld::Overlap(const ColliderShape& a, const ColliderShape& b) {
    // Cheap reject first: every shape lies inside its bounding sphere.
    const Vec3 d = b.center - a.center;
    const float reach = a.radius + b.radius;
    if (glm::dot(d, d) >= reach * reach) return false;
    using Kind = ColliderShape::Kind;
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return true; // the check above was exact
    if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox(a, b);
    return a.kind == Kind::Sphere ? SphereBox(a, b) : SphereBox(b, a);
}

bool PhysicsWorld::CollectLive() {
    std::erase_if(entries_, [](const Entry& e) { return e.collider == nullptr; });
    // Same pairs need the same colliders in the same order, each with the same body and
    // the same shape bits: the pair tests read nothing else.
    bool same = pairsKept_;
    std::size_t k = 0;
    for (Entry& e : entries_) {
        // Its object owns it and is freed only at a frame end, so the pointer stays good.
        Collider* c = e.collider;
        if (!TakesPart(*c)) continue;
        const Rigidbody* body = c->attachedRigidbody();
        const ColliderShape shape = c->WorldShape();
        if (k == live_.size()) live_.emplace_back();
        Live& l = live_[k++];
        l.entry = &e;
        if (l.collider == c && l.serial == e.serial && l.body == body && SameBits(l.shape, shape)) continue;
        same = false;
        l.collider = c;
        l.serial = e.serial;
        l.body = body;
        l.shape = shape;
        Bound(l);
    }
    if (k != live_.size()) {
        same = false;
        live_.resize(k);
    }
    return same;
}

void PhysicsWorld::Bound(Live& l) {
    static const glm::mat3 kAxisAligned{1.0f};
    // Widened so that rounding never drops a pair the exact test would keep.
    const Vec3 slack = Vec3{1e-4f} + glm::abs(l.shape.center) * 1e-5f;
    const Vec3 reach = Vec3{l.shape.radius * 1.001f} + slack;
    l.lo = l.shape.center - reach;
    l.hi = l.shape.center + reach;
    if (l.shape.kind == ColliderShape::Kind::Box) {
        const glm::mat3& r = l.shape.axes;
        const Vec3& e = l.shape.halfExtents;
        const Vec3 extent = glm::abs(r[0]) * e.x + glm::abs(r[1]) * e.y + glm::abs(r[2]) * e.z;
        const Vec3 tight = extent * 1.001f + slack;
        l.tightLo = l.shape.center - tight;
        l.tightHi = l.shape.center + tight;
        l.turnedBox = r != kAxisAligned;
    } else {
        l.tightLo = l.lo;
        l.tightHi = l.hi;
        l.turnedBox = false;
    }
    l.sweepLo = l.turnedBox ? l.lo.x : l.tightLo.x;
    l.sweepHi = l.turnedBox ? l.hi.x : l.tightHi.x;
    l.sweepLoZ = l.turnedBox ? l.lo.z : l.tightLo.z;
    l.sweepHiZ = l.turnedBox ? l.hi.z : l.tightHi.z;
}

void PhysicsWorld::SortSweep() {
    // Units move little between steps, so last step's order is nearly this one's: start from
    // it (newcomers at the end) and finish with an insertion sort.
    ++sweeps_;
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    byRank_.assign(sweep_.size(), kNone);
    newcomers_.clear();
    for (std::uint32_t i = 0; i < live_.size(); ++i) {
        const Entry& e = *live_[i].entry;
        if (e.sweptIn == sweeps_ - 1 && e.sweepRank < byRank_.size()) {
            byRank_[e.sweepRank] = i;
        } else {
            newcomers_.push_back(i);
        }
    }
    sweep_.clear();
    auto add = [this](std::uint32_t i) {
        const Live& l = live_[i];
        sweep_.push_back({l.sweepLo, l.sweepHi, l.sweepLoZ, l.sweepHiZ, i, l.turnedBox, l.body});
    };
    for (const std::uint32_t i : byRank_)
        if (i != kNone) add(i);
    for (const std::uint32_t i : newcomers_)
        add(i);
    const auto before = [](const SweepItem& a, const SweepItem& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
    };
    for (std::size_t s = 1; s < sweep_.size(); ++s) {
        const SweepItem item = sweep_[s];
        std::size_t t = s;
        for (; t > 0 && before(item, sweep_[t - 1]); --t)
            sweep_[t] = sweep_[t - 1];
        sweep_[t] = item;
    }
    for (std::uint32_t s = 0; s < sweep_.size(); ++s) {
        Entry& e = *live_[sweep_[s].index].entry;
        e.sweepRank = s;
        e.sweptIn = sweeps_;
    }
}

void PhysicsWorld::KeepContacts() {
    for (Contact& c : contacts_) {
        const bool trigger = c.pa->isTrigger || c.pb->isTrigger;
        c.begun = c.trigger != trigger;
        if (!c.begun) continue;
        // A pair that changed kind ends as the old kind and begins as the new one.
        ended_.push_back(c);
        c.trigger = trigger;
    }
}

void PhysicsWorld::FindContacts(bool unchanged) {
    current_.clear();
    ended_.clear();
    if (unchanged) {
        KeepContacts();
        return;
    }
    pairsKept_ = false; // until the new pairs are in contacts_
    // Sweep and prune along x finds the pairs whose boxes meet; only those can overlap.
    // The shape's own box is a safe reject against a sphere (the distance to the box is at
    // least the boxes' gap) and against a box along the world axes (the overlap test's own
    // face axes are then the world axes). Two turned boxes fall back to their bounding
    // spheres' boxes, as the overlap test's first check would.
    SortSweep();
    pairs_.clear();
    const std::size_t n = sweep_.size();
    for (std::size_t s = 0; s < n; ++s) {
        const SweepItem& sa = sweep_[s];
        const Live& a = live_[sa.index];
        for (std::size_t t = s + 1; t < n && sweep_[t].lo <= sa.hi; ++t) {
            const SweepItem& sb = sweep_[t];
            if (!sa.body && !sb.body) continue;
            if (sa.body == sb.body) continue; // one unit's own volumes
            // Apart on z by the sweep's boxes, which hold the boxes tested below.
            if (sb.loZ > sa.hiZ || sa.loZ > sb.hiZ) continue;
            const Live& b = live_[sb.index];
            if (sa.turnedBox && sb.turnedBox) {
                if (b.lo.z > a.hi.z || a.lo.z > b.hi.z || b.lo.y > a.hi.y || a.lo.y > b.hi.y) continue;
            } else if (b.tightLo.x > a.tightHi.x || a.tightLo.x > b.tightHi.x || b.tightLo.z > a.tightHi.z ||
                       a.tightLo.z > b.tightHi.z || b.tightLo.y > a.tightHi.y || a.tightLo.y > b.tightHi.y) {
                continue;
            }
            if (!Overlap(a.shape, b.shape)) continue;
            const auto [i, j] = std::minmax(sa.index, sb.index);
            pairs_.push_back(std::uint64_t{i} << 32 | j);
        }
    }
    // In serial order (live_ is), as a test of every pair would find them.
    std::sort(pairs_.begin(), pairs_.end());
    for (const std::uint64_t key : pairs_) {
        const Live& a = live_[key >> 32];
        const Live& b = live_[key & 0xffffffffu];
        Contact c;
        c.lo = a.entry->serial;
        c.hi = b.entry->serial;
        c.pa = a.collider;
        c.pb = b.collider;
        c.trigger = a.collider->isTrigger || b.collider->isTrigger;
        current_.push_back(std::move(c));
    }
    // Both lists are sorted by (lo, hi): live_ is in serial order.
    auto key = [](const Contact& c) { return std::pair{c.lo, c.hi}; };
    auto fresh = [](Contact& c) {
        c.a = Ref<Collider>(std::static_pointer_cast<Collider>(c.pa->shared_from_this()));
        c.b = Ref<Collider>(std::static_pointer_cast<Collider>(c.pb->shared_from_this()));
    };
    std::size_t k = 0;
    for (Contact& c : current_) {
        while (k < contacts_.size() && key(contacts_[k]) < key(c))
            ended_.push_back(contacts_[k++]);
        if (k < contacts_.size() && key(contacts_[k]) == key(c)) {
            // A pair that changed kind ends as the old kind and begins as the new one.
            c.begun = contacts_[k].trigger != c.trigger;
            if (c.begun) {
                ended_.push_back(contacts_[k]);
                fresh(c);
            } else {
                // The same colliders (serials are never reused): keep their references.
                c.a = std::move(contacts_[k].a);
                c.b = std::move(contacts_[k].b);
            }
            ++k;
        } else {
            c.begun = true;
            fresh(c);
        }
    }
    while (k < contacts_.size())
        ended_.push_back(contacts_[k++]);
    contacts_.swap(current_);
    current_.clear();
    pairsKept_ = true;
}

void PhysicsWorld::Step() {
    if (stepping_) {
        Log::Error("PhysicsWorld::Step called from a contact callback; ignored");
        return;
    }
    stepping_ = true;
    struct Done {
        PhysicsWorld* w;
        ~Done() {
            w->stepping_ = false;
            w->ended_.clear();
        }
    } done{this};

    FindContacts(CollectLive());

    // Report() checks both sides first, so ended pairs of destroyed objects drop silently.
    for (const Contact& c : ended_)
        Report(c, c.trigger ? Hook::TriggerExit : Hook::CollisionExit, false);
    for (const Contact& c : contacts_)
        if (c.begun && c.trigger) Report(c, Hook::TriggerEnter, true);
    for (const Contact& c : contacts_)
        Report(c, c.trigger ? Hook::TriggerStay : Hook::CollisionStay, true);
}

void PhysicsWorld::Report(const Contact& c, Hook hook, bool held) {
    Collider* a = held ? c.pa : c.a.get();
    Collider* b = held ? c.pb : c.b.get();
    if (!Alive(a) || !Alive(b)) return;
    // The trigger volume hears first; otherwise the earlier registered collider.
    if (b->isTrigger && !a->isTrigger) std::swap(a, b);
    bool known = true;
    if (!Tell(*a, *b, hook, known)) return;
    Tell(*b, *a, hook, known);
}

bool PhysicsWorld::Tell(Collider& self, Collider& other, Hook hook, bool& known) {
    // Nothing is freed before the frame ends, so both colliders stay readable here; what
    // a callback can do is ask for their destruction, which ends the pair's calls.
    GameObject& receiver = self.Receiver();
    const Component::Hook bit = hook == Hook::TriggerEnter    ? Component::kHookTriggerEnter
                                : hook == Hook::TriggerStay   ? Component::kHookTriggerStay
                                : hook == Hook::TriggerExit   ? Component::kHookTriggerExit
                                : hook == Hook::CollisionStay ? Component::kHookCollisionStay
                                                              : Component::kHookCollisionExit;
    // Components added by a callback hear from the next report on.
    const std::size_t n = receiver.components().size();
    for (std::size_t i = 0; i < n && i < receiver.components().size(); ++i) {
        Component* comp = receiver.components()[i].get();
        if (comp->HookIsEmpty(bit)) continue; // known to do nothing
        if (!known && (!Alive(&self) || !Alive(&other))) return false;
        known = false;
        switch (hook) {
        case Hook::TriggerEnter: comp->OnTriggerEnter(other); break;
        case Hook::TriggerStay: comp->OnTriggerStay(other); break;
        case Hook::TriggerExit: comp->OnTriggerExit(other); break;
        case Hook::CollisionStay: comp->OnCollisionStay(other); break;
        case Hook::CollisionExit: comp->OnCollisionExit(other); break;
        }
    }
    if (!known) known = Alive(&self) && Alive(&other);
    return known;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance) const {
    if (!(maxDistance >= 0.0f)) return std::nullopt; // negative or NaN
    const float len = glm::length(ray.direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return std::nullopt;
    const Vec3 dir = ray.direction / len;

    std::optional<RaycastHit> best;
    for (const Entry& e : entries_) {
        Collider* c = e.collider;
        if (!c || c->isTrigger || !c->isActiveAndEnabled() || !c->gameObject().scene()) continue;
        const ColliderShape s = c->WorldShape();
        float t = 0.0f;
        const bool hit =
            s.kind == ColliderShape::Kind::Box ? RayBox(ray.origin, dir, s, t) : RaySphere(ray.origin, dir, s, t);
        if (!hit || t > maxDistance) continue;
        // Strictly nearer only: on a tie the earlier registered collider wins.
        if (!best || t < best->distance) best = RaycastHit{c, ray.origin + dir * t, t};
    }
    return best;
}

} // namespace vt
