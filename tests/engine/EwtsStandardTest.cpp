// The cases that the EWTS reference states, each read to the Unicode it gives, with
// nothing left unread; and `+` stacking letters, vowel signs and marks in any order.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Ewts.h"

using namespace varnel;
using test::Hex;

namespace {

// Pairs an EWTS spelling with the exact UTF-16 code points it must read to; both are
// null-terminated literals converted in the loop below.
struct Case {
    const char* ewts;
    const char16_t* unicode;
};

// Every letter, full and below another letter.
std::vector<std::pair<QString, QString>> LetterCases() {
    // Each letter's spelling with the code point of its full form; the subjoined form is derived
    // from that code point rather than listed.
    const struct { const char* ewts; char16_t full; } letters[] = {
        {"k", 0x0F40}, {"kh", 0x0F41}, {"g", 0x0F42}, {"ng", 0x0F44}, {"c", 0x0F45}, {"ch", 0x0F46},
        {"j", 0x0F47}, {"ny", 0x0F49}, {"t", 0x0F4F}, {"th", 0x0F50}, {"d", 0x0F51}, {"n", 0x0F53},
        {"p", 0x0F54}, {"ph", 0x0F55}, {"b", 0x0F56}, {"m", 0x0F58}, {"ts", 0x0F59}, {"tsh", 0x0F5A},
        {"dz", 0x0F5B}, {"w", 0x0F5D}, {"zh", 0x0F5E}, {"z", 0x0F5F}, {"'", 0x0F60}, {"y", 0x0F61},
        {"r", 0x0F62}, {"l", 0x0F63}, {"sh", 0x0F64}, {"s", 0x0F66}, {"h", 0x0F67}, {"a", 0x0F68},
        {"T", 0x0F4A}, {"Th", 0x0F4B}, {"D", 0x0F4C}, {"N", 0x0F4E}, {"Sh", 0x0F65},
    };
    // Two cases per letter, so the result holds twice as many entries as the table.
    std::vector<std::pair<QString, QString>> cases;
    for (const auto& l : letters) {
        // Every spelling in the table is ASCII, so reading it as Latin-1 gives the same text.
        const QString e = QString::fromLatin1(l.ewts);
        // The letter a is written alone; every other letter with its inherent a.
        cases.emplace_back(e == u"a" ? e : e + u'a', QString(QChar(l.full)));
        // The letter goes under g with `+` and must read as g followed by the letter's full code
        // point plus 0x50. For example, k (0x0F40) gives "g+ka" reading U+0F42 U+0F90, and a
        // (0x0F68) gives "g+aa" reading U+0F42 U+0FB8.
        cases.emplace_back(QStringLiteral("g+") + e + u'a', QString(QChar(0x0F42)) + QChar(l.full + 0x50));
    }
    return cases;
}

}  // namespace

