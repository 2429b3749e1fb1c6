/*
 * Upper-cases UTF-8 text one code point at a time: Upper decodes a point from the front, maps it
 * through UpperCodePoint and encodes the result. A byte that does not decode is copied alone, so
 * the loop advances on every turn and damaged text passes through. The mapping tests single
 * letters and fixed distances before it falls back on the pair table, and some of those tests
 * depend on their order.
 */
#include "state/UpperText.h"

#include <cstddef>
#include <optional>

namespace {

// In these ranges each capital is followed by its small letter.
struct Pairs {
    // Both ends are inclusive. first must be a capital, because FromPairs tells the case by the
    // distance from it.
    char32_t first, last;
};

// The ranges cannot simply be joined, since the parity of the capitals changes between them:
// 0x0132 is even, 0x0139 is odd.
constexpr Pairs kPairs[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x0139, 0x0148}, {0x014A, 0x0177}, {0x0179, 0x017E},
    {0x0182, 0x0185}, {0x01A0, 0x01A5}, {0x01AF, 0x01B0}, {0x01CD, 0x01DC}, {0x01DE, 0x01EF},
    {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x03D8, 0x03EF}, {0x0460, 0x0481}, {0x048A, 0x04BF},
    {0x04C1, 0x04CE}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};

// An even distance from the start of the range is a capital and stays; an odd one is a small
// letter and steps back by one, so 0x0101 gives 0x0100.
std::optional<char32_t> FromPairs(char32_t c) {
    for (const Pairs& p : kPairs)
        if (c >= p.first && c <= p.last) return (c - p.first) % 2 == 0 ? c : c - 1;
    return std::nullopt;
}

// One code point from the front of `s`, with its length; nullopt for a byte that does not
// start a valid, shortest-form sequence.
std::optional<std::pair<char32_t, std::size_t>> Decode(std::string_view s) {
    // Reads the first byte unchecked, so the text must not be empty; the loop condition in Upper
    // ensures that.
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return std::pair{char32_t(b0), std::size_t{1}};
    std::size_t n = 0;
    char32_t c = 0;
    char32_t min = 0;
    // The lead byte gives the length, the top bits of the point and the smallest point that needs
    // this length. For 0xC3 0xA9, n is 2 and c starts as 3; the loop then makes (3 << 6) | 0x29,
    // which is 0xE9.
    if ((b0 & 0xE0) == 0xC0) {
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return std::nullopt;
    }
    if (s.size() < n) return std::nullopt;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // A point below min was written with more bytes than it needs, such as 0xC0 0x80 for 0.
    // Surrogates and points above 0x10FFFF are not valid in UTF-8 either.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return std::pair{c, n};
}

// Writes the shortest form and expects a valid point: 0x39C becomes 0xCE 0x9C.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

char32_t UpperText::UpperCodePoint(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;                                            // ÿ
    if (c == 0xB5) return 0x39C;                                            // micro sign: Greek mu
    if (c == 0x131) return U'I';                                            // dotless i
    if (c == 0x17F) return U'S';                                            // long s
    if (c == 0x180) return 0x243;                                           // ƀ
    if (c == 0x192) return 0x191;                                           // ƒ
    if (c == 0x1C6 || c == 0x1C9 || c == 0x1CC || c == 0x1F3) return c - 2; // dž lj nj dz
    if (c == 0x1C5 || c == 0x1C8 || c == 0x1CB || c == 0x1F2) return c - 1; // their title forms
    // The single letters of this block must be tested earlier, because a point outside the pair
    // ranges leaves here unchanged.
    if (c >= 0x180 && c <= 0x24F) {
        if (auto u = FromPairs(c)) return *u;
        return c;
    }
    // Greek.
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;
    // Subtracting 0x20 as for its neighbours would give 0x3A2, which is not a letter.
    if (c == 0x3C2) return 0x3A3; // final sigma
    if (c == 0x3AC) return 0x386;
    // Accented vowels lie at other distances from their capitals than the plain letters: 0x3AD
    // gives 0x388, and 0x3CD below gives 0x38E.
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c == 0x4CF) return 0x4C0; // palochka
    if (auto u = FromPairs(c)) return *u;
    return c;
}

std::string UpperText::Upper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto point = Decode(utf8);
        if (!point) {
            out.push_back(utf8.front());
            utf8.remove_prefix(1);
            continue;
        }
        const auto [c, length] = *point;
        utf8.remove_prefix(length);
        // Handled here because UpperCodePoint can return only one point and this letter needs two.
        if (c == 0xDF) {
            out += "SS";
            continue;
        }
        Encode(UpperCodePoint(c), out);
    }
    return out;
}
