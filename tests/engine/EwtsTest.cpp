// Extended Wylie both ways: tables of cases by topic (letters, vowels, marks,
// syllables and stacks, punctuation, escapes, the ambiguous spellings), invalid input
// with the places it reports, and round trips of random text and of the corpus.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <random>

#include "EngineTestSupport.h"
#include "engine/Ewts.h"
#include "text/TibetanNormalise.h"

using namespace varnel;
using test::CorpusFiles;
using test::Hex;

namespace {

struct ReadCase {
    const char* ewts;
    const char16_t* unicode;
};

// Reads every case and expects its Unicode and nothing unread.
void ExpectReads(const char* topic, std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases) {
        const EwtsDecoded d = EwtsToUnicode(QString::fromUtf8(c.ewts));
        EXPECT_EQ(Hex(d.text), Hex(QString::fromUtf16(c.unicode))) << topic << ": " << c.ewts;
        EXPECT_TRUE(d.unread.empty()) << topic << ": " << c.ewts << " left " << d.unread.front().text.toStdString();
    }
}

struct WriteCase {
    const char16_t* unicode;
    const char* ewts;
};

// Writes every case, expects its EWTS, and expects that EWTS to read back as the
// Unicode (decomposed, up to canonical order).
void ExpectWrites(const char* topic, std::initializer_list<WriteCase> cases) {
    for (const WriteCase& c : cases) {
        const QString unicode = QString::fromUtf16(c.unicode);
        const QString ewts = UnicodeToEwts(unicode);
        EXPECT_EQ(ewts.toStdString(), c.ewts) << topic << ": " << Hex(unicode).toStdString();
        const EwtsDecoded back = EwtsToUnicode(ewts);
        EXPECT_EQ(Hex(NormaliseTibetan(back.text)), Hex(NormaliseTibetan(unicode))) << topic << ": " << c.ewts;
        EXPECT_TRUE(back.unread.empty()) << topic << ": " << c.ewts;
    }
}

}  // namespace

TEST(Ewts, ReadsLetters) {
    ExpectReads("letters", {
        {"ka kha ga nga", u"\u0F40\u0F0B\u0F41\u0F0B\u0F42\u0F0B\u0F44"},
        {"ca cha ja nya", u"\u0F45\u0F0B\u0F46\u0F0B\u0F47\u0F0B\u0F49"},
        {"ta tha da na pa pha ba ma", u"\u0F4F\u0F0B\u0F50\u0F0B\u0F51\u0F0B\u0F53\u0F0B\u0F54\u0F0B\u0F55\u0F0B\u0F56\u0F0B\u0F58"},
        {"tsa tsha dza wa zha za 'a ya", u"\u0F59\u0F0B\u0F5A\u0F0B\u0F5B\u0F0B\u0F5D\u0F0B\u0F5E\u0F0B\u0F5F\u0F0B\u0F60\u0F0B\u0F61"},
        {"ra la sha sa ha a", u"\u0F62\u0F0B\u0F63\u0F0B\u0F64\u0F0B\u0F66\u0F0B\u0F67\u0F0B\u0F68"},
        // Sanskrit letters: the retroflex series (also spelled with `-`), voiced aspirates
        // as the letter with subjoined ha, kssa, fixed forms, tsa-phru letters.
        {"Ta Tha Da Na Sha", u"\u0F4A\u0F0B\u0F4B\u0F0B\u0F4C\u0F0B\u0F4E\u0F0B\u0F65"},
        {"-ta -tha -da -na -sha", u"\u0F4A\u0F0B\u0F4B\u0F0B\u0F4C\u0F0B\u0F4E\u0F0B\u0F65"},
        {"gha dha bha dzha Dha", u"\u0F42\u0FB7\u0F0B\u0F51\u0FB7\u0F0B\u0F56\u0FB7\u0F0B\u0F5B\u0FB7\u0F0B\u0F4C\u0FB7"},
        {"g+ha", u"\u0F42\u0FB7"},
        {"k+Sha", u"\u0F40\u0FB5"},
        {"R+ya", u"\u0F6A\u0FB1"},
        {"s+Wa r+Ya r+Ra", u"\u0F66\u0FBA\u0F0B\u0F62\u0FBB\u0F0B\u0F62\u0FBC"},
        {"fa va", u"\u0F55\u0F39\u0F0B\u0F56\u0F39"},
        {"n+ghi", u"\u0F53\u0F92\u0FB7\u0F72"},  // an aspirate below another letter
    });
}

