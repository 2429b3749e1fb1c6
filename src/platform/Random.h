#pragma once
// The shared random generator. Its own algorithm (splitmix64 seeding a xoshiro256**),
// so a seed replays the same game on every standard library.
#include <array>
#include <cstdint>

namespace vt {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Uniform in [min, max); min when the range is empty.
    int Range(int min, int max);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1].
    float Value();
    std::uint64_t Next();

private:
    std::array<std::uint64_t, 4> s_{};
};

} // namespace vt
