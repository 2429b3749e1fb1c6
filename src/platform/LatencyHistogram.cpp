/*
 * Counts each duration under its microsecond, rounded up, and finds a percentile by walking the
 * buckets.
 */
#include "platform/LatencyHistogram.h"

#include <algorithm>
#include <cmath>

namespace vt {

void LatencyHistogram::Add(std::chrono::nanoseconds duration) {
    duration = std::max(duration, std::chrono::nanoseconds{0});
    // Bucket i holds (i - 1, i] microseconds.
    const std::int64_t upper = (duration.count() + 999) / 1000;
    // 1 to 1000 ns land in bucket 1, 1001 ns in bucket 2.
    ++buckets_[static_cast<std::size_t>(std::min<std::int64_t>(upper, kBuckets - 1))];
    ++count_;
    max_ = std::max(max_, duration);
}

double LatencyHistogram::PercentileUs(double fraction) const {
    if (count_ == 0) return 0.0;
    // Ten durations at 0.95 give rank 10; fraction 0 still asks for the first.
    const auto rank = static_cast<std::uint64_t>(
        std::max(1.0, std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (int i = 0; i < kBuckets - 1; ++i) {
        seen += buckets_[static_cast<std::size_t>(i)];
        // A lone 1500 ns sits in bucket 2 but reports 1.5.
        if (seen >= rank) return std::min(static_cast<double>(i), MaxUs());
    }
    return MaxUs();
}

} // namespace vt
