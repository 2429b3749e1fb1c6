#pragma once
// Durations counted by the microsecond, for a long run's percentiles in fixed memory: one
// bucket per microsecond up to kBuckets, everything beyond in the last one; the longest
// is kept exactly.
#include <array>
#include <chrono>
#include <cstdint>

namespace vt {

class LatencyHistogram {
public:
    static constexpr int kBuckets = 2048;

    void Add(std::chrono::nanoseconds duration);
    [[nodiscard]] std::uint64_t Count() const { return count_; }
    // The smallest whole microsecond that `fraction` of the durations do not exceed (the
    // longest itself beyond the buckets); 0 when there are none.
    [[nodiscard]] double PercentileUs(double fraction) const;
    [[nodiscard]] double MaxUs() const { return static_cast<double>(max_.count()) / 1000.0; }

private:
    std::array<std::uint32_t, kBuckets> buckets_{};
    std::uint64_t count_ = 0;
    std::chrono::nanoseconds max_{0};
};

} // namespace vt
