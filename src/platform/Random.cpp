/*
 * Draws every number from four state words filled from one seed, so equal seeds and an equal order
 * of calls replay the same sequence; an empty range consumes no draw.
 */
#include "platform/Random.h"

namespace vt {
namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Random::Seed(std::uint64_t seed) {
    for (auto& v : s_)
        v = SplitMix(seed);
}

std::uint64_t Random::Next() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened first, since max - min can overflow int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For span 10 the limit ends in 610, so the top six values are drawn again.
    std::uint64_t r = Next();
    while (r >= limit)
        r = Next();
    return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // The top 24 bits fit a float exactly, and dividing by their maximum, 16777215, makes 1
    // reachable.
    constexpr std::uint64_t kSteps = (1ULL << 24) - 1;
    return static_cast<float>(Next() >> 40) / static_cast<float>(kSteps);
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    const float v = min + (max - min) * Value();
    // Rounding can carry the sum past max.
    return v > max ? max : v;
}

} // namespace vt