TEST(Ewts, ReadsVowels) {
    ExpectReads("vowels", {
        {"ka kA ki kI ku kU", u"\u0F40\u0F0B\u0F40\u0F71\u0F0B\u0F40\u0F72\u0F0B\u0F40\u0F71\u0F72\u0F0B\u0F40\u0F74\u0F0B\u0F40\u0F71\u0F74"},
        {"ke kE kai ko kO kau", u"\u0F40\u0F7A\u0F0B\u0F40\u0F71\u0F7A\u0F0B\u0F40\u0F7B\u0F0B\u0F40\u0F7C\u0F0B\u0F40\u0F71\u0F7C\u0F0B\u0F40\u0F7D"},
        {"k-i k-I", u"\u0F40\u0F80\u0F0B\u0F40\u0F71\u0F80"},
        // A vowel with no letter before it stands on the letter a.
        {"i", u"\u0F68\u0F72"},
        {"oM", u"\u0F68\u0F7C\u0F7E"},
        {"A", u"\u0F68\u0F71"},
        // Vocalic r and l: ra or la with the reversed gi-gu, subjoined under a letter.
        {"r-i", u"\u0F62\u0F80"},
        {"kr-i", u"\u0F40\u0FB2\u0F80"},
        {"l-i l-I", u"\u0F63\u0F80\u0F0B\u0F63\u0F71\u0F80"},
        // Several vowel signs joined with `+`, in the written order.
        {"bru+e", u"\u0F56\u0FB2\u0F74\u0F7A"},
        {"ki+I", u"\u0F40\u0F72\u0F71\u0F72"},
    });
}

TEST(Ewts, ReadsMarks) {
    ExpectReads("marks", {
        {"kaM ka~M` ka~M kaH", u"\u0F40\u0F7E\u0F0B\u0F40\u0F82\u0F0B\u0F40\u0F83\u0F0B\u0F40\u0F7F"},
        {"ka? ka^ kaX ka~X", u"\u0F40\u0F84\u0F0B\u0F40\u0F39\u0F0B\u0F40\u0F37\u0F0B\u0F40\u0F35"},
        {"ka&", u"\u0F40\u0F85"},
        {"mang+galaM", u"\u0F58\u0F44\u0F92\u0F63\u0F7E"},
        {"hU~M", u"\u0F67\u0F71\u0F74\u0F83"},
        {"t?", u"\u0F4F\u0F84"},  // a stack under virama with no `a`
    });
}

