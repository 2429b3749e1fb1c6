#include "platform/Transform.h"

#include "platform/GameObject.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace vt {
namespace {

#if defined(__SSE2__)
// glm's matrix products a column at a time: each lane does the multiplies and adds of glm's
// column arithmetic in the same order, so every result has the same bits.
__m128 Load(const Vec4& v) { return _mm_loadu_ps(&v[0]); }
// A lane picked from one register by pshufd, which needs no copy of its source first
// as shufps would: fewer instructions, the same bits.
template <int Pick> __m128 Turn(__m128 v) { return _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(v), Pick)); }
template <int I> __m128 Splat(__m128 v) { return Turn<_MM_SHUFFLE(I, I, I, I)>(v); }

// Column j: ((a0 * b[j].x + a1 * b[j].y) + a2 * b[j].z) + a3 * b[j].w.
Mat4 Product(const Mat4& a, const Mat4& b) {
    const __m128 a0 = Load(a[0]);
    const __m128 a1 = Load(a[1]);
    const __m128 a2 = Load(a[2]);
    const __m128 a3 = Load(a[3]);
    Mat4 m;
    for (int j = 0; j < 4; ++j) {
        const __m128 bj = Load(b[j]);
        const __m128 xy = _mm_add_ps(_mm_mul_ps(a0, Splat<0>(bj)), _mm_mul_ps(a1, Splat<1>(bj)));
        const __m128 xyz = _mm_add_ps(xy, _mm_mul_ps(a2, Splat<2>(bj)));
        _mm_storeu_ps(&m[j][0], _mm_add_ps(xyz, _mm_mul_ps(a3, Splat<3>(bj))));
    }
    return m;
}

// (m0 * v.x + m1 * v.y) + (m2 * v.z + m3 * v.w).
__m128 Product(const Mat4& m, __m128 w) {
    const __m128 xy = _mm_add_ps(_mm_mul_ps(Load(m[0]), Splat<0>(w)), _mm_mul_ps(Load(m[1]), Splat<1>(w)));
    const __m128 zw = _mm_add_ps(_mm_mul_ps(Load(m[2]), Splat<2>(w)), _mm_mul_ps(Load(m[3]), Splat<3>(w)));
    return _mm_add_ps(xy, zw);
}

// (v, w) in lanes, put together in registers: x and y in one load (a Vec4 or _mm_setr_ps
// goes through memory in pieces that a load of all four then has to wait for).
__m128 Lanes(const Vec3& v, float w) {
    double xy;
    std::memcpy(&xy, &v.x, sizeof xy);
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_unpacklo_ps(_mm_set_ss(v.z), _mm_set_ss(w)));
}

// m * Vec4{p, 1}.
Vec3 PointProduct(const Mat4& m, const Vec3& p) {
    Vec4 r;
    _mm_storeu_ps(&r[0], Product(m, Lanes(p, 1.0f)));
    return Vec3{r};
}

// The lanes of a picked by Pick times those of b picked by With.
template <int Pick, int With> __m128 Term(__m128 a, __m128 b) { return _mm_mul_ps(Turn<Pick>(a), Turn<With>(b)); }

// p * q as glm: w = ((pw qw - px qx) - py qy) - pz qz, x = ((pw qx + px qw) + py qz) - pz qy,
// and y and z as x turned. The lanes run w, x, y, z, so that the w lane, which subtracts
// where the others add, is the one movss takes from the difference.
Quat Product(const Quat& p, const Quat& q) {
    const __m128 a = _mm_loadu_ps(&p[0]);
    const __m128 b = _mm_loadu_ps(&q[0]);
    const auto addSub = [](__m128 sum, __m128 term) {
        return _mm_move_ss(_mm_add_ps(sum, term), _mm_sub_ps(sum, term));
    };
    __m128 r = _mm_mul_ps(Splat<3>(a), Turn<_MM_SHUFFLE(2, 1, 0, 3)>(b));
    r = addSub(r, Term<_MM_SHUFFLE(2, 1, 0, 0), _MM_SHUFFLE(3, 3, 3, 0)>(a, b));
    r = addSub(r, Term<_MM_SHUFFLE(0, 2, 1, 1), _MM_SHUFFLE(1, 0, 2, 1)>(a, b));
    r = _mm_sub_ps(r, Term<_MM_SHUFFLE(1, 0, 2, 2), _MM_SHUFFLE(0, 2, 1, 2)>(a, b));
    Quat out;
    _mm_storeu_ps(&out[0], Turn<_MM_SHUFFLE(0, 3, 2, 1)>(r)); // back to x, y, z, w
    return out;
}

// Sign bits in the lanes picked by the mask's bits (bit 0: x).
template <int Lanes> __m128 SignsIn() {
    return _mm_castsi128_ps(_mm_setr_epi32((Lanes & 1) ? INT32_MIN : 0, (Lanes & 2) ? INT32_MIN : 0,
                                           (Lanes & 4) ? INT32_MIN : 0, (Lanes & 8) ? INT32_MIN : 0));
}

