/*
 * Checks two display formats: FormatNumber, which shortens large counts with K, M or B, and
 * FormatCoinLabel, which prints a float followed by a dollar sign.
 */
#include "state/NumberFormat.h"

#include <gtest/gtest.h>
#include <limits>

TEST(FormatNumber, KeepsThreeLeadingDigitsAndAbbreviates) {
    struct Case {
        std::int64_t num;
        const char* text;
    };
    // Digits after the third are cut, not rounded: 1995 becomes 1990 and shows as 1.99K, and 10050
    // becomes 10000 and shows as 10K without trailing zeros. B is the largest suffix, so bigger
    // values just get longer in front of it. Negative numbers are not shortened but grouped by
    // commas in full.
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {50, "50"},
        {999, "999"},
        {1000, "1K"},
        {1005, "1K"},
        {1010, "1.01K"},
        {1100, "1.1K"},
        {1234, "1.23K"},
        {1995, "1.99K"},
        {10050, "10K"},
        {12345, "12.3K"},
        {100500, "100K"},
        {999999, "999K"},
        {1000000, "1M"},
        {1999999, "1.99M"},
        {20500000, "20.5M"},
        {999999999, "999M"},
        {1000000000, "1B"},
        {2500000000, "2.5B"},
        {123456789012, "123B"},
        {std::numeric_limits<std::int64_t>::max(), "9220000000B"},
        // log10 in double rounds 18 nines up to 18, so only two digits survive.
        {999'999'999'999'999'999, "990000000B"},
        {-1, "-1"},
        {-999, "-999"},
        {-1234, "-1,234"},
        {-1234567, "-1,234,567"},
        {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.num), c.text) << c.num;
}

TEST(FormatCoinLabel, GeneralFormatThenDollar) {
    struct Case {
        float value;
        const char* text;
    };
    // Up to seven significant digits are kept. 9999999 is still written out, while 12345678 needs
    // eight digits and switches to an exponent, rounded to 1.234568E+07. On the small side 0.0001
    // is plain and 0.00001 is not. Exponents have a sign and at least two digits, and negative
    // zero loses its sign.
    const Case cases[] = {
        {40.0f, "40$"},
        {12.5f, "12.5$"},
        {0.0f, "0$"},
        {-0.0f, "0$"},
        {0.1f, "0.1$"},
        {-3.5f, "-3.5$"},
        {1.0f / 3.0f, "0.3333333$"},
        {1234567.0f, "1234567$"},
        {9999999.0f, "9999999$"},
        {12345678.0f, "1.234568E+07$"},
        {123456789.0f, "1.234568E+08$"},
        {1e10f, "1E+10$"},
        {0.0001f, "0.0001$"},
        {0.00001f, "1E-05$"},
        {std::numeric_limits<float>::infinity(), "Infinity$"},
        {-std::numeric_limits<float>::infinity(), "-Infinity$"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN$"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCoinLabel(c.value), c.text) << c.value;
}
