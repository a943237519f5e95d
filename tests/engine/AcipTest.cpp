// ACIP both ways: pairs by topic, what cannot be read, what ACIP cannot write, and
// round trips over the corpus.
#include <gtest/gtest.h>

#include <QFile>

#include "EngineTestSupport.h"
#include "engine/Acip.h"
#include "text/TibetanNormalise.h"

using namespace varnel;
using test::CorpusFiles;
using test::Hex;

namespace {

// One reading case: ACIP input and the Unicode it must read as, held as a UTF-16 literal so the
// expected code points are spelt out exactly.
struct Pair {
    const char* acip;
    const char16_t* unicode;
};

// Reads each ACIP string on its own and compares through Hex, so a failure shows code units rather
// than Tibetan glyphs; each failure names the topic and the input.
void ExpectReads(const char* topic, std::initializer_list<Pair> pairs) {
    for (const Pair& p : pairs) {
        const EwtsDecoded d = AcipToUnicode(QString::fromUtf8(p.acip));
        EXPECT_EQ(Hex(d.text), Hex(QString::fromUtf16(p.unicode))) << topic << ": " << p.acip;
        // Nothing may be left unread. gtest builds the failure message only when the check fails,
        // so front() runs only when unread has an entry.
        EXPECT_TRUE(d.unread.empty()) << topic << ": " << p.acip << " left " << d.unread.front().text.toStdString();
    }
}

}  // namespace

// A space after a syllable reads as U+0F0B. Lowercase letters (tA, dA, shA) give other letters
// than their uppercase forms, and an H after G, d, B or DZ becomes the subjoined U+0FB7 under that
// letter.
TEST(Acip, ReadsLettersVowelsAndMarks) {
    ExpectReads("letters", {
        {"KA KHA GA NGA", u"\u0F40\u0F0B\u0F41\u0F0B\u0F42\u0F0B\u0F44"},
        {"CA CHA JA NYA", u"\u0F45\u0F0B\u0F46\u0F0B\u0F47\u0F0B\u0F49"},
        {"TZA TSA DZA WA", u"\u0F59\u0F0B\u0F5A\u0F0B\u0F5B\u0F0B\u0F5D"},
        {"ZHA ZA 'A YA RA LA SHA SA HA", u"\u0F5E\u0F0B\u0F5F\u0F0B\u0F60\u0F0B\u0F61\u0F0B\u0F62\u0F0B\u0F63\u0F0B\u0F64\u0F0B\u0F66\u0F0B\u0F67"},
        {"tA thA dA nA shA", u"\u0F4A\u0F0B\u0F4B\u0F0B\u0F4C\u0F0B\u0F4E\u0F0B\u0F65"},
        {"GHA dHA BHA DZHA", u"\u0F42\u0FB7\u0F0B\u0F4C\u0FB7\u0F0B\u0F56\u0FB7\u0F0B\u0F5B\u0FB7"},
        {"KshA", u"\u0F40\u0FB5"},
    });
    // An apostrophe before a vowel adds U+0F71 ahead of the vowel sign, so K'I gives U+0F40 U+0F71
    // U+0F72. Doubled EE and OO give different signs from E and O, while m, : and a backslash add
    // marks after the vowel.
    ExpectReads("vowels after a letter", {
        {"KI KU KE KO", u"\u0F40\u0F72\u0F0B\u0F40\u0F74\u0F0B\u0F40\u0F7A\u0F0B\u0F40\u0F7C"},
        {"KEE KOO", u"\u0F40\u0F7B\u0F0B\u0F40\u0F7D"},
        {"K'A K'I K'U", u"\u0F40\u0F71\u0F0B\u0F40\u0F71\u0F72\u0F0B\u0F40\u0F71\u0F74"},
        {"KRi KR'i KLi", u"\u0F40\u0FB2\u0F80\u0F0B\u0F40\u0FB2\u0F71\u0F80\u0F0B\u0F40\u0FB3\u0F80"},
        {"KAm KA: KEEm", u"\u0F40\u0F7E\u0F0B\u0F40\u0F7F\u0F0B\u0F40\u0F7B\u0F7E"},
        {"KA\\", u"\u0F40\u0F84"},
    });
    // A syllable that starts with A reads it as the carrier U+0F68, so AA is the bare carrier and
    // AI is the carrier with I. Ri and Li need no carrier.
    ExpectReads("vowels at the start of a syllable", {
        {"AA", u"\u0F68"}, {"AI", u"\u0F68\u0F72"}, {"A'A", u"\u0F68\u0F71"}, {"AU", u"\u0F68\u0F74"},
        {"AEE", u"\u0F68\u0F7B"}, {"AOm", u"\u0F68\u0F7C\u0F7E"}, {"Ri", u"\u0F62\u0F80"}, {"Li", u"\u0F63\u0F80"},
        {"AUG", u"\u0F68\u0F74\u0F42"},
    });
}

