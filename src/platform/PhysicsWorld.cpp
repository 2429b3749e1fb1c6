#include "platform/PhysicsWorld.h"

#include "platform/Log.h"
#include "platform/Rigidbody.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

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

// How many sweeps the sweep axis is kept for before it is chosen again.
constexpr std::uint64_t kSweepAxisEvery = 16;

// Up to how many colliders the step's pairs are put in order by a bit table (n * n bits).
constexpr std::size_t kPairTable = 512;

// How many colliders or listeners ahead of the one at hand the step asks memory for.
constexpr std::size_t kFetchAhead = 4;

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

// Enabled, shown and not waiting to be destroyed, in one walk up.
bool ShownAndKept(const Collider& c) {
    if (!c.enabled()) return false;
    for (const GameObject* p = &c.gameObject(); p; p = p->parent())
        if (!p->activeSelf() || p->destroyRequested()) return false;
    return true;
}

using FieldBits = std::array<std::uint32_t, Collider::kShapeFields>;

FieldBits BitsOf(const Collider& c) { return std::bit_cast<FieldBits>(c.Fields()); }

bool SameBits(const FieldBits& a, const FieldBits& b) {
    std::uint32_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= a[i] ^ b[i];
    return diff == 0;
}

// Which of a pair are triggers, as bits: 1 the first, 2 the second.
std::uint8_t Sides(bool a, bool b) { return static_cast<std::uint8_t>((a ? 1 : 0) | (b ? 2 : 0)); }

#if defined(__SSE2__)
// Loads read four floats from a three-float member: the fourth must still lie in the shape.
static_assert(offsetof(ColliderShape, center) + 4 * sizeof(float) <= sizeof(ColliderShape));
static_assert(offsetof(ColliderShape, axes) + 3 * sizeof(Vec3) + sizeof(float) <= sizeof(ColliderShape));
static_assert(offsetof(ColliderShape, halfExtents) + 4 * sizeof(float) <= sizeof(ColliderShape));

template <int I> __m128 Splat(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(I, I, I, I)); }

// Whether b's center lies strictly inside a (t: the center in a's frame, as BoxBox works it
// out) and both boxes are of a sane make: then no axis of BoxBox parts them, so it may answer
// at once. Lanes: x, y and z of the axes of a (ax..az) and of b (bx..bz); the fourth is unused.
//
// Why, in real numbers on the very floats BoxBox reads, with u = 2^-24 and |r[i][j]| < 1.21
// (the axes are shorter than 1.1): |t[i]| < ea[i] bounds each axis's distance by a's share
// of its reach, so
//  - a's face i: |t[i]| < ea[i] <= ea[i] + rb, however rounded;
//  - b's face j: the distance is under Q = sum ea[i] |r[i][j]| <= 3.63 max(ea), and
//    eb[j] >= 2^-16 max(ea) is far above the 7 u Q the roundings of both sides can take;
//  - a's axis i across b's axis j: the distance is under S = ea[i2] |r[i1][j]| + ea[i1]
//    |r[i2][j]|, ra is at least S + 1e-6 (ea[i1] + ea[i2]) before rounding, and the
//    roundings take at most 6 u (S + 1e-6 (ea[i1] + ea[i2])) < 4.4e-7 (ea[i1] + ea[i2]).
// The extents' bounds (2^-60 to 2^60) keep every number clear of overflow, and the margins
// far above the subnormals' absolute rounding.
[[gnu::always_inline]] inline bool HoldsCenter(__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz,
                                               __m128 t, __m128 ea, __m128 eb) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 longest = _mm_set1_ps(1.21f);
    const __m128 smallest = _mm_set1_ps(0x1p-60f);
    const __m128 largest = _mm_set1_ps(0x1p60f);
    // Squared lengths of the axes, lane i: axis i (NaNs fail every test below).
    const __m128 la = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)), _mm_mul_ps(az, az));
    const __m128 lb = _mm_add_ps(_mm_add_ps(_mm_mul_ps(bx, bx), _mm_mul_ps(by, by)), _mm_mul_ps(bz, bz));
    __m128 ok = _mm_cmplt_ps(_mm_and_ps(t, absMask), ea);
    ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmpge_ps(ea, smallest), _mm_cmple_ps(ea, largest)));
    ok = _mm_and_ps(ok, _mm_cmple_ps(eb, largest));
    ok = _mm_and_ps(ok, _mm_and_ps(_mm_cmplt_ps(la, longest), _mm_cmplt_ps(lb, longest)));
    // The largest of ea's three lanes in every lane.
    const __m128 ea1 = _mm_shuffle_ps(ea, ea, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 ea2 = _mm_shuffle_ps(ea, ea, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 eaMax = _mm_max_ps(ea, _mm_max_ps(ea1, ea2));
    ok = _mm_and_ps(ok, _mm_cmpge_ps(_mm_mul_ps(eb, _mm_set1_ps(0x1p16f)), eaMax));
    return (_mm_movemask_ps(ok) & 0x7) == 0x7;
}

// Each lane is one axis's number, worked out with the operations, in the order, of the
// one-axis-at-a-time test in the #else branch below, so it has the same bits; the fourth
// lane is left out. Only whether some axis separates is asked, not which, so every axis is
// tested (most pairs that get here overlap, and then all fifteen run anyway).
bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const auto abs = [absMask](__m128 v) { return _mm_and_ps(v, absMask); };
    const auto load = [](const auto& v) { return _mm_loadu_ps(&v[0]); };
    const auto add = [](__m128 x, __m128 y) { return _mm_add_ps(x, y); };
    const auto mul = [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); };
    const __m128 a0 = load(a.axes[0]);
    const __m128 a1 = load(a.axes[1]);
    const __m128 a2 = load(a.axes[2]);
    // x, y and z of b's axes, and of a's, side by side.
    __m128 bx = load(b.axes[0]);
    __m128 by = load(b.axes[1]);
    __m128 bz = load(b.axes[2]);
    __m128 bw = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(bx, by, bz, bw);
    __m128 ax = a0;
    __m128 ay = a1;
    __m128 az = a2;
    __m128 aw = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(ax, ay, az, aw);
    const __m128 d = _mm_sub_ps(load(b.center), load(a.center));
    // t[i] = dot(d, a.axes[i]).
    const __m128 t = add(add(mul(Splat<0>(d), ax), mul(Splat<1>(d), ay)), mul(Splat<2>(d), az));
    const __m128 ea = load(a.halfExtents);
    const __m128 eb = load(b.halfExtents);
    if (HoldsCenter(ax, ay, az, bx, by, bz, t, ea, eb)) return true;
    // r[i][j] = dot(a.axes[i], b.axes[j]): row i over j.
    const auto row = [&](__m128 ai) {
        return add(add(mul(Splat<0>(ai), bx), mul(Splat<1>(ai), by)), mul(Splat<2>(ai), bz));
    };
    const __m128 r[3] = {row(a0), row(a1), row(a2)};
    const __m128 absR[3] = {abs(r[0]), abs(r[1]), abs(r[2])};

    // a's faces, lane i: absR's column j is the lane's term j.
    __m128 c0 = absR[0];
    __m128 c1 = absR[1];
    __m128 c2 = absR[2];
    __m128 c3 = _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    const __m128 rbFace = add(add(mul(Splat<0>(eb), c0), mul(Splat<1>(eb), c1)), mul(Splat<2>(eb), c2));
    __m128 apart = _mm_cmpge_ps(abs(t), add(ea, rbFace));
    // b's faces, lane j.
    const __m128 raFace = add(add(mul(Splat<0>(ea), absR[0]), mul(Splat<1>(ea), absR[1])), mul(Splat<2>(ea), absR[2]));
    const __m128 distFace = add(add(mul(Splat<0>(t), r[0]), mul(Splat<1>(t), r[1])), mul(Splat<2>(t), r[2]));
    apart = _mm_or_ps(apart, _mm_cmpge_ps(abs(distFace), add(raFace, eb)));
    // The edge crosses of a's axis i with b's axis j, lane j; widened for them only.
    const __m128 eps = _mm_set1_ps(kCrossEpsilon);
    const __m128 absRx[3] = {add(absR[0], eps), add(absR[1], eps), add(absR[2], eps)};
    // Lane j: eb[j + 1] and eb[j + 2], and the same turns of a row.
    constexpr int kNext = _MM_SHUFFLE(3, 0, 2, 1);
    constexpr int kAfterNext = _MM_SHUFFLE(3, 1, 0, 2);
    const __m128 eb1 = _mm_shuffle_ps(eb, eb, kNext);
    const __m128 eb2 = _mm_shuffle_ps(eb, eb, kAfterNext);
    const auto cross = [&]<int I>() {
        constexpr int i1 = (I + 1) % 3;
        constexpr int i2 = (I + 2) % 3;
        const __m128 ra = add(mul(Splat<i1>(ea), absRx[i2]), mul(Splat<i2>(ea), absRx[i1]));
        const __m128 x = absRx[I];
        const __m128 rb = add(mul(eb1, _mm_shuffle_ps(x, x, kAfterNext)), mul(eb2, _mm_shuffle_ps(x, x, kNext)));
        const __m128 dist = _mm_sub_ps(mul(Splat<i2>(t), r[i1]), mul(Splat<i1>(t), r[i2]));
        return _mm_cmpge_ps(abs(dist), add(ra, rb));
    };
    apart = _mm_or_ps(apart, cross.template operator()<0>());
    apart = _mm_or_ps(apart, cross.template operator()<1>());
    apart = _mm_or_ps(apart, cross.template operator()<2>());
    return (_mm_movemask_ps(apart) & 0x7) == 0;
}
#else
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
#endif