TEST(Ewts, ReadsSyllablesAndStacks) {
    ExpectReads("native stacks", {
        {"rgya", u"\u0F62\u0F92\u0FB1"},
        {"skra", u"\u0F66\u0F90\u0FB2"},
        {"lha", u"\u0F63\u0FB7"},
        {"grwa", u"\u0F42\u0FB2\u0FAD"},
        {"rtswa", u"\u0F62\u0FA9\u0FAD"},
        {"rnya rla rwa", u"\u0F62\u0F99\u0F0B\u0F62\u0FB3\u0F0B\u0F62\u0FAD"},
        {"r+ta", u"\u0F62\u0F9F"},  // `+` inside a native stack changes nothing
        {"rta", u"\u0F62\u0F9F"},
    });
    ExpectReads("other stacks", {
        {"sat+t+wa", u"\u0F66\u0F4F\u0F9F\u0FAD"},
        {"n+yA", u"\u0F53\u0FB1\u0F71"},
        {"k+ya", u"\u0F40\u0FB1"},
        {"a+ya", u"\u0F68\u0FB1"},  // the letter a on top of a stack
        {"k+a", u"\u0F40\u0FB8"},   // and below one
    });
    ExpectReads("prefixes, root and suffixes", {
        {"bsgrubs", u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66"},
        {"brgyad", u"\u0F56\u0F62\u0F92\u0FB1\u0F51"},
        {"'gro", u"\u0F60\u0F42\u0FB2\u0F7C"},
        {"dga'", u"\u0F51\u0F42\u0F60"},
        {"pa'i", u"\u0F54\u0F60\u0F72"},
        {"pa'ng", u"\u0F54\u0F60\u0F44"},
        {"be'u", u"\u0F56\u0F7A\u0F60\u0F74"},
        {"mA", u"\u0F58\u0F71"},
        {"gsang", u"\u0F42\u0F66\u0F44"},
        {"dbyangs", u"\u0F51\u0F56\u0FB1\u0F44\u0F66"},
        {"mkhyen", u"\u0F58\u0F41\u0FB1\u0F7A\u0F53"},
    });
    ExpectReads("the period", {
        {"g.ya", u"\u0F42\u0F61"},
        {"gya", u"\u0F42\u0FB1"},
        {"g.yang g.yu d.wangs", u"\u0F42\u0F61\u0F44\u0F0B\u0F42\u0F61\u0F74\u0F0B\u0F51\u0F5D\u0F44\u0F66"},
        {"n.ya", u"\u0F53\u0F61"},
        {"nya", u"\u0F49"},
        {"t.sa", u"\u0F4F\u0F66"},
        {"tsa", u"\u0F59"},
        {"d.za", u"\u0F51\u0F5F"},
        {"dza", u"\u0F5B"},
        {"g.a", u"\u0F42\u0F68"},
        {"ka.i", u"\u0F40\u0F68\u0F72"},
        {"pad.ma", u"\u0F54\u0F51\u0F58"},
    });
    ExpectReads("letter a", {
        {"a khu", u"\u0F68\u0F0B\u0F41\u0F74"},
        {"ug", u"\u0F68\u0F74\u0F42"},
        {"e", u"\u0F68\u0F7A"},
    });
    ExpectReads("Sanskrit syllables", {
        {"sarba", u"\u0F66\u0F62\u0FA6"},
        {"padma", u"\u0F54\u0F51\u0FA8"},
        {"pad+ma", u"\u0F54\u0F51\u0FA8"},
        {"badzra", u"\u0F56\u0F5B\u0FB2"},
        {"shrI", u"\u0F64\u0FB2\u0F71\u0F72"},
    });
}

TEST(Ewts, ReadsPunctuationSpacesAndNumbers) {
    ExpectReads("punctuation", {
        {"ka*ka", u"\u0F40\u0F0C\u0F40"},
        {"ka_ka", u"\u0F40\u0020\u0F40"},
        {"ka/ ka// ka; ka|", u"\u0F40\u0F0D\u0F0B\u0F40\u0F0E\u0F0B\u0F40\u0F0F\u0F0B\u0F40\u0F11"},
        {"ka! ka: ka=", u"\u0F40\u0F08\u0F0B\u0F40\u0F14\u0F0B\u0F40\u0F34"},
        {"@#$%", u"\u0F04\u0F05\u0F06\u0F07"},
        {"<ka>(ka)", u"\u0F3A\u0F40\u0F3B\u0F3C\u0F40\u0F3D"},
        {"@#/_/", u"\u0F04\u0F05\u0F0D\u0020\u0F0D"},
        {"0123456789", u"\u0F20\u0F21\u0F22\u0F23\u0F24\u0F25\u0F26\u0F27\u0F28\u0F29"},
        {"ka12", u"\u0F40\u0F21\u0F22"},
        // A space is a tsheg, also before a shad; lines and tabs are copied.
        {"ga /", u"\u0F42\u0F0B\u0F0D"},
        {"ga/", u"\u0F42\u0F0D"},
        {"nga /", u"\u0F44\u0F0B\u0F0D"},
        {"ka\r\nkha\tga\n", u"\u0F40\r\n\u0F41\t\u0F42\n"},
    });
}

TEST(Ewts, ReadsEscapesAndOtherText) {
    ExpectReads("escapes", {
        {"\\u0F40", u"\u0F40"},
        {"\\u0f00", u"\u0F00"},
        {"\\U00000F40", u"\u0F40"},
        {"\\U0001F600", u"\U0001F600"},
        {"\\3", u"3"},
        {"\\[\\]\\\\", u"[]\\"},
        {"ka\\u0F86kha", u"\u0F40\u0F86\u0F41"},
    });
    ExpectReads("brackets", {
        {"khong [New York] la", u"\u0F41\u0F7C\u0F44\u0F0BNew York\u0F0B\u0F63"},
        {"[a [b] c]", u"a [b] c"},
        {"[\\u0F40 \\]]", u"\u0F40 ]"},
        {"[]ka", u"\u0F40"},
    });
}

TEST(Ewts, KnownAmbiguities) {
    // Both readings of an ambiguous spelling give the same code points.
    ExpectReads("root", {
        {"mangs", u"\u0F58\u0F44\u0F66"},
        {"mngas", u"\u0F58\u0F44\u0F66"},
        {"dams", u"\u0F51\u0F58\u0F66"},
        {"dmas", u"\u0F51\u0F58\u0F66"},
    });
    // Two-letter units win; `+` and `.` spell the others.
    ExpectReads("units", {
        {"kha", u"\u0F41"},
        {"k+ha", u"\u0F40\u0FB7"},
        {"k.ha", u"\u0F40\u0F67"},
        {"t+sa", u"\u0F4F\u0FB6"},
        {"R+ya", u"\u0F6A\u0FB1"},
        {"r+ya", u"\u0F62\u0FB1"},
    });
    ExpectReads("vowels", {
        {"kI", u"\u0F40\u0F71\u0F72"},       // never the precomposed U+0F73
        {"k'i", u"\u0F40\u0F60\u0F72"},      // a-chung then i is not I
        {"kai", u"\u0F40\u0F7B"},            // ai is one vowel
        {"ka.i", u"\u0F40\u0F68\u0F72"},
    });
}

TEST(Ewts, InvalidInputIsKeptAndListed) {
    const struct {
        const char* ewts;
        const char16_t* unicode;
        std::vector<EwtsUnread> unread;
    } cases[] = {
        // A capital that is no unit: the rest still converts.
        {"Bka' 'gyur", u"B\u0F40\u0F60\u0F0B\u0F60\u0F42\u0FB1\u0F74\u0F62", {{0, "B"}}},
        // The old hyphen is no EWTS.
        {"g-yang", u"\u0F42-\u0F61\u0F44", {{1, "-"}}},
        // A `+` that joins nothing.
        {"k+", u"\u0F40+", {{1, "+"}}},
        {"+ka", u"+\u0F40", {{0, "+"}}},
        {"ka+/", u"\u0F40+\u0F0D", {{2, "+"}}},
        {"k+ ki", u"\u0F40+\u0F0B\u0F40\u0F72", {{1, "+"}}},
        // Broken escapes keep what was there.
        {"\\u0F4 ka", u"\\u0F4\u0F0B\u0F40", {{0, "\\u0F4"}}},
        {"\\uZZ", u"\\uZZ", {{0, "\\uZZ"}}},
        {"\\U00110000", u"\\U00110000", {{0, "\\U00110000"}}},
        {"ka\\", u"\u0F40\\", {{2, "\\"}}},
        // Brackets without their partner.
        {"[ka", u"[\u0F40", {{0, "["}}},
        {"ka]", u"\u0F40]", {{2, "]"}}},
        {"[[[", u"[[[", {{0, "[[["}}},
        {"[a[b]", u"[\u0F68b", {{0, "["}}},
        // Marks and letters that are no units; adjacent ones form one place.
        {"ka~ ", u"\u0F40~\u0F0B", {{2, "~"}}},
        {"{ka} xyz", u"{\u0F40}\u0F0Bx\u0F61\u0F5F", {{0, "{"}, {3, "}"}, {5, "x"}}},
        {"ka\"\"ga", u"\u0F40\"\"\u0F42", {{2, "\"\""}}},
        {"ka\u00E9", u"\u0F40\u00E9", {{2, "\u00E9"}}},
    };
    for (const auto& c : cases) {
        const EwtsDecoded d = EwtsToUnicode(QString::fromUtf8(c.ewts));
        EXPECT_EQ(Hex(d.text), Hex(QString::fromUtf16(c.unicode))) << c.ewts;
        EXPECT_EQ(d.unread, c.unread) << c.ewts;
    }
    // Positions count UTF-16 units of the input, wherever the place is.
    const EwtsDecoded d = EwtsToUnicode(u"bkra shis\nbde legs\nQ");
    ASSERT_EQ(d.unread.size(), 1u);
    EXPECT_EQ(d.unread[0], (EwtsUnread{19, QStringLiteral("Q")}));
}

TEST(Ewts, WritesLettersVowelsAndMarks) {
    ExpectWrites("letters", {
        {u"\u0F40\u0F0B\u0F41\u0F0B\u0F60\u0F0B\u0F68", "ka kha 'a a"},
        {u"\u0F4A\u0F0B\u0F4B\u0F0B\u0F4C\u0F0B\u0F4E\u0F0B\u0F65", "Ta Tha Da Na Sha"},
        {u"\u0F42\u0FB7\u0F0B\u0F5B\u0FB7\u0F0B\u0F4C\u0FB7", "gha dzha Dha"},
        {u"\u0F43\u0F0B\u0F69", "gha k+Sha"},  // precomposed letters are decomposed first
        {u"\u0F40\u0FB7", "k+ha"},
        {u"\u0F4F\u0FB6", "t+sa"},
        {u"\u0F6A\u0FB1\u0F0B\u0F62\u0FB1", "R+ya r+ya"},
        {u"\u0F66\u0FBA\u0F0B\u0F62\u0FBB\u0F0B\u0F62\u0FBC", "s+Wa r+Ya r+Ra"},
        {u"\u0F55\u0F39", "pha^"},
        {u"\u0F40\u0FB8", "k+aa"},
        {u"\u0F68\u0FB1", "a+ya"},
    });
    ExpectWrites("vowels", {
        {u"\u0F40\u0F71\u0F0B\u0F40\u0F71\u0F72\u0F0B\u0F40\u0F73\u0F0B\u0F40\u0F75", "kA kI kI kU"},
        {u"\u0F40\u0F7B\u0F0B\u0F40\u0F7D\u0F0B\u0F40\u0F80\u0F0B\u0F40\u0F81", "kai kau k-i k-I"},
        {u"\u0F68\u0F72\u0F0B\u0F68\u0F7C\u0F7E\u0F0B\u0F68\u0F74\u0F42", "i oM ug"},
        {u"\u0F62\u0F80\u0F0B\u0F40\u0FB2\u0F80\u0F0B\u0F40\u0F76", "r-i kr-i kr-i"},
        // Several signs: the one below first, joined with `+`.
        {u"\u0F56\u0FB2\u0F74\u0F7A", "bru+e"},
        {u"\u0F56\u0FB2\u0F7A\u0F74", "bru+e"},
        {u"\u0F40\u0F7A\u0F7C", "ke+o"},
    });
    ExpectWrites("marks", {
        {u"\u0F40\u0F7E\u0F0B\u0F40\u0F82\u0F0B\u0F40\u0F83\u0F0B\u0F40\u0F7F", "kaM ka~M` ka~M kaH"},
        {u"\u0F40\u0F84\u0F0B\u0F40\u0F37\u0F0B\u0F40\u0F35\u0F0B\u0F40\u0F85", "k? kaX ka~X ka&"},
        {u"\u0F67\u0F71\u0F74\u0F83", "hU~M"},
        {u"\u0F58\u0F44\u0F92\u0F63\u0F7E", "mang+galaM"},
    });
}

TEST(Ewts, WritesSyllables) {
    ExpectWrites("root and affixes", {
        {u"\u0F56\u0F66\u0F92\u0FB2\u0F74\u0F56\u0F66", "bsgrubs"},
        {u"\u0F60\u0F55\u0F42\u0F66", "'phags"},
        {u"\u0F42\u0F66\u0F44", "gsang"},
        {u"\u0F58\u0F42\u0F7C\u0F53", "mgon"},
        {u"\u0F51\u0F56\u0FB1\u0F44\u0F66", "dbyangs"},
        {u"\u0F56\u0F62\u0F9F\u0F42\u0F66", "brtags"},
        {u"\u0F51\u0F42", "dag"},
        {u"\u0F51\u0F42\u0F60", "dga'"},
        {u"\u0F51\u0F42\u0F60\u0F72", "dga'i"},
        {u"\u0F54\u0F60\u0F72\u0F0B\u0F56\u0F7A\u0F60\u0F74", "pa'i be'u"},
        {u"\u0F54\u0F60\u0F44", "pa'ng"},
    });
    ExpectWrites("the period", {
        {u"\u0F42\u0F61\u0F0B\u0F42\u0FB1", "g.ya gya"},
        {u"\u0F42\u0F61\u0F44\u0F0B\u0F42\u0F61\u0F74", "g.yang g.yu"},
        {u"\u0F51\u0F5D\u0F44\u0F66", "d.wangs"},
        {u"\u0F51\u0F5F", "d.za"},
        {u"\u0F42\u0F68", "g.a"},
        {u"\u0F40\u0F68\u0F72", "ka.i"},
        {u"\u0F40\u0F53\u0F42", "kan.g"},  // n then g would read as nga
        {u"\u0F40\u0F4F\u0F66", "kat.s"},
    });
    ExpectWrites("Sanskrit syllables", {
        {u"\u0F66\u0F62\u0FA6", "sarba"},
        {u"\u0F54\u0F51\u0FA8", "pad+ma"},
        {u"\u0F66\u0F4F\u0F9F\u0FAD", "sat+t+wa"},
        {u"\u0F53\u0FB1\u0F71", "n+yA"},
        {u"\u0F56\u0F5B\u0FB2", "badzra"},
        {u"\u0F68\u0F71\u0F62\u0FB1", "Ar+ya"},
        {u"\u0F4F\u0F51\u0FB1\u0F50\u0F71", "tad+yathA"},
        {u"\u0F40\u0FB5\u0F0B\u0F5B\u0F99\u0F71", "k+Sha dz+nyA"},
    });
    // Where Unicode does not mark the root, the first letter leads when both readings
    // fit; both read back the same.
    ExpectWrites("ambiguous roots", {
        {u"\u0F58\u0F44\u0F66", "mangs"},
        {u"\u0F51\u0F58\u0F66", "dams"},
    });
}

TEST(Ewts, WritesPunctuationEscapesAndOtherText) {
    ExpectWrites("punctuation", {
        {u"\u0F04\u0F05\u0F0D\u0020\u0F0D", "@#/_/"},
        {u"\u0F40\u0F0C\u0F40\u0F0E\u0F0F\u0F11\u0F08\u0F14\u0F34", "ka*ka//;|!:="},
        {u"\u0F06\u0F07\u0F3A\u0F3B\u0F3C\u0F3D", "$%<>()"},
        {u"\u0F21\u0F22\u0F29", "129"},
        {u"\u0F44\u0F0B\u0F0D", "nga /"},
        // Two shads must not read as nyis-shad.
        {u"\u0F0D\u0F0D", "/\\u0F0D"},
        {u"\u0F0E\u0F0D\u0F0E", "///\\u0F0E"},
        {u"\u0F40\r\n\u0F41\t\u0F42\n", "ka\r\nkha\tga\n"},
    });
    ExpectWrites("escapes", {
        {u"\u0F00\u0F01\u0F0A\u0F12\u0F2A\u0F3F", "\\u0F00\\u0F01\\u0F0A\\u0F12\\u0F2A\\u0F3F"},
        {u"\u0F6B\u0F72", "\\u0F6B\\u0F72"},          // a letter without a unit, with its vowel
        {u"\u0F0B\u0F72\u0F7E", " \\u0F72\\u0F7E"},  // signs with no letter
        {u"\u0F40\u0F72\u0F86", "\\u0F40\\u0F72\\u0F86"},  // a mark without a unit
        {u"\u0F40\u0F7E\u0F72", "\\u0F40\\u0F7E\\u0F72"},  // anusvara before the vowel
    });
    ExpectWrites("other text", {
        {u"\u0F41\u0F7C\u0F44\u0F0BNew York\u0F0B\u0F63", "khong [New York] la"},
        {u"\u0F40 abc \u0F41", "ka_[abc]_kha"},
        {u"\u0F40   \u0F41", "ka___kha"},
        {u"a[b]\\c", "[a\\[b\\]\\\\c]"},
        {u"3", "[3]"},
        {u"\u4E2D\u6587\U0001F600", "[\u4E2D\u6587\U0001F600]"},
        {u"", ""},
    });
}

// Any text, however unusual its Tibetan, comes back: the writer checks that each
// syllable it spells reads back and falls back on escapes where it would not.
TEST(Ewts, RandomTextComesBack) {
    std::mt19937 rng(19);
    const char16_t others[] = u" ab[]\\\r\n\t_+.-/";
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        QString s;
        // Mostly short texts; now and then a run far longer than any real syllable.
        const int len = round % 1000 == 0 ? 2000 : int(rng() % 12);
        for (int i = 0; i < len; ++i) {
            const unsigned k = rng() % (len > 100 ? 6 : 10);  // the long run holds letters and signs only
            if (k < 3)
                s += QChar(char16_t(0x0F40 + rng() % 0x2D));  // letters
            else if (k < 6)
                s += QChar(char16_t(0x0F71 + rng() % 0x4C));  // vowels, marks, subjoined letters
            else if (k < 8)
                s += QChar(char16_t(0x0F00 + rng() % 0x100));
            else
                s += QChar(others[rng() % (std::size(others) - 1)]);
        }
        const QString ewts = UnicodeToEwts(s);
        const EwtsDecoded back = EwtsToUnicode(ewts);
        if ((NormaliseTibetan(back.text) != NormaliseTibetan(s) || !back.unread.empty()) && ++failures <= 5)
            ADD_FAILURE() << Hex(s).toStdString() << " -> " << ewts.toStdString() << " -> " << Hex(back.text).toStdString();
    }
    EXPECT_EQ(failures, 0);
}

