#include "state/NumberFormat.h"

#include <charconv>
#include <cmath>

namespace {
// "#,0": groups of three, "," between them.
std::string Grouped(std::int64_t value) {
    // Work on the magnitude in unsigned so the lowest int64 has a positive counterpart.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    if (value < 0) out += '-';
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// "0.##": at most two decimals, half away from zero, trailing zeros and "." dropped.
std::string UpToTwoDecimals(double value) {
    const double hundredths = std::round(value * 100.0);
    const auto scaled = static_cast<std::int64_t>(hundredths);
    const std::int64_t whole = scaled / 100;
    const std::int64_t cents = scaled % 100;
    std::string out = std::to_string(whole);
    if (cents != 0) {
        out += '.';
        out += static_cast<char>('0' + cents / 10);
        if (cents % 10 != 0) out += static_cast<char>('0' + cents % 10);
    }
    return out;
}
} // namespace

std::string FormatNumber(std::int64_t num) {
    // The logarithm is taken in double on purpose: it decides how many digits survive, and
    // near a power of ten the double's rounding is part of the rule.
    int d = 0;
    if (num > 0) {
        const double digitsOver3 = std::log10(static_cast<double>(num)) - 2.0;
        if (digitsOver3 > 0) d = static_cast<int>(digitsOver3);
    }
    std::int64_t p = 1;
    for (int i = 0; i < d; ++i)
        p *= 10;
    const std::int64_t cut = num / p * p;

    if (cut >= 1'000'000'000) return UpToTwoDecimals(static_cast<double>(cut) / 1e9) + "B";
    if (cut >= 1'000'000) return UpToTwoDecimals(static_cast<double>(cut) / 1e6) + "M";
    if (cut >= 1'000) return UpToTwoDecimals(static_cast<double>(cut) / 1e3) + "K";
    return Grouped(cut);
}

std::string FormatCoinLabel(float value) {
    if (std::isnan(value)) return "NaN$";
    if (std::isinf(value)) return value > 0 ? "Infinity$" : "-Infinity$";
    if (value == 0.0f) return "0$"; // negative zero too

    // to_chars ignores the locale; "general" with precision 7 is the %g rule: exponent form
    // when the exponent is below -4 or at least 7, trailing zeros dropped.
    char buffer[48];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
    if (auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    return text + "$";
}
