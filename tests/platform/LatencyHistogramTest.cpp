/*
 * Checks the histogram's percentiles and maximum when it is empty, for ordinary durations, past
 * the last bucket and below a microsecond.
 */
#include "platform/LatencyHistogram.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::microseconds;
using std::chrono::nanoseconds;

TEST(LatencyHistogram, PercentilesAreTheWholeMicrosecondsTheDurationsStayWithin) {
    vt::LatencyHistogram empty;
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.PercentileUs(0.5), 0.0);
    EXPECT_EQ(empty.MaxUs(), 0.0);

    // 98 fast ones, one slow one, one beyond the buckets.
    vt::LatencyHistogram h;
    for (int i = 0; i < 98; ++i)
        h.Add(nanoseconds(9'200 + i));
    h.Add(microseconds(600));
    h.Add(microseconds(vt::LatencyHistogram::kBuckets * 3));
    EXPECT_EQ(h.Count(), 100u);
    struct Case {
        double fraction;
        double us;
    };
    // The fast durations, 9,200 to 9,297 ns, round up to 10 us. Of 100 entries, 0.98 still lands
    // on the 98th, a fast one, 0.99 on the 600 us one, and 1.0 on the entry past the buckets,
    // reported by its own length.
    for (const Case c : {Case{0.0, 10}, Case{0.5, 10}, Case{0.98, 10}, Case{0.99, 600},
                         Case{1.0, vt::LatencyHistogram::kBuckets * 3.0}}) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(h.PercentileUs(c.fraction), c.us);
    }
    EXPECT_EQ(h.MaxUs(), vt::LatencyHistogram::kBuckets * 3.0);

    // Below a microsecond the duration itself, not the bucket's edge; nothing below zero.
    vt::LatencyHistogram quick;
    quick.Add(nanoseconds(300));
    // Counts as an entry of zero length, which is why the median of the two is 0.
    quick.Add(nanoseconds(-5));
    EXPECT_EQ(quick.PercentileUs(1.0), 0.3);
    EXPECT_EQ(quick.PercentileUs(0.5), 0.0);
}

} // namespace