// Whatever EWTS reads as, written again and read, gives the same; unread places are
// the input's own text, in order.
TEST(Ewts, RandomEwtsReadsConsistently) {
    std::mt19937 rng(3);
    const char alphabet[] = "kgngcjtdnpbmwzy'rlshaAiIuUeEoOTDNSRWYfv-+.~M`HX?^&*/_;|!:=@#$%<>()0123456789[]\\uU \nBq{}";
    int failures = 0;
    for (int round = 0; round < 20000; ++round) {
        QString s;
        const int len = int(rng() % 16);
        for (int i = 0; i < len; ++i) s += QChar(alphabet[rng() % (std::size(alphabet) - 1)]);
        const EwtsDecoded d = EwtsToUnicode(s);
        qsizetype last = -1;
        for (const EwtsUnread& u : d.unread) {
            if ((u.position <= last || s.mid(u.position, u.text.size()) != u.text) && ++failures <= 5)
                ADD_FAILURE() << s.toStdString() << ": " << u.position << " " << u.text.toStdString();
            last = u.position;
        }
        const EwtsDecoded again = EwtsToUnicode(UnicodeToEwts(d.text));
        if ((NormaliseTibetan(again.text) != NormaliseTibetan(d.text) || !again.unread.empty()) && ++failures <= 5)
            ADD_FAILURE() << s.toStdString();
    }
    EXPECT_EQ(failures, 0);
}