// Runs the generated letter cases and the hand-written table through one check. Each failing case
// is reported by EWTS spelling, and a tally of passing cases is printed.
TEST(EwtsStandard, EveryCaseOfTheReferenceReads) {
    const Case cases[] = {
        // Sanskrit letters and fixed forms.
        {"gha", u"\u0F42\u0FB7"}, {"dha", u"\u0F51\u0FB7"}, {"bha", u"\u0F56\u0FB7"}, {"dzha", u"\u0F5B\u0FB7"},
        {"Dha", u"\u0F4C\u0FB7"}, {"g+ha", u"\u0F42\u0FB7"}, {"k+Sha", u"\u0F40\u0FB5"}, {"R+ya", u"\u0F6A\u0FB1"},
        {"s+Wa", u"\u0F66\u0FBA"}, {"r+Ya", u"\u0F62\u0FBB"}, {"r+Ra", u"\u0F62\u0FBC"}, {"fa", u"\u0F55\u0F39"},
        {"va", u"\u0F56\u0F39"},
        // Vowels, on a letter and alone.
        {"ka", u"\u0F40"}, {"ki", u"\u0F40\u0F72"}, {"ku", u"\u0F40\u0F74"}, {"ke", u"\u0F40\u0F7A"},
        {"kai", u"\u0F40\u0F7B"}, {"ko", u"\u0F40\u0F7C"}, {"kau", u"\u0F40\u0F7D"}, {"kA", u"\u0F40\u0F71"},
        {"kI", u"\u0F40\u0F71\u0F72"}, {"kU", u"\u0F40\u0F71\u0F74"}, {"kE", u"\u0F40\u0F71\u0F7A"},
        {"kO", u"\u0F40\u0F71\u0F7C"}, {"k-i", u"\u0F40\u0F80"}, {"k-I", u"\u0F40\u0F71\u0F80"},
        {"i", u"\u0F68\u0F72"}, {"oM", u"\u0F68\u0F7C\u0F7E"}, {"r-i", u"\u0F62\u0F80"}, {"kr-i", u"\u0F40\u0FB2\u0F80"},
        {"l-i", u"\u0F63\u0F80"}, {"l-I", u"\u0F63\u0F71\u0F80"}, {"bru+e", u"\u0F56\u0FB2\u0F74\u0F7A"},
        // Marks after the vowel.
        {"kaM", u"\u0F40\u0F7E"}, {"ka~M`", u"\u0F40\u0F82"}, {"ka~M", u"\u0F40\u0F83"}, {"kaH", u"\u0F40\u0F7F"},
        {"k?", u"\u0F40\u0F84"}, {"k^", u"\u0F40\u0F39"}, {"ka&", u"\u0F40\u0F85"}, {"kaX", u"\u0F40\u0F37"},
        {"ka~X", u"\u0F40\u0F35"}, {"mang+galaM", u"\u0F58\u0F44\u0F92\u0F63\u0F7E"},
        {"hU~M", u"\u0F67\u0F71\u0F74\u0F83"},
        // Stacks, prefixes, suffixes, the period, the letter a, a-chung.
        {"rgya", u"\u0F62\u0F92\u0FB1"}, {"skra", u"\u0F66\u0F90\u0FB2"}, {"lha", u"\u0F63\u0FB7"},
        {"sat+t+wa", u"\u0F66\u0F4F\u0F9F\u0FAD"}, {"n+yA", u"\u0F53\u0FB1\u0F71"}, {"r+ta", u"\u0F62\u0F9F"},
        {"rta", u"\u0F62\u0F9F"}, {"g.ya", u"\u0F42\u0F61"}, {"gya", u"\u0F42\u0FB1"}, {"g.yang", u"\u0F42\u0F61\u0F44"},
        {"g.yu", u"\u0F42\u0F61\u0F74"}, {"d.wangs", u"\u0F51\u0F5D\u0F44\u0F66"}, {"n.ya", u"\u0F53\u0F61"},
        {"nya", u"\u0F49"}, {"t.sa", u"\u0F4F\u0F66"}, {"tsa", u"\u0F59"}, {"d.za", u"\u0F51\u0F5F"},
        {"dza", u"\u0F5B"}, {"g.a", u"\u0F42\u0F68"}, {"a khu", u"\u0F68\u0F0B\u0F41\u0F74"}, {"ug", u"\u0F68\u0F74\u0F42"},
        {"e", u"\u0F68\u0F7A"}, {"'gro", u"\u0F60\u0F42\u0FB2\u0F7C"}, {"dga'", u"\u0F51\u0F42\u0F60"},
        {"pa'i", u"\u0F54\u0F60\u0F72"}, {"pa'ng", u"\u0F54\u0F60\u0F44"}, {"be'u", u"\u0F56\u0F7A\u0F60\u0F74"},
        {"mA", u"\u0F58\u0F71"}, {"sarba", u"\u0F66\u0F62\u0FA6"}, {"padma", u"\u0F54\u0F51\u0FA8"},
        {"dag", u"\u0F51\u0F42"}, {"mangs", u"\u0F58\u0F44\u0F66"}, {"mngas", u"\u0F58\u0F44\u0F66"},
        {"dams", u"\u0F51\u0F58\u0F66"}, {"dmas", u"\u0F51\u0F58\u0F66"}, {"kha", u"\u0F41"},
        {"k+ha", u"\u0F40\u0FB7"}, {"k.ha", u"\u0F40\u0F67"}, {"t+sa", u"\u0F4F\u0FB6"}, {"r+ya", u"\u0F62\u0FB1"},
        {"k'i", u"\u0F40\u0F60\u0F72"}, {"rnya", u"\u0F62\u0F99"}, {"rla", u"\u0F62\u0FB3"}, {"rwa", u"\u0F62\u0FAD"},
        // Punctuation, spaces and numbers.
        {"ka*ka", u"\u0F40\u0F0C\u0F40"}, {"ka_ka", u"\u0F40 \u0F40"}, {"ka/", u"\u0F40\u0F0D"},
        {"ka//", u"\u0F40\u0F0E"}, {";", u"\u0F0F"}, {"|", u"\u0F11"}, {"!", u"\u0F08"}, {":", u"\u0F14"},
        {"=", u"\u0F34"}, {"@#/_/", u"\u0F04\u0F05\u0F0D \u0F0D"}, {"$%", u"\u0F06\u0F07"},
        {"<>()", u"\u0F3A\u0F3B\u0F3C\u0F3D"}, {"0123456789", u"\u0F20\u0F21\u0F22\u0F23\u0F24\u0F25\u0F26\u0F27\u0F28\u0F29"},
        {"ga /", u"\u0F42\u0F0B\u0F0D"}, {"nga /", u"\u0F44\u0F0B\u0F0D"}, {"ga/", u"\u0F42\u0F0D"},
        // Escapes and other text.
        {"\\u0F40", u"\u0F40"}, {"\\U00000F40", u"\u0F40"}, {"\\3", u"3"},
        {"khong [New York] la", u"\u0F41\u0F7C\u0F44\u0F0BNew York\u0F0B\u0F63"},
        // `+` stacks any letter, vowel sign or mark.
        {"'a+r-i", u"\u0F60\u0FB2\u0F80"}, {"ph^+be", u"\u0F55\u0F39\u0FA6\u0F7A"}, {"rk+w", u"\u0F62\u0F90\u0FAD"},
        {"rk+wa", u"\u0F62\u0F90\u0FAD"}, {"R+Ya", u"\u0F6A\u0FBB"}, {"R+ka", u"\u0F6A\u0F90"},
        {"k+i", u"\u0F40\u0F72"}, {"ka+ka", u"\u0F40\u0F90"}, {"ka+k+ya", u"\u0F40\u0F90\u0FB1"},
        {"ki+u", u"\u0F40\u0F72\u0F74"}, {"k^+i", u"\u0F40\u0F39\u0F72"}, {"kaM+H", u"\u0F40\u0F7E\u0F7F"},
        {"'a+r-i 'a+r-I", u"\u0F60\u0FB2\u0F80\u0F0B\u0F60\u0FB2\u0F71\u0F80"},
    };
    // read counts the cases that pass both checks; total counts every case tried, letters
    // included.
    int read = 0, total = 0;
    // The lambda captures both counters by reference, so both loops below add to the same tally.
    const auto check = [&](const QString& ewts, const QString& unicode) {
        ++total;
        const EwtsDecoded d = EwtsToUnicode(ewts);
        // A case only counts as read if its text matches exactly and the reader reported no place
        // left unread.
        const bool ok = d.text == unicode && d.unread.empty();
        // The bool adds as 0 or 1.
        read += ok;
        // Comparing the Hex forms makes a failure show code points instead of Tibetan glyphs.
        EXPECT_EQ(Hex(d.text), Hex(unicode)) << ewts.toStdString();
        // The streamed message is only built when the check fails, so front() is reached only when
        // unread has at least one entry; it names the first text left unread.
        EXPECT_TRUE(d.unread.empty()) << ewts.toStdString() << " left " << d.unread.front().text.toStdString();
    };
    // The generated letter and subjoined-letter cases go first.
    for (const auto& [ewts, unicode] : LetterCases()) check(ewts, unicode);
    // The table's spellings are UTF-8 and its readings UTF-16, hence the two conversions.
    for (const Case& c : cases) check(QString::fromUtf8(c.ewts), QString::fromUtf16(c.unicode));
    // Printed whether or not the test passes, so a run shows how many cases read fully.
    std::printf("EWTS reference cases read: %d of %d\n", read, total);
}

// A `+` with no stack on one of its sides must still be listed as unread. This covers a `+` at the
// start or end, one before a shad, and one after a mark.
TEST(EwtsStandard, APlusThatJoinsNothingIsStillReported) {
    for (const char* ewts : {"k+", "+ka", "ka+", "ka+/", "kaM+"}) {
        const EwtsDecoded d = EwtsToUnicode(QString::fromUtf8(ewts));
        // ASSERT ends the test at the first spelling with the wrong count, so unread[0] below is
        // only read when exactly one place exists.
        ASSERT_EQ(d.unread.size(), 1u) << ewts;
        // The place holds just the `+`; the letters, vowel and mark around it, as in "kaM+", still
        // read.
        EXPECT_EQ(d.unread[0].text, u"+") << ewts;
    }
}
