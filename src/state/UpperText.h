#pragma once
// Upper case for the names shown on the hero panels, read as UTF-8 and the same under every
// locale: ASCII, the Latin letters of Latin-1, Latin Extended-A and B (the common pairs) and
// Latin Extended Additional (Vietnamese), Greek and Cyrillic. "ß" becomes "SS"; letters
// without a capital, other scripts and bytes that are not valid UTF-8 are copied unchanged.
#include <string>
#include <string_view>

class UpperText {
public:
    UpperText() = delete;

    [[nodiscard]] static std::string Upper(std::string_view utf8);
    // The capital of one code point (the point itself when it has none; "ß" is left to Upper).
    [[nodiscard]] static char32_t UpperCodePoint(char32_t c);
};