// Every corpus file goes Unicode -> EWTS -> Unicode unchanged after decomposition, with
// every syllable spelled in units: the only escapes are shads that follow a shad.
TEST(Ewts, CorpusRoundTrip) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty()) << "no corpus under " VARNEL_SHARED_DIR;
    const QRegularExpression escape(QStringLiteral(R"(\\u....)"));
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        const QString ewts = UnicodeToEwts(text);
        const EwtsDecoded back = EwtsToUnicode(ewts);
        EXPECT_TRUE(NormaliseTibetan(back.text) == NormaliseTibetan(text)) << path.toStdString();
        EXPECT_TRUE(back.unread.empty()) << path.toStdString();
        EXPECT_EQ(ewts.count(u'\n'), text.count(u'\n')) << path.toStdString();
        int escapes = 0;
        for (auto it = escape.globalMatch(ewts); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            ++escapes;
            EXPECT_EQ(m.captured(), QStringLiteral("\\u0F0D")) << path.toStdString();
            EXPECT_EQ(ewts.at(m.capturedStart() - 1), u'/') << path.toStdString();
        }
        std::printf("[ corpus   ] %s: %lld units -> %lld EWTS, %d escaped shads\n",
                    QFileInfo(path).fileName().toUtf8().constData(), (long long)text.size(),
                    (long long)ewts.size(), escapes);
    }
}
