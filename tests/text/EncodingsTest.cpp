/*
 * Tests the encoding table: index, code and display-line lookups for the six encodings, pair codes
 * for every ordered source and target pair, canonical font names, and the rules that map a font
 * name to an encoding. The HG rules read the shared HgFontName() value, so the test that clears it
 * puts it back before checking the cases that depend on it.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "text/Encodings.h"

using namespace varnel;

// Both arrays are read by encoding index, so their order must match EncodingByIndex.
TEST(Encodings, IndexCodeAndDisplayLine) {
    const char* codes[] = {"BZD", "TY", "FZ", "HG", "Himalaya", "Sambhota"};
    const int lines[] = {10, 11, 12, 13, 14, 45};
    for (int i = 0; i < kEncodingCount; ++i) {
        const Encoding e = EncodingByIndex(i);
        EXPECT_EQ(EncodingIndex(e), i);
        EXPECT_EQ(EncodingCode(e), QString::fromLatin1(codes[i]));
        EXPECT_EQ(EncodingByCode(QString::fromLatin1(codes[i])), e);
        EXPECT_EQ(EncodingDisplayLine(e), lines[i]);
    }
    // EncodingByCode needs the exact spelling, while EncodingByCodeLoose ignores case.
    EXPECT_FALSE(EncodingByCode(QStringLiteral("bzd")).has_value());  // exact match only
    EXPECT_EQ(EncodingByCodeLoose(QStringLiteral("himalaya")), Encoding::Himalaya);
}

TEST(Encodings, AllThirtyPairCodes) {
    QStringList pairs;
    for (int s = 0; s < kEncodingCount; ++s)
        for (int t = 0; t < kEncodingCount; ++t) {
            const QString p = PairCode(EncodingByIndex(s), EncodingByIndex(t));
            if (s == t) EXPECT_TRUE(p.isEmpty());
            else pairs << p;
        }
    // Six encodings give 6 × 6 = 36 ordered pairs, and the six with s == t give an empty code,
    // which leaves 30.
    EXPECT_EQ(pairs.size(), 30);
    // Pairs are gathered source first, so the first is index 0 to 1 and the last is index 5 to 4.
    EXPECT_EQ(pairs.first(), "BZD-TY");
    EXPECT_EQ(pairs.last(), "Sambhota-Himalaya");
    EXPECT_TRUE(pairs.contains("Himalaya-Sambhota"));
}

TEST(Encodings, CanonicalFontsFollowHgFontName) {
    EXPECT_EQ(CanonicalFont(Encoding::BZD), "BZDBT");
    EXPECT_EQ(CanonicalFont(Encoding::TY), "CHINATIBET");
    EXPECT_EQ(CanonicalFont(Encoding::FZ), "方正藏文新白体");
    EXPECT_EQ(CanonicalFont(Encoding::Himalaya), "Microsoft Himalaya");
    EXPECT_EQ(HgFontName(), "JBHGZWBZ");  // set whether or not the font is installed
    EXPECT_EQ(CanonicalFont(Encoding::HG), "JBHGZWBZ");
}

TEST(Encodings, FontEncodingRuleCases) {
    // expected is an encoding index as in the first test: 0 BZD, 1 TY, 2 FZ, 3 HG, 4 Himalaya, 5
    // Sambhota.
    struct Case { const char* font; int expected; };  // -1: none
    // The cases show that "dedris" matches in any case and anywhere in the name, while the other
    // rules match only as spelled, so "ChinaTibet" and "bzdbt" fail.
    const Case cases[] = {
        {"Dedris-a", 5}, {"Ededris-vowa", 5}, {"dedris-c1", 5}, {"SomeDEDRISfont", 5},
        {"Microsoft Himalaya", 4}, {"microsoft himalaya", -1},
        {"CHINATIBET", 1}, {"TIBETBT", 1}, {"ChinaTibet", -1},
        {"JBHGZWBZ", 3}, {"JBHGZWXX", 3}, {"A-Tibetan", 3},
        {"方正藏文新白体", 2}, {"方正藏文", 2}, {"方正宋体", -1},
        {"BZDBT", 0}, {"BZDxyz", 0}, {"bzdbt", -1},
        {"宋体", -1}, {"Arial", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        const auto e = FontEncodingRule(QString::fromUtf8(c.font));
        // A font that matches no rule maps to -1 so it can be compared with the none marker, and
        // the font is printed when a case fails.
        EXPECT_EQ(e ? EncodingIndex(*e) : -1, c.expected) << c.font;
    }
    // The font-aware conversion uses only the four legacy rules.
    EXPECT_FALSE(LegacyFontRule(QStringLiteral("Dedris-a")).has_value());
    EXPECT_FALSE(LegacyFontRule(QStringLiteral("Microsoft Himalaya")).has_value());
    EXPECT_EQ(LegacyFontRule(QStringLiteral("A-Tibetan")), Encoding::HG);
}

TEST(Encodings, ConfirmTestCases) {
    struct Case { int source; const char* font; bool fits; };
    // source is an encoding index; ConfirmTest is looser than FontEncodingRule here, for example
    // TY accepts "tibet" and Himalaya accepts "HIMALAYA".
    const Case cases[] = {
        {0, "BZDBT", true}, {0, "bzd-something", true}, {0, "CHINATIBET", false},
        {1, "CHINATIBET", true}, {1, "TIBETBT", true}, {1, "A-Tibetan", true}, {1, "tibet", true},
        {1, "BZDBT", false},
        {2, "方正藏文新白体", true}, {2, "方正藏文白体", true}, {2, "方正宋体", false},
        {3, "JBHGZWBZ", true}, {3, "jbhgzwbz", false}, {3, "A-Tibetan", false},
        {4, "Microsoft Himalaya", true}, {4, "HIMALAYA", true}, {4, "Tibetan Machine Uni", false},
        {5, "Ededris-a", true}, {5, "dedris-vowa", true}, {5, "Arial", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfirmTest(EncodingByIndex(c.source), QString::fromUtf8(c.font)), c.fits)
            << c.source << " " << c.font;
}

TEST(Encodings, HgTestsFollowTheHgFontName) {
    const QString saved = HgFontName();
    // HgFontName() returns an assignable value, so clearing it changes every later HG check; it is
    // restored below so other tests see the original name.
    HgFontName() = QString();
    EXPECT_TRUE(ConfirmTest(Encoding::HG, QString()));
    EXPECT_FALSE(ConfirmTest(Encoding::HG, QStringLiteral("JBHGZWBZ")));
    EXPECT_FALSE(IsSeparateScriptsMarker(Encoding::HG, QStringLiteral("A-Tibetan")));
    HgFontName() = saved;
    EXPECT_TRUE(IsSeparateScriptsMarker(Encoding::HG, QStringLiteral("A-Tibetan")));
    EXPECT_TRUE(IsSeparateScriptsMarker(Encoding::HG, QStringLiteral("JBHGZWBZ")));
    // "JBHGZWXX" counts as HG text under FontEncodingRule, but only the exact HG font name and
    // "A-Tibetan" mark HG when scripts are separated.
    EXPECT_FALSE(IsSeparateScriptsMarker(Encoding::HG, QStringLiteral("JBHGZWXX")));
    // A name beginning with BZD is BZD text, but only BZDBT marks it when separating scripts.
    EXPECT_FALSE(IsSeparateScriptsMarker(Encoding::BZD, QStringLiteral("BZDxyz")));
    EXPECT_TRUE(IsSeparateScriptsMarker(Encoding::BZD, QStringLiteral("BZDBT")));
}