// Bit k: lo[k] <= hi, for the four items from lo on.
unsigned NotPast(const float* lo, float hi) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(_mm_loadu_ps(lo), _mm_set1_ps(hi))));
#else
    unsigned bits = 0;
    for (unsigned k = 0; k < 4; ++k)
        bits |= (lo[k] <= hi ? 1u : 0u) << k;
    return bits;
#endif
}

// Bit k: the range (lo[k], hi[k]) is apart from (otherLo, otherHi).
unsigned Apart(const float* lo, const float* hi, float otherLo, float otherHi) {
#if defined(__SSE2__)
    const __m128 apart = _mm_or_ps(_mm_cmpgt_ps(_mm_loadu_ps(lo), _mm_set1_ps(otherHi)),
                                   _mm_cmpgt_ps(_mm_set1_ps(otherLo), _mm_loadu_ps(hi)));
    return static_cast<unsigned>(_mm_movemask_ps(apart));
#else
    unsigned bits = 0;
    for (unsigned k = 0; k < 4; ++k)
        bits |= (lo[k] > otherHi || otherLo > hi[k] ? 1u : 0u) << k;
    return bits;
#endif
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
    if (it != entries_.end() && it->serial == c.serial_ && it->collider == &c) {
        it->collider = nullptr;
        ++freed_;
    }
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

// Inlined in the step's pair loop.
[[gnu::always_inline]] inline bool PhysicsWorld::OverlapShapes(const ColliderShape& a, const ColliderShape& b) {
    // Cheap reject first: every shape lies inside its bounding sphere.
    const Vec3 d = b.center - a.center;
    const float reach = a.radius + b.radius;
    if (glm::dot(d, d) >= reach * reach) return false;
    using Kind = ColliderShape::Kind;
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return true; // the check above was exact
    if (a.kind == Kind::Box && b.kind == Kind::Box) return BoxBox(a, b);
    return a.kind == Kind::Sphere ? SphereBox(a, b) : SphereBox(b, a);
}

bool PhysicsWorld::Overlap(const ColliderShape& a, const ColliderShape& b) { return OverlapShapes(a, b); }

[[gnu::noinline]] bool PhysicsWorld::FieldsHoldAsRead(const Live& l) { return SameBits(l.fields, BitsOf(*l.collider)); }

// Inlined in the step's walk over every collider.
[[gnu::always_inline]] inline bool PhysicsWorld::ShapeHolds(const Live& l) {
    // The chain first: a collider that moved is then read afresh without its fields looked at twice.
    if (l.poseAt != gTransformClock) {
        if (l.chainLength == Live::kDeepChain) {
            if (!l.collider->transform().ChainUnchangedSince(l.poseAt)) return false;
        } else {
            // Read side by side rather than one parent after the other (a short chain repeats
            // its own transform in the places left).
            static_assert(Live::kChain == 4);
            const std::uint64_t newest = std::max(std::max(l.chain[0]->version(), l.chain[1]->version()),
                                                  std::max(l.chain[2]->version(), l.chain[3]->version()));
            if (newest > l.poseAt) return false;
        }
    }
    if (!l.extra) return FieldsHoldAsRead(l);
    // Fields() as it reads them, zeros after: only those read can differ.
    const Vec3& center = l.collider->center;
    std::uint32_t diff = (std::bit_cast<std::uint32_t>(center.x) ^ l.fields[0]) |
                         (std::bit_cast<std::uint32_t>(center.y) ^ l.fields[1]) |
                         (std::bit_cast<std::uint32_t>(center.z) ^ l.fields[2]);
    diff |= std::bit_cast<std::uint32_t>(l.extra[0]) ^ l.fields[3];
    if (l.extraCount == 3) {
        diff |= (std::bit_cast<std::uint32_t>(l.extra[1]) ^ l.fields[4]) |
                (std::bit_cast<std::uint32_t>(l.extra[2]) ^ l.fields[5]);
    } else {
        for (std::uint8_t i = 1; i < l.extraCount; ++i)
            diff |= std::bit_cast<std::uint32_t>(l.extra[i]) ^ l.fields[3 + i];
    }
    return diff == 0;
}

[[gnu::always_inline]] inline FieldBits PhysicsWorld::FieldsOf(const Live& l) {
    if (!l.extra) return BitsOf(*l.collider);
    // Fields() as it reads them, zeros after.
    const Vec3& center = l.collider->center;
    FieldBits bits{std::bit_cast<std::uint32_t>(center.x),
                   std::bit_cast<std::uint32_t>(center.y),
                   std::bit_cast<std::uint32_t>(center.z),
                   std::bit_cast<std::uint32_t>(l.extra[0]),
                   0,
                   0};
    if (l.extraCount == 3) {
        bits[4] = std::bit_cast<std::uint32_t>(l.extra[1]);
        bits[5] = std::bit_cast<std::uint32_t>(l.extra[2]);
    } else {
        for (std::uint8_t i = 1; i < l.extraCount; ++i)
            bits[3 + i] = std::bit_cast<std::uint32_t>(l.extra[i]);
    }
    return bits;
}

// Inlined where a collider is read afresh, once a step for each that moved.
[[gnu::always_inline]] inline void PhysicsWorld::Bound(Live& l) {
    const bool box = l.shape.kind == ColliderShape::Kind::Box;
    // Widened so that rounding never drops a pair the exact test would keep.
#if defined(__SSE2__)
    // Lane by lane the same operations as the Vec3 ones in the #else branch.
    // The four boxes' corners lie side by side, then the two flags: each store of four
    // lanes runs into the next member, which is written after it.
    static_assert(offsetof(Live, hi) == offsetof(Live, lo) + sizeof(Vec3));
    static_assert(offsetof(Live, tightLo) == offsetof(Live, hi) + sizeof(Vec3));
    static_assert(offsetof(Live, tightHi) == offsetof(Live, tightLo) + sizeof(Vec3));
    static_assert(offsetof(Live, turnedBox) == offsetof(Live, tightHi) + sizeof(Vec3));
    static_assert(offsetof(Live, tiltedBox) == offsetof(Live, turnedBox) + 1);
    static_assert(offsetof(Live, tightHi) + 4 * sizeof(float) <= sizeof(Live));
    const auto store = [&l](std::size_t offset, __m128 v) {
        _mm_storeu_ps(reinterpret_cast<float*>(reinterpret_cast<char*>(&l) + offset), v);
    };
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 center = _mm_loadu_ps(&l.shape.center[0]);
    const __m128 slack = _mm_add_ps(_mm_set1_ps(1e-4f), _mm_mul_ps(_mm_and_ps(center, absMask), _mm_set1_ps(1e-5f)));
    const __m128 reach = _mm_add_ps(_mm_set1_ps(l.shape.radius * 1.001f), slack);
    const __m128 lo = _mm_sub_ps(center, reach);
    const __m128 hi = _mm_add_ps(center, reach);
    store(offsetof(Live, lo), lo);
    store(offsetof(Live, hi), hi);
    if (!box) {
        store(offsetof(Live, tightLo), lo);
        store(offsetof(Live, tightHi), hi);
        l.turnedBox = false;
        l.tiltedBox = false;
        return;
    }
    const glm::mat3& r = l.shape.axes;
    const Vec3& e = l.shape.halfExtents;
    // The third column's load takes halfExtents.x along in its unused lane.
    const __m128 c0 = _mm_loadu_ps(&r[0][0]);
    const __m128 c1 = _mm_loadu_ps(&r[1][0]);
    const __m128 c2 = _mm_loadu_ps(&r[2][0]);
    const __m128 x = _mm_mul_ps(_mm_and_ps(c0, absMask), _mm_set1_ps(e.x));
    const __m128 y = _mm_mul_ps(_mm_and_ps(c1, absMask), _mm_set1_ps(e.y));
    const __m128 z = _mm_mul_ps(_mm_and_ps(c2, absMask), _mm_set1_ps(e.z));
    const __m128 extent = _mm_add_ps(_mm_add_ps(x, y), z);
    const __m128 tight = _mm_add_ps(_mm_mul_ps(extent, _mm_set1_ps(1.001f)), slack);
    store(offsetof(Live, tightLo), _mm_sub_ps(center, tight));
    store(offsetof(Live, tightHi), _mm_add_ps(center, tight));
    // The columns against the identity's, as != and == on the floats compare them.
    const __m128 zero = _mm_setzero_ps();
    const __m128 up = _mm_setr_ps(0.0f, 1.0f, 0.0f, 0.0f);
    const __m128 off =
        _mm_or_ps(_mm_or_ps(_mm_cmpneq_ps(c0, _mm_setr_ps(1.0f, 0.0f, 0.0f, 0.0f)), _mm_cmpneq_ps(c1, up)),
                  _mm_cmpneq_ps(c2, _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f)));
    l.turnedBox = (_mm_movemask_ps(off) & 0x7) != 0;
    // Turned about the world's up axis only (a unit's body): rounding leaves the up
    // column and the other columns' y exact.
    const bool upright = (_mm_movemask_ps(_mm_cmpeq_ps(c1, up)) & 0x7) == 0x7 &&
                         (_mm_movemask_ps(_mm_and_ps(_mm_cmpeq_ps(c0, zero), _mm_cmpeq_ps(c2, zero))) & 0x2) != 0;
    l.tiltedBox = l.turnedBox && !upright;
#else
    static const glm::mat3 kAxisAligned{1.0f};
    const Vec3 slack = Vec3{1e-4f} + glm::abs(l.shape.center) * 1e-5f;
    const Vec3 reach = Vec3{l.shape.radius * 1.001f} + slack;
    l.lo = l.shape.center - reach;
    l.hi = l.shape.center + reach;
    if (box) {
        const glm::mat3& r = l.shape.axes;
        const Vec3& e = l.shape.halfExtents;
        const Vec3 extent = glm::abs(r[0]) * e.x + glm::abs(r[1]) * e.y + glm::abs(r[2]) * e.z;
        const Vec3 tight = extent * 1.001f + slack;
        l.tightLo = l.shape.center - tight;
        l.tightHi = l.shape.center + tight;
        l.turnedBox = r != kAxisAligned;
        // Turned about the world's up axis only (a unit's body): rounding leaves the up
        // column and the other columns' y exact.
        l.tiltedBox = l.turnedBox && !(r[1] == Vec3{0.0f, 1.0f, 0.0f} && r[0].y == 0.0f && r[2].y == 0.0f);
    } else {
        l.tightLo = l.lo;
        l.tightHi = l.hi;
        l.turnedBox = false;
        l.tiltedBox = false;
    }
#endif
}

