#include "state/UpperText.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Case {
    const char* in;
    const char* out;
};

// Latin, Greek and Cyrillic letters, with the awkward ones: one letter becoming two, a
// capital outside its block, letters without a capital, bytes that are not UTF-8.
const Case kCases[] = {
    {"", ""},
    {"sir mixed-case 2nd", "SIR MIXED-CASE 2ND"},
    {"élan", "ÉLAN"},
    {"çàïõøþ ÷", "ÇÀÏÕØÞ ÷"},
    {"ÿ", "Ÿ"},
    {"straße", "STRASSE"},
    {"łódź żółw ňůžek", "ŁÓDŹ ŻÓŁW ŇŮŽEK"},
    {"ı ſ ĸ", "I S ĸ"},
    {"şţ șț ǆ ǅ", "ŞŢ ȘȚ Ǆ Ǆ"},
    {"đạt ơư ỹ", "ĐẠT ƠƯ Ỹ"},
    {"αβγ ωμέγα ς", "ΑΒΓ ΩΜΈΓΑ Σ"},
    {"άέήίόύώ ϊϋ", "ΆΈΉΊΌΎΏ ΪΫ"},
    {"µ", "Μ"},
    {"привет ёж", "ПРИВЕТ ЁЖ"},
    {"ґєії ћџ ѣ ӂ ӏ ә", "ҐЄІЇ ЋЏ Ѣ Ӂ Ӏ Ә"},
    {"日本 abc", "日本 ABC"},
    {"a\xff"
     "b",
     "A\xff"
     "B"},
    {"\xc3", "\xc3"},
    {"\xc3"
     "a",
     "\xc3"
     "A"},
    {"\xc0\xaf"
     "z",
     "\xc0\xaf"
     "Z"}, // an overlong '/' stays as it was
    {"\xed\xa0\x80"
     "q",
     "\xed\xa0\x80"
     "Q"}, // a lone surrogate too
};

TEST(UpperText, UpperCasesLettersNotBytes) {
    for (const Case& c : kCases)
        EXPECT_EQ(UpperText::Upper(c.in), c.out) << c.in;
}

TEST(UpperText, CapitalsAndEveryOtherPointStayAsTheyAre) {
    for (const char* text : {"ÉLAN", "ΑΒΓ", "ПРИВЕТ", "ĐẠT", "123 !?", "日本"})
        EXPECT_EQ(UpperText::Upper(text), text);
}

// The machine's locale does not enter: the same result under a UTF-8 locale as under "C".
TEST(UpperText, TheLocaleDoesNotMatter) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.ISO-8859-1", "C"}) {
        if (!std::setlocale(LC_ALL, name)) continue;
        for (const Case& c : kCases)
            EXPECT_EQ(UpperText::Upper(c.in), c.out) << name << ": " << c.in;
    }
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