// Column `Diagonal` of glm::mat3_cast, lane 3 +0: (a + b) or (a - b) lane by lane as the
// products of glm's terms, times 2, and 1 minus that on the diagonal. a - b is a + (-b) and
// 1 - t is -t + 1 bit for bit, for values short of NaN.
template <int Diagonal, int APick, int AWith, int BPick, int BWith, int Minus> __m128 RotationColumn(__m128 q) {
    const __m128 a = _mm_mul_ps(Turn<APick>(q), Turn<AWith>(q));
    const __m128 b = _mm_mul_ps(Turn<BPick>(q), Turn<BWith>(q));
    const __m128 t = _mm_mul_ps(_mm_set1_ps(2.0f), _mm_add_ps(a, _mm_xor_ps(b, SignsIn<Minus>())));
    // Adding -0 leaves every value as it is: only the diagonal lane gains the 1.
    const __m128 one = _mm_or_ps(
        _mm_and_ps(_mm_set1_ps(1.0f), _mm_castsi128_ps(_mm_setr_epi32(Diagonal == 0 ? -1 : 0, Diagonal == 1 ? -1 : 0,
                                                                      Diagonal == 2 ? -1 : 0, 0))),
        SignsIn<0xF & ~(1 << Diagonal)>());
    const __m128 c = _mm_add_ps(_mm_xor_ps(t, SignsIn<1 << Diagonal>()), one);
    return _mm_and_ps(c, _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0)));
}

// glm::translate(I, p) * mat4_cast(q), column j of the rotation r: lane i is r[j][i] plus
// the zeros 0 * r[j][k] and p'[i] * 0 (p' the translation column, p with -0 made +0), so it
// is r[j][i] unless that is zero, and a zero is -0 only when all four of those are.
__m128 TranslatedColumn(__m128 r, __m128 t) {
    const __m128 all = _mm_and_ps(_mm_and_ps(r, Turn<_MM_SHUFFLE(3, 0, 2, 1)>(r)), Turn<_MM_SHUFFLE(3, 1, 0, 2)>(r));
    return _mm_add_ps(r, _mm_and_ps(_mm_and_ps(all, t), _mm_set1_ps(-0.0f)));
}

// Whether every lane of both has a magnitude below 2^60 (so is not NaN or infinite either).
bool Moderate(__m128 a, __m128 b) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    const __m128i limit = _mm_set1_epi32(0x5d7fffff);
    const __m128i big = _mm_or_si128(_mm_cmpgt_epi32(_mm_castps_si128(_mm_andnot_ps(sign, a)), limit),
                                     _mm_cmpgt_epi32(_mm_castps_si128(_mm_andnot_ps(sign, b)), limit));
    return _mm_movemask_epi8(big) == 0;
}

// glm::scale(glm::translate(I, p) * glm::mat4_cast(q), s) with the identity's multiplies
// and adds worked out ahead, for a moderate p and q (the products of q's entries and the
// translate's zeros then stay finite); false for the others.
bool Compose(const Vec3& p, const Quat& q, const Vec3& s, Mat4& m) {
    const __m128 pv = Lanes(p, 0.0f);
    const __m128 qv = _mm_loadu_ps(&q[0]);
    if (!Moderate(pv, qv)) return false;
    // glm::translate(I, p)[3]: each of x, y, z is p's entry plus zeros, one of them +0.
    const __m128 t = _mm_add_ps(pv, _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
    // Columns of mat3_cast: (1 - 2(yy + zz), 2(xy + wz), 2(xz - wy)), (2(xy - wz),
    // 1 - 2(xx + zz), 2(yz + wx)), (2(xz + wy), 2(yz - wx), 1 - 2(xx + yy)).
    const __m128 r0 = RotationColumn<0, _MM_SHUFFLE(0, 0, 0, 1), _MM_SHUFFLE(0, 2, 1, 1), _MM_SHUFFLE(0, 3, 3, 2),
                                     _MM_SHUFFLE(0, 1, 2, 2), 4>(qv);
    const __m128 r1 = RotationColumn<1, _MM_SHUFFLE(0, 1, 0, 0), _MM_SHUFFLE(0, 2, 0, 1), _MM_SHUFFLE(0, 3, 2, 3),
                                     _MM_SHUFFLE(0, 0, 2, 2), 1>(qv);
    const __m128 r2 = RotationColumn<2, _MM_SHUFFLE(0, 0, 1, 0), _MM_SHUFFLE(0, 0, 2, 2), _MM_SHUFFLE(0, 1, 3, 3),
                                     _MM_SHUFFLE(0, 1, 0, 1), 2>(qv);
    _mm_storeu_ps(&m[0][0], _mm_mul_ps(TranslatedColumn(r0, t), _mm_set1_ps(s.x)));
    _mm_storeu_ps(&m[1][0], _mm_mul_ps(TranslatedColumn(r1, t), _mm_set1_ps(s.y)));
    _mm_storeu_ps(&m[2][0], _mm_mul_ps(TranslatedColumn(r2, t), _mm_set1_ps(s.z)));
    _mm_storeu_ps(&m[3][0], t);
    return true;
}

#else
bool Compose(const Vec3&, const Quat&, const Vec3&, Mat4&) { return false; }
Mat4 Product(const Mat4& a, const Mat4& b) { return a * b; }
Vec3 PointProduct(const Mat4& m, const Vec3& p) { return Vec3{m * Vec4{p, 1.0f}}; }
Quat Product(const Quat& p, const Quat& q) { return p * q; }
#endif

} // namespace