// A hyphen keeps letters side by side (G-YA) where they would otherwise stack (GYA), and + forces
// a stack where a two-letter spelling would otherwise be one letter (N+YA against NYA, T+SA
// against TSA). PADMA and PA-DMA read the same.
TEST(Acip, ReadsSyllablesStacksAndPunctuation) {
    ExpectReads("stacks and prefixes", {
        {"GYA", u"\u0F42\u0FB1"}, {"G-YA", u"\u0F42\u0F61"}, {"G-YANG", u"\u0F42\u0F61\u0F44"},
        {"DMIGS", u"\u0F51\u0F58\u0F72\u0F42\u0F66"}, {"D+MA", u"\u0F51\u0FA8"},
        {"NYA", u"\u0F49"}, {"N+YA", u"\u0F53\u0FB1"}, {"T+SA", u"\u0F4F\u0FB6"}, {"TSA", u"\u0F5A"},
        {"ZHVA", u"\u0F5E\u0FAD"}, {"GRVA", u"\u0F42\u0FB2\u0FAD"},
        {"PADMA", u"\u0F54\u0F51\u0FA8"}, {"PA-DMA", u"\u0F54\u0F51\u0FA8"}, {"BADZRA", u"\u0F56\u0F5B\u0FB2"},
        {"BSGRUBS", u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66"}, {"RGYA", u"\u0F62\u0F92\u0FB1"},
        {"'GRO", u"\u0F60\u0F42\u0FB2\u0F7C"}, {"DGA'", u"\u0F51\u0F42\u0F60"}, {"PA'I", u"\u0F54\u0F60\u0F72"},
        {"SAT+T+VA", u"\u0F66\u0F4F\u0F9F\u0FAD"},
    });
    // A comma reads as U+0F0D. A space after a syllable becomes U+0F0B, but a space after a shad
    // stays a plain space, as in the second case. Digits become Tibetan digits. CR LF, @ markers,
    // Tibetan already in the text, and the text inside square brackets pass through unchanged, and
    // the brackets themselves are dropped.
    ExpectReads("punctuation and numbers", {
        {"BKRA SHIS BDE LEGS,", u"\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0B\u0F56\u0F51\u0F7A\u0F0B\u0F63\u0F7A\u0F42\u0F66\u0F0D"},
        {"*, ,SANGS RGYAS", u"\u0F04\u0F05\u0F0D \u0F0D\u0F66\u0F44\u0F66\u0F0B\u0F62\u0F92\u0FB1\u0F66"},
        {"NGA ,", u"\u0F44\u0F0B\u0F0D"},
        {"123", u"\u0F21\u0F22\u0F23"},
        {"KA\r\nKHA", u"\u0F40\r\n\u0F41"},
        {"@001B KA", u"@001B \u0F40"},
        {"KA [New York] KHA", u"\u0F40\u0F0BNew York\u0F0B\u0F41"},
        {"KA \u0F40", u"\u0F40\u0F0B\u0F40"},
    });
}

// Each unread entry gives the position in the ACIP input and the text left there. For "KA%$ GA"
// the position is 2 even though % stands at 1 in the output.
TEST(Acip, WhatDoesNotReadIsKeptAndListed) {
    const struct {
        const char* acip;
        const char16_t* unicode;
        // Compared with ==, so the order, the positions and the texts must all match.
        std::vector<EwtsUnread> unread;
    } cases[] = {
        // A word that is no ACIP syllable stays whole; the rest still converts.
        {"KA the KA", u"\u0F40\u0F0Bthe\u0F0B\u0F40", {{3, "the"}}},
        {"bka' 'gyur", u"bka'\u0F0B'gyur", {{0, "bka'"}, {5, "'gyur"}}},
        {"KAX", u"KAX", {{0, "KAX"}}},
        {"KAA", u"KAA", {{0, "KAA"}}},
        {"K+ KA", u"K+\u0F0B\u0F40", {{0, "K+"}}},
        // Characters outside ACIP; adjacent ones form one place.
        {"KA%$ GA", u"\u0F40%$\u0F0B\u0F42", {{2, "%$"}}},
        {"[KA", u"[\u0F40", {{0, "["}}},
        {"KA\u00E9", u"\u0F40\u00E9", {{2, "\u00E9"}}},
    };
    for (const auto& c : cases) {
        const EwtsDecoded d = AcipToUnicode(QString::fromUtf8(c.acip));
        EXPECT_EQ(Hex(d.text), Hex(QString::fromUtf16(c.unicode))) << c.acip;
        EXPECT_EQ(d.unread, c.unread) << c.acip;
    }
}

// Encodes Unicode as ACIP, checks the exact spelling, then reads it back. In the last case a plain
// space and Latin text are written in brackets, so that reading back does not turn the space into
// U+0F0B.
TEST(Acip, WritesUnicodeAndReadsItBack) {
    const struct {
        const char16_t* unicode;
        const char* acip;
    } cases[] = {
        {u"\u0F56\u0F40\u0FB2\u0F0B\u0F64\u0F72\u0F66\u0F0B\u0F56\u0F51\u0F7A\u0F0B\u0F63\u0F7A\u0F42\u0F66\u0F0D", "BKRA SHIS BDE LEGS,"},
        {u"\u0F04\u0F05\u0F0D \u0F0D\u0F66\u0F44\u0F66\u0F0B\u0F62\u0F92\u0FB1\u0F66", "*, ,SANGS RGYAS"},
        {u"\u0F59\u0F0B\u0F5A\u0F0B\u0F60\u0F0B\u0F4A", "TZA TSA 'A tA"},
        {u"\u0F42\u0F61\u0F44\u0F0B\u0F42\u0FB1\u0F44", "G-YANG GYANG"},
        {u"\u0F40\u0F71\u0F0B\u0F68\u0F72\u0F0B\u0F68\u0F71\u0F72\u0F0B\u0F40\u0FB2\u0F80", "K'A AI A'I KRi"},
        {u"\u0F54\u0F60\u0F72\u0F0B\u0F51\u0F42\u0F60", "PA'I DGA'"},
        {u"\u0F68\u0F7C\u0F7E\u0F0B\u0F40\u0F7F\u0F0B\u0F40\u0F7B\u0F0B\u0F40\u0F7D", "AOm KA: KEE KOO"},
        {u"\u0F21\u0F22\u0F23\r\n\u0F5E\u0FAD", "123\r\nZHVA"},
        {u"\u0F40 Latin", "KA[ ][Latin]"},
    };
    for (const auto& c : cases) {
        const QString unicode = QString::fromUtf16(c.unicode);
        const AcipEncoded a = UnicodeToAcip(unicode);
        EXPECT_EQ(a.text.toStdString(), c.acip) << Hex(unicode).toStdString();
        // An empty kept list means ACIP had a spelling for every character.
        EXPECT_TRUE(a.kept.empty()) << c.acip;
        const EwtsDecoded back = AcipToUnicode(a.text);
        // Both sides are normalised, so only differences that NormaliseTibetan does not remove
        // cause a failure.
        EXPECT_EQ(Hex(NormaliseTibetan(back.text)), Hex(NormaliseTibetan(unicode))) << c.acip;
        EXPECT_TRUE(back.unread.empty()) << c.acip;
    }
}

TEST(Acip, WhatAcipCannotWriteStaysUnicodeAndComesBack) {
    // A fixed-form ra, a tsa-phru, a nyis-shad, a tsheg after a shad.
    const struct {
        const char16_t* unicode;
        const char16_t* acip;
        std::vector<AcipKept> kept;
    } cases[] = {
        {u"\u0F40\u0F0B\u0F6A\u0FB1\u0F0B\u0F40", u"KA \u0F6A\u0FB1 KA", {{3, QString::fromUtf16(u"\u0F6A\u0FB1")}}},
        {u"\u0F40\u0F39", u"\u0F40\u0F39", {{0, QString::fromUtf16(u"\u0F40\u0F39")}}},
        {u"\u0F40\u0F0E", u"KA\u0F0E", {{2, QString::fromUtf16(u"\u0F0E")}}},
        {u"\u0F40\u0F0D\u0F0B\u0F40", u"KA,\u0F0BKA", {{3, QString::fromUtf16(u"\u0F0B")}}},
    };
    for (const auto& c : cases) {
        const QString unicode = QString::fromUtf16(c.unicode);
        const AcipEncoded a = UnicodeToAcip(unicode);
        EXPECT_EQ(Hex(a.text), Hex(QString::fromUtf16(c.acip)));
        EXPECT_EQ(a.kept, c.kept) << Hex(unicode).toStdString();
        // The kept Unicode must read back unchanged inside the ACIP, as Tibetan already in the
        // text does when it is read.
        EXPECT_EQ(Hex(NormaliseTibetan(AcipToUnicode(a.text).text)), Hex(NormaliseTibetan(unicode)));
    }
}

// The corpus is normalised before encoding, so only the read-back text needs normalising before
// the comparison.
TEST(Acip, CorpusRoundTrip) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty());
    qint64 units = 0, kept = 0;
    for (const QString& path : files) {
        QFile f(path);
        // ASSERT stops the whole test at the first file that cannot be opened.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = NormaliseTibetan(QString::fromUtf8(f.readAll()));
        const AcipEncoded a = UnicodeToAcip(text);
        for (const AcipKept& k : a.kept) kept += k.text.size();
        units += text.size();
        const EwtsDecoded back = AcipToUnicode(a.text);
        // As in ExpectReads, front() is reached only when this check fails.
        EXPECT_TRUE(back.unread.empty()) << path.toStdString() << " " << back.unread.front().text.toStdString();
        EXPECT_TRUE(NormaliseTibetan(back.text) == text) << path.toStdString();
    }
    // Prints the totals so the size of the kept share can be seen in the test log.
    std::printf("ACIP corpus round trip: %lld units, %lld kept as Unicode\n", (long long)units, (long long)kept);
    // ACIP spells nearly everything in the corpus.
    EXPECT_LT(kept * 1000, units);
}