// Inlined in the step's walk over every collider, which calls it for each one that moved.
[[gnu::always_inline]] inline bool PhysicsWorld::Reshape(Live& l, const FieldBits& fields) {
    const ColliderShape shape = l.collider->FreshShape();
    l.poseAt = gTransformClock;
    l.fields = fields;
    if (SameBits(l.shape, shape)) return true;
    l.shape = shape;
    Bound(l);
    return false;
}

bool PhysicsWorld::TakingPartHolds() {
    for (Entry& e : entries_) {
        const Collider* c = e.collider;
        if (!c) return false;
        const GameObject& o = c->gameObject();
        if (e.shownAt == o.shownStamp() && e.enabledAt == c->enabled()) continue;
        if ((ShownAndKept(*c) && o.scene()) != e.shownAndKept) return false;
        e.shownAt = o.shownStamp();
        e.enabledAt = c->enabled();
    }
    return true;
}

bool PhysicsWorld::CollectLive() {
    const Members now{gActivityGeneration, gHierarchyGeneration, nextSerial_, freed_};
    // Objects shown or hidden elsewhere (effects, bars) leave the same colliders taking part.
    if (now.activity != members_.activity && now.hierarchy == members_.hierarchy &&
        now.registered == members_.registered && now.freed == members_.freed && TakingPartHolds())
        members_ = now;
    // Nothing that decides who takes part has moved: only the shapes can differ.
    if (now == members_) {
        bool same = pairsKept_;
        const std::size_t n = live_.size();
        bool triggers = false;
        for (std::size_t i = 0; i < n; ++i) {
            // Each collider lives apart from the others: ask for a later one while this one is read.
            if (i + kFetchAhead < n) __builtin_prefetch(&live_[i + kFetchAhead].collider->center);
            Live& l = live_[i];
            const bool trigger = l.collider->isTrigger;
            triggers = triggers || trigger != l.trigger;
            l.trigger = trigger;
            l.moved = !ShapeHolds(l) && !Reshape(l, FieldsOf(l));
            same = same && !l.moved;
        }
        triggersMoved_ = triggers;
        collected_.Now();
        return same;
    }
    ++liveFill_;
    std::erase_if(entries_, [](const Entry& e) { return e.collider == nullptr; });
    // Same pairs need the same colliders in the same order, each with the same body and
    // the same shape bits: the pair tests read nothing else.
    bool same = pairsKept_;
    std::size_t k = 0;
    for (Entry& e : entries_) {
        // Its object owns it and is freed only at a frame end, so the pointer stays good.
        Collider* c = e.collider;
        const GameObject& o = c->gameObject();
        const std::uint64_t links = o.linksStamp();
        if (e.shownAt != o.shownStamp() || e.enabledAt != c->enabled() || e.linksAt != links) {
            // An object leaves or joins a scene only with a new parent link, which moves its
            // links stamp.
            e.shownAndKept = ShownAndKept(*c) && o.scene();
            e.shownAt = o.shownStamp();
            e.enabledAt = c->enabled();
            e.linksAt = links;
        }
        if (!e.shownAndKept) continue;
        if (k == live_.size()) live_.emplace_back();
        Live& l = live_[k++];
        l.entry = &e;
        // Read for every collider, whichever way below: the next quiet step compares with it.
        l.trigger = c->isTrigger;
        const FieldBits fields = BitsOf(*c);
        if (l.collider == c && l.serial == e.serial && SameBits(l.fields, fields) &&
            c->transform().ChainUnchangedSince(l.poseAt)) {
            // The shape read again would be the same (a new parent anywhere up the chain is a
            // change of the chain's transforms); the body only after a hierarchy change.
            if (l.linksAt != links) {
                l.linksAt = links;
                Chain(l);
                const Rigidbody* body = c->attachedRigidbody();
                l.moved = body != l.body;
                if (l.moved) {
                    same = false;
                    l.body = body;
                }
            } else {
                l.moved = false;
            }
            continue;
        }
        // The same collider under the same links keeps its body and its chain.
        const bool sameLinks = l.collider == c && l.serial == e.serial && l.linksAt == links;
        const Rigidbody* body = sameLinks ? l.body : c->attachedRigidbody();
        const ColliderShape shape = c->FreshShape();
        l.linksAt = links;
        l.poseAt = gTransformClock;
        l.fields = fields;
        l.moved = !(l.collider == c && l.serial == e.serial && l.body == body && SameBits(l.shape, shape));
        if (l.moved) {
            same = false;
            l.collider = c;
            const std::span<const float> extra = c->ExtraFields();
            const bool inPlace = !extra.empty() && extra.size() <= Collider::kShapeFields - 3;
            l.extra = inPlace ? extra.data() : nullptr;
            l.extraCount = inPlace ? static_cast<std::uint8_t>(extra.size()) : 0;
            l.serial = e.serial;
            l.body = body;
            l.shape = shape;
            Bound(l);
        }
        if (!sameLinks) Chain(l);
    }
    triggersMoved_ = true;
    if (k != live_.size()) {
        same = false;
        live_.resize(k);
    }
    members_ = now;
    collected_.Now();
    return same;
}

