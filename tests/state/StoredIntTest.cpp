/*
 * Checks two clamps: a stored level read back within 0 to 1,000,000, and a 64-bit sum narrowed to
 * 32 bits by stopping at the nearest limit instead of wrapping.
 */
#include "state/StoredInt.h"

#include "platform/MemoryPrefStore.h"
#include "state/PrefKeys.h"

#include <gtest/gtest.h>
#include <limits>

TEST(StoredInt, StoredLevelIsReadWithinItsBounds) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    // Each pair is the stored value and the level expected back: 1'000'001 comes down to
    // 1'000'000, and -1 comes up to 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0}, {17, 17}, {1'000'000, 1'000'000}, {1'000'001, 1'000'000}, {kMax, 1'000'000}, {-1, 0}, {kMin, 0},
    };
    for (auto [stored, read] : cases) {
        vt::MemoryPrefStore store;
        store.SetInt(PrefKeys::level, stored);
        EXPECT_EQ(StoredInt::ReadLevel(store), read) << stored;
    }
    // A store in which no level was ever set reads as 0.
    vt::MemoryPrefStore fresh;
    EXPECT_EQ(StoredInt::ReadLevel(fresh), 0);
}

TEST(StoredInt, SumsAreClampedToThe32BitRange) {
    EXPECT_EQ(StoredInt::ClampToInt32(50), 50);
    EXPECT_EQ(StoredInt::ClampToInt32(-50), -50);
    EXPECT_EQ(StoredInt::ClampToInt32(3'000'000'000LL), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(StoredInt::ClampToInt32(-3'000'000'000LL), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(StoredInt::ClampToInt32(std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int32_t>::max());
}
