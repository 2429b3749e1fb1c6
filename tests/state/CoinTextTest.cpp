/*
 * Checks that coin balances are kept as plain decimal text covering the full signed 64-bit range,
 * both through Format and Parse directly and through a preference store with Write and Read.
 * Unreadable text gives 0 and an error in the log.
 */
#include "state/CoinText.h"

#include "platform/Log.h"
#include "platform/MemoryPrefStore.h"
#include "state/PrefKeys.h"

#include <gtest/gtest.h>
#include <limits>

TEST(CoinText, PlainDecimalRoundTrip) {
    struct Case {
        std::int64_t coins;
        const char* text;
    };
    const Case cases[] = {
        {0, "0"},
        {50, "50"},
        {2'147'483'648, "2147483648"},
        {9'000'000'000'000, "9000000000000"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {-5, "-5"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CoinText::Format(c.coins), c.text);
        EXPECT_EQ(CoinText::Parse(c.text), c.coins) << c.text;
    }
}

TEST(CoinText, BalanceAboveThe32BitRangeSurvivesTheStore) {
    vt::MemoryPrefStore store;
    EXPECT_EQ(CoinText::Read(store), 0); // absent reads the default "0"
    // Five billion does not fit in 32 bits, so an int anywhere on the way to the store or back
    // would change it.
    CoinText::Write(store, 5'000'000'000);
    EXPECT_EQ(store.GetString(PrefKeys::mCoin, ""), "5000000000");
    EXPECT_EQ(CoinText::Read(store), 5'000'000'000);
}

TEST(CoinText, TextThatIsNotANumberReadsZeroWithAnError) {
    // Parsing takes the whole text or nothing: "12a" gives 0, not 12. The two 19-digit values lie
    // one past either end of the 64-bit range and must not wrap or clamp.
    for (const char* text : {"", "abc", "12a", " 12", "12 ", "+5", "1,000", "1.5", "-", "9223372036854775808",
                             "-9223372036854775809", "0x10"}) {
        vt::LogCapture log;
        EXPECT_EQ(CoinText::Parse(text), 0) << text;
        EXPECT_TRUE(log.Contains("error: coin text:")) << text;
    }
}