void PhysicsWorld::Chain(Live& l) {
    l.chainLength = 0;
    for (const GameObject* o = &l.collider->gameObject(); o; o = o->parent()) {
        if (l.chainLength == Live::kChain) {
            l.chainLength = Live::kDeepChain;
            return;
        }
        l.chain[l.chainLength++] = &o->transform();
    }
    for (std::uint8_t i = l.chainLength; i < Live::kChain; ++i)
        l.chain[i] = l.chain[0];
}

void PhysicsWorld::ChooseSweepAxis() {
    // A box meets about as many others along an axis as its share of their spread there:
    // the wide board's units in one column line up along z, a wave's along x. Only the
    // number of pairs looked at depends on it, never which are found.
    Vec3 lo{std::numeric_limits<float>::infinity()};
    Vec3 hi{-std::numeric_limits<float>::infinity()};
    Vec3 widths{0.0f};
    for (const Live& l : live_) {
        lo = glm::min(lo, l.tightLo);
        hi = glm::max(hi, l.tightHi);
        widths += l.tightHi - l.tightLo;
    }
    const Vec3 crowding = widths / glm::max(hi - lo, Vec3{1e-6f});
    // Only for a clear gain: the first sweep after a change starts from the other order.
    const int other = 2 - sweepAxis_;
    if (crowding[other] < 0.75f * crowding[sweepAxis_]) sweepAxis_ = other;
}