void Transform::NoteParentChanged() {
    GameObject* p = owner_->parent();
    parent_ = p ? &p->transform() : nullptr;
    Touch();
    moved_ = changed_;
}

void Transform::ComposeLocalMatrix() const {
    if (!Compose(localPosition_, localRotation_, localScale_, localMatrix_)) {
        Mat4 m = glm::translate(Mat4{1.0f}, localPosition_);
        m = Product(m, glm::mat4_cast(localRotation_));
        localMatrix_ = glm::scale(m, localScale_);
    }
    localDirty_ = false;
}

bool Transform::ChainUnchangedSince(std::uint64_t at) const {
    if (at == gTransformClock) return true; // no transform at all changed since
    for (const Transform* t = this; t; t = t->parent())
        if (t->changed_ > at) return false;
    return true;
}

const Mat4& Transform::localToWorld() const {
    const Transform* p = parent();
    if (!p) return localMatrix();
    if (worldAt_ == 0 || !ChainUnchangedSince(worldAt_)) {
        Mat4 m = localMatrix();
        for (; p; p = p->parent())
            m = Product(p->localMatrix(), m);
        world_ = m;
        worldAt_ = gTransformClock;
    }
    return world_;
}

const Mat4& Transform::worldToLocal() const {
    // A full 4x4 inverse each time a child moves in the world would cost more than
    // the move; the parent keeps its inverse until its chain changes.
    if (inverseWorldAt_ == 0 || !ChainUnchangedSince(inverseWorldAt_)) {
        inverseWorld_ = glm::inverse(localToWorld());
        inverseWorldAt_ = gTransformClock;
    }
    return inverseWorld_;
}

const Vec3& Transform::position() const {
    const Transform* p = parent();
    if (!p) return localPosition_;
    if (positionAt_ == 0 ||
        (positionAt_ != gTransformClock && (moved_ > positionAt_ || !p->ChainUnchangedSince(positionAt_)))) {
        worldPosition_ = PointProduct(p->localToWorld(), localPosition_);
        positionAt_ = gTransformClock;
    }
    return worldPosition_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* p = parent();
    MoveTo(p ? PointProduct(p->worldToLocal(), world) : world);
}

const Quat& Transform::rotation() const {
    const Transform* p = parent();
    if (!p) return localRotation_;
    if (rotationAt_ == 0 || !ChainUnchangedSince(rotationAt_)) {
        Quat q = localRotation_;
        for (; p; p = p->parent())
            q = Product(p->localRotation_, q);
        worldRotation_ = q;
        rotationAt_ = gTransformClock;
    }
    return worldRotation_;
}

const Quat& Transform::inverseRotation() const {
    if (inverseRotationAt_ == 0 || !ChainUnchangedSince(inverseRotationAt_)) {
        inverseRotation_ = Inverse(rotation());
        inverseRotationAt_ = gTransformClock;
    }
    return inverseRotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* p = parent();
    Assign(localRotation_, Renormalized(p ? Product(p->inverseRotation(), world) : world));
}

const Vec3& Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) return localScale_;
    if (scaleAt_ == 0 || !ChainUnchangedSince(scaleAt_)) {
        Vec3 s = localScale_;
        for (; p; p = p->parent())
            s *= p->localScale_;
        worldScale_ = s;
        scaleAt_ = gTransformClock;
    }
    return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return PointProduct(localToWorld(), p); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return PointProduct(worldToLocal(), p); }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
    const Vec3 d = target - position();
    const float length = glm::length(d);
    if (length < 1e-6f) return;
    SetRotation(LookRotation(d, length, worldUp));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool selfSpace) {
    const Quat q = EulerDegrees(eulerDegrees);
    if (selfSpace) {
        Assign(localRotation_, Normalized(localRotation_ * q));
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Translate(const Vec3& delta, bool selfSpace) {
    SetPosition(position() + (selfSpace ? rotation() * delta : delta));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    owner_->Reparent(newParent ? &newParent->gameObject() : nullptr);
    if (!worldPositionStays) return;
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 ps = parent() ? parent()->lossyScale() : Vec3{1.0f};
    Assign(localScale_,
           Vec3{ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                ps.z != 0 ? worldScale.z / ps.z : worldScale.z});
}

std::size_t Transform::childCount() const { return owner_->childCount(); }

Transform& Transform::GetChild(std::size_t index) const { return owner_->child(index).transform(); }

} // namespace vt
