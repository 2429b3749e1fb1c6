#pragma once
// Engine math on GLM. Y is up; a unit looks down +Z (its forward) as in a left-handed
// game world, so the board's rows run away from the camera.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vt {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline const Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last).
Quat EulerDegrees(float x, float y, float z);
inline Quat EulerDegrees(const Vec3& e) { return EulerDegrees(e.x, e.y, e.z); }
Vec3 ToEulerDegrees(const Quat& q);

// Rotation that turns +Z to `forward` with +Y kept as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = {0.0f, 1.0f, 0.0f});
// The same, for a caller that has glm::length(forward) at hand already.
Quat LookRotation(const Vec3& forward, float forwardLength, const Vec3& up);

#if defined(__SSE2__)
// glm's dot(q, q) of a quaternion's lanes x, y, z, w: (ww + xx) + (yy + zz), in lane 0.
inline __m128 SquaredLength(__m128 v) {
    const __m128i squares = _mm_castps_si128(_mm_mul_ps(v, v)); // xx, yy, zz, ww
    const __m128 pairs = _mm_add_ps(_mm_castsi128_ps(_mm_shuffle_epi32(squares, _MM_SHUFFLE(3, 3, 1, 3))),
                                    _mm_castsi128_ps(_mm_shuffle_epi32(squares, _MM_SHUFFLE(2, 2, 2, 0))));
    const __m128 second = _mm_castsi128_ps(_mm_shuffle_epi32(_mm_castps_si128(pairs), _MM_SHUFFLE(1, 1, 1, 1)));
    return _mm_add_ss(pairs, second);
}
#endif

// glm::normalize(q) to the bit: q times 1 / sqrt((ww + xx) + (yy + zz)), the identity for
// a length not above 0, with the squares and sums done in lanes.
inline Quat Normalized(const Quat& q) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(&q[0]);
    const __m128 length = _mm_sqrt_ss(SquaredLength(v));
    if (_mm_cvtss_f32(length) <= 0.0f) return kIdentityRotation;
    const __m128 inverse = _mm_div_ss(_mm_set_ss(1.0f), length);
    Quat out;
    _mm_storeu_ps(&out[0], _mm_mul_ps(v, _mm_shuffle_ps(inverse, inverse, 0)));
    return out;
#else
    return glm::normalize(q);
#endif
}

// Normalized(q) for a rotation most likely normalised before (a world rotation being set,
// a facing): two in three of those in a battle have a square of exactly 1, whose root and
// reciprocal are 1, and q * 1 is q, so they skip the root's and divide's wait. The
// animators' samples keep Normalized: in their loop the extra test measured as a cost.
inline Quat Renormalized(const Quat& q) {
#if defined(__SSE2__)
    if (_mm_cvtss_f32(SquaredLength(_mm_loadu_ps(&q[0]))) == 1.0f) return q;
#endif
    return Normalized(q);
}

// glm::inverse(q) to the bit: conjugate(q) / ((ww + xx) + (yy + zz)), in lanes; a divide by
// exactly 1 (most world rotations, as with Renormalized) leaves the conjugate as it is.
inline Quat Inverse(const Quat& q) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(&q[0]);
    const __m128 dot = SquaredLength(v);
    const __m128 conjugate = _mm_xor_ps(v, _mm_castsi128_ps(_mm_setr_epi32(INT32_MIN, INT32_MIN, INT32_MIN, 0)));
    Quat out;
    if (_mm_cvtss_f32(dot) == 1.0f) {
        _mm_storeu_ps(&out[0], conjugate);
        return out;
    }
    _mm_storeu_ps(&out[0], _mm_div_ps(conjugate, _mm_shuffle_ps(dot, dot, 0)));
    return out;
#else
    return glm::inverse(q);
#endif
}

inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Of `count` points held side by side (xs, ys, zs and live each with room for a whole
// number of fours, live's words past `count` 0), the index of the one a scalar search
// `d = Distance(p, from); if (d < best) take it` from best = +inf takes among those whose
// `live` word is all ones: the earliest of least distance, never one at a NaN or infinite
// distance. `count` when none is. Four at a time with glm's operations in its order, and
// without a branch on the distances, which a target search cannot predict.
std::size_t FirstNearest(const float* xs, const float* ys, const float* zs, const std::uint32_t* live,
                         std::size_t count, const Vec3& from);

// Whether two vectors or quaternions hold the same bits (-0 differs from +0, a NaN equals
// itself): what caches keyed on a value compare, where == would be wrong for both.
template <class V> bool SameBits(const V& a, const V& b) {
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16) { // four lanes: one compare
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&b));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
    }
#endif
    for (typename V::length_type i = 0; i < V::length(); ++i)
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
    return true;
}
Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep);

} // namespace vt

namespace vt {
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
    [[nodiscard]] Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};
} // namespace vt