void PhysicsWorld::SortSweep() {
    // Units move little between steps, so last step's order is nearly this one's: start from
    // it (newcomers at the end) and finish with an insertion sort.
    ++sweeps_;
    // live_ not filled again since the last sweep: each of its colliders is where it was
    // then, so the last order is sweep_'s own, and only the items of colliders that moved
    // (or that hang on the others, the tilted ones) can differ from theirs.
    const bool kept = sweptFill_ == liveFill_ && sweep_.size() == live_.size();
    sweptFill_ = liveFill_;
    constexpr std::uint32_t kNone = ~std::uint32_t{0};
    bool tilted = false;
    if (!kept) {
        byRank_.assign(sweep_.size(), kNone);
        newcomers_.clear();
        for (std::uint32_t i = 0; i < live_.size(); ++i) {
            const Entry& e = *live_[i].entry;
            tilted = tilted || live_[i].tiltedBox;
            if (e.sweptIn == sweepMembers_ && e.sweepRank < byRank_.size()) {
                byRank_[e.sweepRank] = i;
            } else {
                newcomers_.push_back(i);
            }
        }
    }
    // Crowds change slowly next to a step: looked at now and then.
    const int lastAxis = sweepAxis_;
    if (sweeps_ % kSweepAxisEvery == 1) ChooseSweepAxis();
    const int along = sweepAxis_;
    const int across = 2 - along;
    const bool sameAxis = along == lastAxis;
    // The sweep runs on the shapes' own boxes, but a tilted box meeting an upright turned
    // one may only be rejected on both sphere boxes: so a tilted box's sphere box is widened
    // by as much as any upright box's sphere box reaches beyond its own box, which keeps
    // every pair whose sphere boxes meet. The pad covers the rounding of the widening.
    Vec3 reach{0.0f};
    const auto gather = [&] {
        for (const Live& l : live_)
            if (l.turnedBox && !l.tiltedBox) reach = glm::max(reach, glm::max(l.tightLo - l.lo, l.hi - l.tightHi));
    };
    const auto item = [&](std::uint32_t i) -> SweepItem {
        const Live& l = live_[i];
        if (l.tiltedBox) {
            const Vec3 pad = reach + Vec3{1e-5f} + (glm::abs(l.lo) + glm::abs(l.hi) + reach) * 1e-6f;
            const Vec3 lo = l.lo - pad;
            const Vec3 hi = l.hi + pad;
            constexpr float kInf = std::numeric_limits<float>::infinity();
            return {lo[along], hi[along], lo[across], hi[across], -kInf, kInf, i, true, true, l.body};
        }
        // By address: a Vec3's [] with an index known only now goes through a switch.
        const float* lo = &l.tightLo[0];
        const float* hi = &l.tightHi[0];
        return {lo[along], hi[along], lo[across], hi[across], l.tightLo.y, l.tightHi.y, i, l.turnedBox, false, l.body};
    };
    // sweep_'s lo, loAcross, hiAcross, loUp and hiUp at place s, as the pair loop reads them.
    const auto lay = [this](std::size_t s) {
        const SweepItem& it = sweep_[s];
        sweepLo_[s] = it.lo;
        sweepLoAcross_[s] = it.loAcross;
        sweepHiAcross_[s] = it.hiAcross;
        sweepLoUp_[s] = it.loUp;
        sweepHiUp_[s] = it.hiUp;
    };
    if (kept) {
        // The upright ones first: only the tilted ones need the reach, and mostly there are none.
        for (std::size_t s = 0; s < sweep_.size(); ++s) {
            SweepItem& it = sweep_[s];
            const Live& l = live_[it.index];
            tilted = tilted || l.tiltedBox;
            if (!l.tiltedBox && (l.moved || !sameAxis)) {
                it = item(it.index);
                lay(s);
            }
        }
        if (tilted) {
            gather();
            for (std::size_t s = 0; s < sweep_.size(); ++s) {
                if (!live_[sweep_[s].index].tiltedBox) continue;
                sweep_[s] = item(sweep_[s].index);
                lay(s);
            }
        }
    } else {
        // Other members: their ranks are those of this sweep from now on.
        ++sweepMembers_;
        if (tilted) gather();
        sweep_.resize(live_.size());
        std::size_t filled = 0;
        for (const std::uint32_t i : byRank_)
            if (i != kNone) sweep_[filled++] = item(i);
        for (const std::uint32_t i : newcomers_)
            sweep_[filled++] = item(i);
    }
    const auto before = [](const SweepItem& a, const SweepItem& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.index < b.index);
    };
    const std::size_t n = sweep_.size();
    // A place's lanes and its item's rank, as the pair loop and the next sort read them.
    const auto place = [&](std::size_t s) {
        lay(s);
        Entry& e = *live_[sweep_[s].index].entry;
        e.sweepRank = static_cast<std::uint32_t>(s);
        e.sweptIn = sweepMembers_;
    };
    for (std::size_t s = 1; s < n; ++s) {
        // Mostly already in place: then nothing is copied.
        if (!before(sweep_[s], sweep_[s - 1])) continue;
        const SweepItem it = sweep_[s];
        std::size_t t = s;
        for (; t > 0 && before(it, sweep_[t - 1]); --t)
            sweep_[t] = sweep_[t - 1];
        sweep_[t] = it;
        // The other places keep their items, so their lanes and ranks hold.
        if (kept) {
            for (std::size_t u = t; u <= s; ++u)
                place(u);
        }
    }
    if (!kept) {
        // Room for the last loads of four, the one that starts just past the last item
        // included; a NaN lo is past every hi, which ends the pair loop's run there.
        sweepLo_.resize(n + 4);
        sweepLoAcross_.resize(n + 4);
        sweepHiAcross_.resize(n + 4);
        sweepLoUp_.resize(n + 4);
        sweepHiUp_.resize(n + 4);
        std::fill(sweepLo_.begin() + static_cast<std::ptrdiff_t>(n), sweepLo_.end(),
                  std::numeric_limits<float>::quiet_NaN());
        for (std::size_t s = 0; s < n; ++s)
            place(s);
    }
}

