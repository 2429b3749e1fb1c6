#include "platform/Math.h"

#include <cmath>
#include <limits>

namespace vt {

Quat EulerDegrees(float x, float y, float z) {
    const Quat qx = glm::angleAxis(glm::radians(x), Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(glm::radians(y), Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(glm::radians(z), Vec3{0, 0, 1});
    return qy * qx * qz;
}

Vec3 ToEulerDegrees(const Quat& q) {
    // Inverse of EulerDegrees (Y * X * Z order).
    const glm::mat3 m = glm::mat3_cast(q);
    // In this order m[2][1] (column 2, row 1) is -sin(x). Rounding can push it just past 1, where
    // asin would give NaN.
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near x = +-90 degrees, y and z turn about the same axis, so z stays 0 and y takes the
        // whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(Vec3{x, y, z});
}

Quat LookRotation(const Vec3& forward, const Vec3& up) { return LookRotation(forward, glm::length(forward), up); }

Quat LookRotation(const Vec3& forward, float len, const Vec3& up) {
    if (len < 1e-6f) return kIdentityRotation;
    const Vec3 f = forward / len;
    // glm::normalize(r) is r * (1 / sqrt(dot(r, r))), and sqrt(dot(r, r)) is the
    // length tested here: one square root instead of two, the same bits.
    Vec3 r = glm::cross(up, f);
    float rLength = glm::length(r);
    if (rLength < 1e-6f) {
        r = glm::cross(Vec3{0, 0, 1}, f);
        rLength = glm::length(r);
    }
    if (rLength < 1e-6f) {
        r = Vec3{1, 0, 0};
        rLength = 1.0f;
    }
    r = r * (1.0f / rLength);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return Renormalized(glm::quat_cast(m));
}

std::size_t FirstNearest(const float* xs, const float* ys, const float* zs, const std::uint32_t* live,
                         std::size_t count, const Vec3& from) {
    const float inf = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
    const __m128 fx = _mm_set1_ps(from.x);
    const __m128 fy = _mm_set1_ps(from.y);
    const __m128 fz = _mm_set1_ps(from.z);
    // Each lane keeps its own least distance and where it was; a strict less keeps the
    // lane's earliest. Indices are floats (exact far beyond any list) for minps below.
    __m128 best = _mm_set1_ps(inf);
    __m128 bestAt = _mm_setzero_ps();
    __m128 at = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    const __m128 four = _mm_set1_ps(4.0f);
    for (std::size_t i = 0; i < count; i += 4) {
        const __m128 gx = _mm_sub_ps(_mm_loadu_ps(xs + i), fx);
        const __m128 gy = _mm_sub_ps(_mm_loadu_ps(ys + i), fy);
        const __m128 gz = _mm_sub_ps(_mm_loadu_ps(zs + i), fz);
        // glm::dot's order: (xx + yy) + zz; sqrtps rounds as sqrtf does.
        const __m128 square = _mm_add_ps(_mm_add_ps(_mm_mul_ps(gx, gx), _mm_mul_ps(gy, gy)), _mm_mul_ps(gz, gz));
        const __m128 d = _mm_sqrt_ps(square);
        const __m128 alive = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(live + i)));
        const __m128 take = _mm_and_ps(_mm_cmplt_ps(d, best), alive); // false for a NaN
        best = _mm_or_ps(_mm_and_ps(take, d), _mm_andnot_ps(take, best));
        bestAt = _mm_or_ps(_mm_and_ps(take, at), _mm_andnot_ps(take, bestAt));
        at = _mm_add_ps(at, four);
    }
    // No lane holds a NaN: the least of the four, then the earliest index among the lanes
    // that hold it (none, when it is still +inf).
    __m128 least = _mm_min_ps(best, _mm_shuffle_ps(best, best, _MM_SHUFFLE(2, 3, 0, 1)));
    least = _mm_min_ps(least, _mm_shuffle_ps(least, least, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 holds = _mm_and_ps(_mm_cmpeq_ps(best, least), _mm_cmplt_ps(best, _mm_set1_ps(inf)));
    __m128 first = _mm_or_ps(_mm_and_ps(holds, bestAt), _mm_andnot_ps(holds, _mm_set1_ps(static_cast<float>(count))));
    first = _mm_min_ps(first, _mm_shuffle_ps(first, first, _MM_SHUFFLE(2, 3, 0, 1)));
    first = _mm_min_ps(first, _mm_shuffle_ps(first, first, _MM_SHUFFLE(1, 0, 3, 2)));
    return static_cast<std::size_t>(_mm_cvtss_f32(first));
#else
    std::size_t found = count;
    float best = inf;
    for (std::size_t i = 0; i < count; ++i) {
        if (live[i] == 0) continue;
        const float d = Distance(Vec3{xs[i], ys[i], zs[i]}, from);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
#endif
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // With 5 to go and a step of 2 it moves 2; with 1 to go it lands exactly on the target.
    if (len <= maxStep || len < 1e-9f) return to;
    return from + d / len * maxStep;
}

} // namespace vt
