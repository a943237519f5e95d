/*
 * Tests the Dedris table and its helpers: how a font name becomes a lookup key, how an output font
 * name follows a variant, and lookups in both directions. To Unicode, a key is a font key, a space
 * and one character. From Unicode, the first matching row supplies both the character and the
 * font, and the longest-match search picks the longest row within the given range. Each test loads
 * its own table.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "engine/DedrisTable.h"

using namespace varnel;

// One leading E before "dedris" is dropped and the rest is upper-cased, so "Ededris-a1" gives
// "DEDRIS-A1". "EEdedris-a" keeps both E's, and other names are only upper-cased.
TEST(DedrisTable, FontKeyCases) {
    const struct { const char* name; const char* key; } cases[] = {
        {"Dedris-a", "DEDRIS-A"},       {"Ededris-a1", "DEDRIS-A1"},   {"ededris-c", "DEDRIS-C"},
        {"DEDRIS-C", "DEDRIS-C"},       {"dedris-vowa", "DEDRIS-VOWA"}, {"Ededris", "DEDRIS"},
        {"Arial", "ARIAL"},             {"", ""},                       {"EEdedris-a", "EEDEDRIS-A"},
    };
    for (const auto& c : cases) EXPECT_EQ(DedrisFontKey(QString::fromUtf8(c.name)), c.key) << c.name;
}

// Only the exact variant "Dedris" keeps the font as given. Every other variant shown, even
// "dedris" or "Dedris " with a trailing space, gives "ededris-" and the font's suffix.
TEST(DedrisTable, OutputFontFollowsTheVariantExactly) {
    const struct { const char* font; const char* variant; const char* out; } cases[] = {
        {"Dedris-f3", "Dedris", "Dedris-f3"},     {"Dedris-f3", "Ededris", "ededris-f3"},
        {"Dedris-syma", "dedris", "ededris-syma"}, {"Dedris-vowa", "", "ededris-vowa"},
        {"Dedris-a", "Dedris ", "ededris-a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DedrisOutputFont(c.font, c.variant), c.out) << c.font << " / " << c.variant;
}

TEST(DedrisTable, ReadsAllRowsAndThirtyFonts) {
    const DedrisTable t = LoadDedrisTable(DedrisDirection::ToUnicode);
    // The exact counts tie this test to the table's data, so editing the table changes them.
    EXPECT_EQ(t.rows().size(), 2588u);
    EXPECT_EQ(t.fonts().size(), 30);
    // The second line of the table.
    EXPECT_EQ(t.value("DEDRIS-F3 D"), "རྟྶྣྱཱུ");
}

// An empty result means the key has no row: an unknown font, a key with no character, or the
// character is a space.
TEST(DedrisTable, DedrisToUnicodeLookups) {
    const DedrisTable t = LoadDedrisTable(DedrisDirection::ToUnicode);
    const struct { const char* key; const char* unicode; } cases[] = {
        {"DEDRIS-A !", "\u0F40"},
        {"DEDRIS-A1 !", "\u0F40\u0F74"},
        {"DEDRIS-A2 !", "\u0F40\u0F71"},
        {"DEDRIS-A3 !", "\u0F40\u0F71\u0F74"},
        {"DEDRIS-A -", "\u0F0B"},  {"DEDRIS-A1 -", "\u0F0B"},
        {"DEDRIS-A2 -", "\u0F0B"}, {"DEDRIS-A3 -", "\u0F0B"},
        {"DEDRIS-A '", "\u0F51\u0FB7\u0F71\u0F72\u0F0D"},
        {"DEDRIS-A1 '", ""},  // only the unsuffixed a font has it
        {"DEDRIS-VOWA ,", "\u0F0D"},
        {"DEDRIS-SYMA (", "\u0F3C"}, {"DEDRIS-SYMA ]", "\u0F3D"},
        {"ARIAL !", ""},  {"DEDRIS !", ""},  {"DEDRIS-A  ", ""},  {"DEDRIS-A", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(t.value(QString::fromUtf8(c.key)), QString::fromUtf8(c.unicode)) << c.key;
}

// When a later row maps the same sequence, it replaces neither the character nor the font. A null
// font skips the font check.
TEST(DedrisTable, UnicodeMapsTakeBothValuesFromTheFirstRow) {
    const DedrisTable t = LoadDedrisTable(DedrisDirection::FromUnicode);
    const struct { const char* seq; const char* ch; const char* font; } cases[] = {
        {"\u0F0B", "-", "Dedris-a"},
        {"\u0F40", "!", "Dedris-a"},
        {"\u0F0D", ",", "Dedris-vowa"},
        {"\u0F53\u0FA1\u0FB7", "k", "Dedris-d"},  // not "/" of the e font
        {"\u0F4F\u0F92\u0FB2", "W", "Dedris-c"},  // not the later "x"
        {"\u0F64\u0F9F", ":", nullptr},           // not the later ";"
        {"\u0F72", "A", "Dedris-vowa"},
        {"\u0F00", "", ""},
        {"x", "", ""},
    };
    for (const auto& c : cases) {
        const QString seq = QString::fromUtf8(c.seq);
        EXPECT_EQ(t.characterFor(seq), c.ch) << c.seq;
        if (c.font) {
            EXPECT_EQ(t.fontFor(seq), c.font) << c.seq;
        }
    }
}

TEST(DedrisTable, LongestMatchPrefersTheLongestRow) {
    const DedrisTable t = LoadDedrisTable(DedrisDirection::FromUnicode);
    // KA with U+0F74 is one character of the a1 font, not KA then the vowel.
    const QString text = QStringLiteral("\u0F40\u0F74\u0F0B");
    int len = 0;
    // The arguments are the text's UTF-16 units, a start and an end index, and an out-length. A
    // negative result means no row matches.
    const int row = t.longestRow(reinterpret_cast<const char16_t*>(text.utf16()), 0, int(text.size()), &len);
    ASSERT_GE(row, 0);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(t.fonts()[t.rows()[size_t(row)].font], "Dedris-a1");
    // The end of the range limits the match.
    t.longestRow(reinterpret_cast<const char16_t*>(text.utf16()), 0, 1, &len);
    EXPECT_EQ(len, 1);
}