void PhysicsWorld::KeepContacts() {
    begunLeft_ = false;
    for (Contact& c : contacts_) {
        const std::uint8_t sides = Sides(c.pa->isTrigger, c.pb->isTrigger);
        c.begun = false;
        if (sides == c.sides) continue;
        ++contactsEpoch_;
        c.sides = sides;
        const bool trigger = sides != 0;
        c.begun = c.trigger != trigger;
        if (!c.begun) continue;
        begunLeft_ = true;
        // A pair that changed kind ends as the old kind and begins as the new one.
        ended_.push_back(c);
        c.trigger = trigger;
    }
}

bool PhysicsWorld::KeptInPlace() {
    // Mostly the pairs are those of the last step, of the same kinds, so the contacts stay
    // where they are; else the merge below, which nothing here has touched yet.
    const std::size_t n = pairs_.size();
    if (n != contacts_.size()) return false;
    for (std::size_t k = 0; k < n; ++k) {
        const Live& a = live_[pairs_[k] >> 32];
        const Live& b = live_[pairs_[k] & 0xffffffffu];
        const Contact& c = contacts_[k];
        if (c.lo != a.serial || c.hi != b.serial || c.trigger != (Sides(a.trigger, b.trigger) != 0)) return false;
    }
    bool changed = false;
    for (std::size_t k = 0; k < n; ++k) {
        const Live& a = live_[pairs_[k] >> 32];
        const Live& b = live_[pairs_[k] & 0xffffffffu];
        Contact& c = contacts_[k];
        const std::uint8_t sides = Sides(a.trigger, b.trigger);
        changed = changed || c.sides != sides;
        c.pa = a.collider;
        c.pb = b.collider;
        c.sides = sides;
        c.begun = false;
    }
    if (changed) ++contactsEpoch_;
    pairsKept_ = true;
    return true;
}

