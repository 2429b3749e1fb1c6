/*
 * Checks that number, coin, level and date texts stay the same when the process locale uses a
 * decimal comma. A scoped object switches both the C and the C++ global locale and puts them back,
 * because either one could affect formatting.
 */
#include "state/CoinText.h"
#include "state/DateTimeText.h"
#include "state/LevelList.h"
#include "state/NumberFormat.h"

#include <clocale>
#include <gtest/gtest.h>
#include <locale>

namespace {
// Switches the C and C++ global locales to one with a decimal comma, and back.
class CommaLocale {
public:
    CommaLocale() {
        // Kept as a string copy, because later setlocale calls may overwrite the buffer behind the
        // returned pointer.
        previousC_ = std::setlocale(LC_ALL, nullptr);
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            // setlocale returns null for a locale that is not installed and changes nothing, so
            // the next name is tried.
            if (!std::setlocale(LC_ALL, name)) continue;
            // std::locale throws for a name it does not know. The C locale has been switched by
            // then; the next name or the restore after the loop replaces it.
            try {
                previousCpp_ = std::locale::global(std::locale(name));
                active_ = true;
                return;
            } catch (const std::runtime_error&) {
            }
        }
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    ~CommaLocale() {
        if (!active_) return;
        // Setting a named C++ locale also sets the C locale, so the saved C locale is restored
        // last.
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }
    [[nodiscard]] bool Active() const { return active_; }

private:
    std::string previousC_;
    std::locale previousCpp_;
    bool active_ = false;
};
} // namespace

TEST(LocaleIndependence, TextsAreTheSameUnderADecimalCommaLocale) {
    CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma installed";
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));

    EXPECT_EQ(FormatNumber(1234), "1.23K");
    EXPECT_EQ(FormatNumber(2'500'000'000), "2.5B");
    EXPECT_EQ(FormatNumber(-1234567), "-1,234,567");
    EXPECT_EQ(FormatCoinLabel(12.5f), "12.5$");
    EXPECT_EQ(FormatCoinLabel(123456789.0f), "1.234568E+08$");
    EXPECT_EQ(CoinText::Format(5'000'000'000), "5000000000");
    EXPECT_EQ(CoinText::Parse("5000000000"), 5'000'000'000);
    // 1000 is there to reveal a grouping mark, which a locale could insert as "1.000".
    EXPECT_EQ(LevelList::Format({0, 1000}), "0,1000");
    EXPECT_EQ(DateTimeText::Render({2024, 3, 5, 19, 8, 9}), "2024-03-05 07:08:09 PM");
    EXPECT_TRUE(DateTimeText::Parse("2024-03-05 07:08:09 PM"));
    EXPECT_TRUE(DateTimeText::Parse(DateTimeText::Now()));
}
