/*
 * Each function returns a defined result for every input: a value that does not fit is replaced by
 * a bound on the side it overflowed.
 */
#include "state/CoinMath.h"

#include <cmath>
#include <limits>

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
} // namespace

std::int64_t CoinMath::Whole(float value) {
    if (std::isnan(value)) return 0;
    constexpr double kLimit = 9.0e18; // inside the int64 range, far beyond any real balance
    const double v = static_cast<double>(value);
    // Compared before the cast, because converting a double outside the int64 range is undefined.
    // Infinities end at these limits too.
    if (v >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (v <= -kLimit) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(v);
}

std::int64_t CoinMath::Add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells the
    // direction.
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

std::int64_t CoinMath::Mul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // An overflowing product has no zero operand, so differing signs mean it was negative.
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kMin : kMax;
    return r;
}