void PhysicsWorld::FindContacts(bool unchanged) {
    current_.clear();
    ended_.clear();
    if (unchanged) {
        // The same pairs: only a changed isTrigger can change their kinds or their order.
        if (triggersMoved_) {
            KeepContacts();
        } else if (begunLeft_) {
            for (Contact& c : contacts_)
                c.begun = false;
            begunLeft_ = false;
        }
        return;
    }
    // Until a new pair is marked begun below: the held ones are marked not begun.
    begunLeft_ = false;
    // Two colliders that have not moved since the last step overlap as they did then: as
    // a pair of contacts_ (which holds every overlapping pair of that step).
    const bool kept = pairsKept_;
    auto overlapped = [this](const Live& a, const Live& b) {
        const std::pair key{a.serial, b.serial};
        const auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key, [](const Contact& c, const auto& k) {
            return std::pair{c.lo, c.hi} < k;
        });
        return it != contacts_.end() && it->lo == a.serial && it->hi == b.serial;
    };
    pairsKept_ = false; // until the new pairs are in contacts_
    // Sweep and prune along a floor axis finds the pairs whose boxes meet; only those can
    // overlap.
    // The shape's own box is a safe reject against a sphere (the distance to the box is at
    // least the boxes' gap) and against a box along the world axes (the overlap test's own
    // face axes are then the world axes). Between two boxes turned about the up axis only,
    // the overlap test's y face is the world's y and, across, two rectangles at a distance
    // D always part along one of their four face normals by at least D / sqrt(2), far more
    // than the test's rounding for the boxes' widening: their own boxes are a safe reject
    // too. A tilted box against another turned one falls back to the bounding spheres'
    // boxes, as the overlap test's first check would (near-parallel edges may make no
    // axis part them).
    SortSweep();
    pairs_.clear();
    const std::size_t n = sweep_.size();
    // The pairs are marked in a bit table by (lower index, higher index) and read out row by
    // row, which puts them in order without comparing them; past kPairTable colliders the
    // table would outgrow the cache, and they are sorted instead.
    const bool table = n <= kPairTable;
    const std::size_t words = (n + 63) / 64;
    if (table && (pairBits_.size() < n * words || pairRows_.size() < words)) {
        pairBits_.assign(n * words, 0);
        pairRows_.assign(words, 0);
    }
    for (std::size_t s = 0; s < n; ++s) {
        const SweepItem& sa = sweep_[s];
        const Live& a = live_[sa.index];
        // The items from s + 1 on, four at a time: those before the first whose lo lies past
        // sa.hi, then of those the ones not apart across nor up and down by the sweep's boxes,
        // which hold the boxes tested below (the most common rejects, so first).
        // The NaNs after the last item end every run there.
        unsigned run = 0xF;
        for (std::size_t base = s + 1; run == 0xF; base += 4) {
            const unsigned along = NotPast(&sweepLo_[base], sa.hi);
            run = (~along & (along + 1)) - 1; // the lanes before the first that fails
            unsigned meet = run & ~(Apart(&sweepLoAcross_[base], &sweepHiAcross_[base], sa.loAcross, sa.hiAcross) |
                                    Apart(&sweepLoUp_[base], &sweepHiUp_[base], sa.loUp, sa.hiUp));
            for (; meet != 0; meet &= meet - 1) {
                const std::size_t t = base + static_cast<std::size_t>(std::countr_zero(meet));
                const SweepItem& sb = sweep_[t];
                // One unit's own volumes, or two without a body.
                if (sa.body == sb.body) continue;
                const Live& b = live_[sb.index];
                if (sa.tiltedBox || sb.tiltedBox) {
                    if ((sa.tiltedBox && sb.turnedBox) || (sb.tiltedBox && sa.turnedBox)) {
                        if (b.lo.x > a.hi.x || a.lo.x > b.hi.x || b.lo.z > a.hi.z || a.lo.z > b.hi.z ||
                            b.lo.y > a.hi.y || a.lo.y > b.hi.y) {
                            continue;
                        }
                    } else if (b.tightLo.x > a.tightHi.x || a.tightLo.x > b.tightHi.x || b.tightLo.z > a.tightHi.z ||
                               a.tightLo.z > b.tightHi.z || b.tightLo.y > a.tightHi.y || a.tightLo.y > b.tightHi.y) {
                        continue;
                    }
                }
                // Neither tilted: the items are the shapes' own boxes, so the loads above made
                // every test of these boxes already (sa.lo <= sb.lo <= sb.hi by the sweep's
                // order).
                const auto [i, j] = std::minmax(sa.index, sb.index);
                const bool still = kept && !a.moved && !b.moved;
                if (!(still ? overlapped(live_[i], live_[j]) : OverlapShapes(a.shape, b.shape))) continue;
                if (table) {
                    pairBits_[i * words + j / 64] |= std::uint64_t{1} << (j % 64);
                    pairRows_[i / 64] |= std::uint64_t{1} << (i % 64);
                } else {
                    pairs_.push_back(std::uint64_t{i} << 32 | j);
                }
            }
        }
    }
    // In serial order (live_ is), as a test of every pair would find them. The table is left
    // clear for the next step.
    if (table) {
        for (std::size_t r = 0; r < words; ++r) {
            for (std::uint64_t rows = std::exchange(pairRows_[r], 0); rows != 0; rows &= rows - 1) {
                const std::size_t i = r * 64 + static_cast<std::size_t>(std::countr_zero(rows));
                std::uint64_t* row = &pairBits_[i * words];
                for (std::size_t w = i / 64; w < words; ++w) { // j > i
                    for (std::uint64_t bits = std::exchange(row[w], 0); bits != 0; bits &= bits - 1) {
                        const std::size_t j = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
                        pairs_.push_back(std::uint64_t{i} << 32 | j);
                    }
                }
            }
        }
    } else {
        std::sort(pairs_.begin(), pairs_.end());
    }
    if (KeptInPlace()) return;
    // Both lists go by (lo, hi): live_ is in serial order. A pair that held is moved over
    // whole, references and all (serials are never reused, so they are the same colliders).
    auto fresh = [](Contact& c) {
        // Aliased rather than cast: one count taken and let go, not two.
        c.a = Ref<Collider>(std::shared_ptr<Collider>(c.pa->shared_from_this(), c.pa));
        c.b = Ref<Collider>(std::shared_ptr<Collider>(c.pb->shared_from_this(), c.pb));
    };
    std::size_t k = 0;
    const std::size_t last = contacts_.size();
    bool changed = false;
    for (const std::uint64_t pair : pairs_) {
        const Live& a = live_[pair >> 32];
        const Live& b = live_[pair & 0xffffffffu];
        const std::uint64_t lo = a.serial;
        const std::uint64_t hi = b.serial;
        const std::uint8_t sides = Sides(a.trigger, b.trigger);
        const bool trigger = sides != 0;
        while (k < last && (contacts_[k].lo < lo || (contacts_[k].lo == lo && contacts_[k].hi < hi)))
            ended_.push_back(contacts_[k++]);
        const bool held = k < last && contacts_[k].lo == lo && contacts_[k].hi == hi;
        if (held && contacts_[k].trigger == trigger) {
            if (contacts_[k].sides != sides) changed = true;
            Contact& c = current_.emplace_back(std::move(contacts_[k++]));
            c.pa = a.collider;
            c.pb = b.collider;
            c.sides = sides;
            c.begun = false;
            continue;
        }
        if (held) {
            // A pair that changed kind ends as the old kind and begins as the new one.
            if (contacts_[k].sides != sides) changed = true;
            ended_.push_back(contacts_[k++]);
        } else {
            changed = true;
        }
        Contact& c = current_.emplace_back();
        c.lo = lo;
        c.hi = hi;
        c.pa = a.collider;
        c.pb = b.collider;
        c.sides = sides;
        c.trigger = trigger;
        c.begun = true;
        begunLeft_ = true;
        fresh(c);
    }
    while (k < contacts_.size())
        ended_.push_back(contacts_[k++]);
    if (changed || !ended_.empty()) ++contactsEpoch_;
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
    if (begunLeft_) {
        for (const Contact& c : contacts_)
            if (c.begun && c.trigger) Report(c, Hook::TriggerEnter, true);
    }
    ReportStays();
}

namespace {

constexpr std::array<Component::Hook, 5> kHookBits{Component::kHookTriggerEnter, Component::kHookTriggerStay,
                                                   Component::kHookTriggerExit, Component::kHookCollisionStay,
                                                   Component::kHookCollisionExit};

constexpr Component::Hook BitOf(std::size_t hook) { return kHookBits[hook]; }

} // namespace

// Inlined where stays are told, the hottest place.
template <PhysicsWorld::Hook H>
[[gnu::always_inline]] inline bool PhysicsWorld::TellAs(Collider& self, Collider& other, Seen& seen,
                                                        Component* const* hearers, std::size_t n) {
    // Nothing is freed before the frame ends, so both colliders stay readable here; what
    // a callback can do is ask for their destruction, which ends the pair's calls.
    constexpr auto h = static_cast<std::size_t>(H);
    constexpr Component::Hook bit = BitOf(h);
    for (std::size_t i = 0; i < n; ++i) {
        Component* comp = hearers[i];
        if (comp->HookIsEmpty(bit)) {
            // Learnt in a call since: leave it out of the lists from now on.
            self.hearersAt_[h] = ~std::uint64_t{0};
            stayStale_ = true;
            continue;
        }
        if (!seen.Current()) {
            if (!Alive(&self) || !Alive(&other)) return false;
            seen.Now();
        }
        if constexpr (H == Hook::TriggerEnter) comp->OnTriggerEnter(other);
        if constexpr (H == Hook::TriggerStay) comp->OnTriggerStay(other);
        if constexpr (H == Hook::TriggerExit) comp->OnTriggerExit(other);
        if constexpr (H == Hook::CollisionStay) comp->OnCollisionStay(other);
        if constexpr (H == Hook::CollisionExit) comp->OnCollisionExit(other);
    }
    if (seen.Current()) return true;
    if (!Alive(&self) || !Alive(&other)) return false;
    seen.Now();
    return true;
}

