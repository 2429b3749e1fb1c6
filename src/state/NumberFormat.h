#pragma once
// Coin and price labels. Separators are always "." and ",", whatever the machine's locale.
#include <cstdint>
#include <string>

// Keeps the three leading digits and abbreviates: 50 -> "50", 1234 -> "1.23K",
// 12345 -> "12.3K", 1999999 -> "1.99M", 2500000000 -> "2.5B". Below 1000 (and for 0 and
// negatives, which are never cut) the integer is written grouped: -1234 -> "-1,234".
[[nodiscard]] std::string FormatNumber(std::int64_t num);

// A coin pop-up label: the value as a single-precision float in the general format, then "$".
// At most 7 significant digits with trailing zeros dropped, so a whole value up to 7 digits
// prints plainly (40 -> "40$", 1234567 -> "1234567$"); beyond that it takes an exponent
// (123456789 -> "1.234568E+08$"), as does a value below 1e-4.
[[nodiscard]] std::string FormatCoinLabel(float value);
