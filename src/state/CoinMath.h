#pragma once
// Coin arithmetic shared by every payment: whole coins of a float value, and 64-bit sums
// and products that stop at the bounds, so a wild saved balance or table value cannot wrap.
#include <cstdint>

class CoinMath {
public:
    CoinMath() = delete;
    // Toward zero; NaN is 0 and anything beyond about 9e18 stops there.
    [[nodiscard]] static std::int64_t Whole(float value);
    [[nodiscard]] static std::int64_t Add(std::int64_t a, std::int64_t b);
    [[nodiscard]] static std::int64_t Mul(std::int64_t a, std::int64_t b);
};