// Inlined where stays are told, once per pair.
template <PhysicsWorld::Hook H> [[gnu::always_inline]] inline void PhysicsWorld::ReportAs(const Contact& c, bool held) {
    Collider* a = held ? c.pa : c.a.get();
    Collider* b = held ? c.pb : c.b.get();
    // A pair found in this step took part in it: alive unless something changed since.
    Seen seen;
    if (held && collected_.Current()) {
        seen = collected_;
    } else {
        if (!Alive(a) || !Alive(b)) return;
        seen.Now();
    }
    // The trigger volume hears first; otherwise the earlier registered collider.
    if (b->isTrigger && !a->isTrigger) std::swap(a, b);
    // Only Hearers writes a list, and never while it is being read here (Step is not
    // re-entered), so the list stays put while callbacks run. A component added by a
    // callback moves its object's links stamp and hears from the next report on, so the
    // second side's list is looked up only once the first has heard.
    const std::vector<Component*>& first = Hearers(*a, H);
    if (!TellAs<H>(*a, *b, seen, first.data(), first.size())) return;
    const std::vector<Component*>& second = Hearers(*b, H);
    TellAs<H>(*b, *a, seen, second.data(), second.size());
}

void PhysicsWorld::ReportStays() {
    // Laid out again only once the pairs have held for a step: while units move in and out
    // of each other every step, the layout would not be used twice.
    const bool settled = contactsEpoch_ == lastStaysEpoch_;
    lastStaysEpoch_ = contactsEpoch_;
    const bool planned = stayEpoch_ == contactsEpoch_ && stayHierarchy_ == gHierarchyGeneration && !stayStale_;
    if (!collected_.Current() || (!planned && !settled)) return ReportStaysInTurn();
    if (!planned) PlanStays();
    std::size_t call = 0;
    std::size_t fetched = 0;
    for (std::size_t i = 0; i < contacts_.size(); ++i) {
        const StayPair& p = stayPairs_[i];
        Component* const* calls = stayCalls_.data() + call;
        call += p.firstCalls + p.secondCalls;
        // The listeners are spread over the heap: ask for the next few while these run.
        for (const std::size_t until = std::min(call + kFetchAhead, stayCalls_.size()); fetched < until; ++fetched) {
            const auto* comp = reinterpret_cast<const char*>(stayCalls_[fetched]);
            __builtin_prefetch(comp);
            __builtin_prefetch(comp + sizeof(Component) - 1);
        }
        // A callback has shown, hidden, destroyed or moved something: as Report would.
        if (!collected_.Current()) {
            Report(contacts_[i], p.hook, true);
            continue;
        }
        Seen seen = collected_;
        const bool trigger = p.hook == Hook::TriggerStay;
        const auto tell = [&](Collider& self, Collider& other, Component* const* list, std::size_t n) {
            return trigger ? TellAs<Hook::TriggerStay>(self, other, seen, list, n)
                           : TellAs<Hook::CollisionStay>(self, other, seen, list, n);
        };
        if (!tell(*p.first, *p.second, calls, p.firstCalls)) continue;
        if (stayHierarchy_ == gHierarchyGeneration) {
            tell(*p.second, *p.first, calls + p.firstCalls, p.secondCalls);
        } else {
            // A callback changed the hierarchy: the second side's listeners as they are now.
            const std::vector<Component*>& second = Hearers(*p.second, p.hook);
            tell(*p.second, *p.first, second.data(), second.size());
        }
    }
}

// Apart from the planned stays, whose loop stays small.
[[gnu::noinline]] void PhysicsWorld::ReportStaysInTurn() {
    for (const Contact& c : contacts_) {
        if (c.trigger) {
            ReportAs<Hook::TriggerStay>(c, true);
        } else {
            ReportAs<Hook::CollisionStay>(c, true);
        }
    }
}

void PhysicsWorld::PlanStays() {
    stayPairs_.clear();
    stayCalls_.clear();
    for (const Contact& c : contacts_) {
        StayPair p;
        p.first = c.pa;
        p.second = c.pb;
        // The trigger volume hears first; otherwise the earlier registered collider.
        if (p.second->isTrigger && !p.first->isTrigger) std::swap(p.first, p.second);
        p.hook = c.trigger ? Hook::TriggerStay : Hook::CollisionStay;
        const auto& first = Hearers(*p.first, p.hook);
        stayCalls_.insert(stayCalls_.end(), first.begin(), first.end());
        const auto& second = Hearers(*p.second, p.hook);
        stayCalls_.insert(stayCalls_.end(), second.begin(), second.end());
        p.firstCalls = static_cast<std::uint32_t>(first.size());
        p.secondCalls = static_cast<std::uint32_t>(second.size());
        stayPairs_.push_back(p);
    }
    stayEpoch_ = contactsEpoch_;
    stayHierarchy_ = gHierarchyGeneration;
    stayStale_ = false;
}

void PhysicsWorld::Report(const Contact& c, Hook hook, bool held) {
    switch (hook) {
    case Hook::TriggerEnter: return ReportAs<Hook::TriggerEnter>(c, held);
    case Hook::TriggerStay: return ReportAs<Hook::TriggerStay>(c, held);
    case Hook::TriggerExit: return ReportAs<Hook::TriggerExit>(c, held);
    case Hook::CollisionStay: return ReportAs<Hook::CollisionStay>(c, held);
    case Hook::CollisionExit: return ReportAs<Hook::CollisionExit>(c, held);
    }
}

// Kept apart from its refresh so that the common case, a list already current, stays small.
const std::vector<Component*>& PhysicsWorld::Hearers(Collider& self, Hook hook) {
    const auto h = static_cast<std::size_t>(hook);
    if (self.hearersAt_[h] == self.gameObject().linksStamp()) return self.hearers_[h];
    return RefreshHearers(self, hook);
}

[[gnu::noinline]] const std::vector<Component*>& PhysicsWorld::RefreshHearers(Collider& self, Hook hook) {
    const auto h = static_cast<std::size_t>(hook);
    std::vector<Component*>& hearers = self.hearers_[h];
    const Component::Hook bit = BitOf(h);
    hearers.clear();
    for (const auto& comp : self.Receiver().components())
        if (!comp->HookKnownEmpty(bit)) hearers.push_back(comp.get());
    self.hearersAt_[h] = self.gameObject().linksStamp();
    return hearers;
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
