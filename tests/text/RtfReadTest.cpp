/*
 * Tests rtf::ReadRtf on small hand-written RTF: Unicode escapes and fallback skipping, code pages
 * chosen by font charset or by document, font-table names, character formatting and bold and
 * italic per script slot, skipped destinations, malformed input, and how fonts are picked per slot
 * and per run direction. The RtfWrite tests check that rtf::WriteRtf output is ASCII and reads
 * back equal. Read and ReadString fail the test when ok is false but still return the text, so
 * later checks report what was read. The PrintTo overloads make gtest failure messages show
 * QString and StyledRun values readably.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "text/RtfEscapes.h"
#include "text/rtf/Rtf.h"

#include <ostream>

using namespace varnel;

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
namespace varnel {
// Prints the run's text, then its font, size, colour in hex and a letter for each style flag that
// is set. It sits in namespace varnel so that gtest can find it by argument-dependent lookup.
static void PrintTo(const StyledRun& r, std::ostream* os) {
    *os << '"' << r.text.toStdString() << "\" [" << r.format.font.toStdString() << ' ' << r.format.size
        << " #" << std::hex << r.format.color << std::dec << (r.format.bold ? " b" : "")
        << (r.format.italic ? " i" : "") << (r.format.underline ? " u" : "") << (r.format.strike ? " s" : "") << ']';
}
}  // namespace varnel
using varnel::rtf::ReadRtf;
using varnel::rtf::WriteRtf;

namespace {

StyledText Read(const QByteArray& rtf) {
    const rtf::ReadResult r = ReadRtf(rtf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.text;
}

StyledText ReadString(const QString& rtf) {
    const rtf::ReadResult r = ReadRtf(rtf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.text;
}

// An empty font, a size of 0 and kAutoColor are how a CharFormat marks a property as unset; tests
// compare against Fmt("", 0, colour) for runs with no font word.
CharFormat Fmt(const QString& font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

}  // namespace

// The escape forms carry no font, size or colour words, so each must read as a single run whose
// format is the default CharFormat.
TEST(RtfRead, ProgramEscapeFormsLeaveFormatUnset) {
    const QString text = QStringLiteral("\u0F40\u0F72 \u4E00\uF300\r\n\u0F42");
    // The marker is stripped first, because ReadRtf needs its input to start with the RTF group.
    for (const QString& rtf : QStringList{EscapeRunRtf(text).mid(kRtfEscapeMarker.size()),
                               InsertEscapedRtfText(text)}) {
        const StyledText t = ReadString(rtf);
        ASSERT_EQ(t.runs().size(), 1) << rtf.toStdString();
        EXPECT_EQ(t.plainText(), text);
        EXPECT_EQ(t.runs()[0].format, CharFormat{});
    }
    // empty bodies
    EXPECT_TRUE(ReadString(QStringLiteral("{{\\rtf1}}}")).isEmpty());
    EXPECT_TRUE(ReadString(QStringLiteral("{{\\rtf1\\fbidis\\ansi}}")).isEmpty());
}

TEST(RtfRead, FontSwitchedFormGivesFontsPerClass) {
    const QString text = QStringLiteral("\u0F40\u0F72 \u4E00\r\n");
    // The reader must split the text into the same runs that FontSwitchedRuns builds from a
    // default base format, so reader and writer agree on the classes.
    const StyledText t = ReadString(FontSwitchedRtf(text));
    EXPECT_EQ(t.plainText(), text);
    CharFormat base;
    EXPECT_EQ(t, FontSwitchedRuns(text, base));
    ASSERT_EQ(t.runs().size(), 4);
    EXPECT_EQ(t.runs()[2].format.font, QStringLiteral("宋体"));  // \'cb\'ce\'cc\'e5 under \fcharset134
}

// \par, \line and a backslash before a raw LF each give CR LF, while a raw CR LF in the source is
// dropped. In "\\\r\nf\\\n", the escaped backslash gives "\", the raw break vanishes, f stays, and
// backslash-LF is a break.
TEST(RtfRead, BreaksTabsAndSymbols) {
    const StyledText t = Read(
        "{\\rtf1 a\\par b\\line c\\tab d\\~e\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote"
        "\\bullet\\{\\}\\\\\r\nf\\\n}");
    EXPECT_EQ(t.plainText(), QStringLiteral("a\r\nb\r\nc\td\u00A0e\u2014\u2013\u2018\u2019\u201C\u201D\u2022{}\\f\r\n"));
    // CR, LF and CR LF written as escapes are one break each
    EXPECT_EQ(ReadString(QStringLiteral("{\\rtf1 \\U13?\\U10?x\\U13?y\\U10?z}")).plainText(),
              QStringLiteral("\r\nx\r\ny\r\nz"));
}

TEST(RtfRead, UnicodeEscapesAndFallbackSkipping) {
    struct Case {
        const char* rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 \\u3904?\\u-24667?}", QStringLiteral("\u0F40\u9FA5")},
        {"{\\rtf1 \\U3904?\\U-3328?}", QStringLiteral("\u0F40\uF300")},
        {"{\\rtf1\\uc2 \\u20013\\'d6\\'d0x}", QStringLiteral("\u4E2Dx")},
        {"{\\rtf1\\uc0 \\u20013 x}", QStringLiteral("\u4E2Dx")},
        {"{\\rtf1 {\\uc3 \\u20013 ab}c}", QStringLiteral("\u4E2Dc")},         // group end stops skipping
        {"{\\rtf1\\uc1 \\u3904\\par x}", QStringLiteral("\u0F40x")},           // a control word counts as one
        {"{\\rtf1 \\u3904 ?}", QStringLiteral("\u0F40")},                      // space is the delimiter
        {"{\\rtf1 \\u99999999?x}", QStringLiteral("\uFFFDx")},                  // out of range
        {"{\\rtf1 \\u128512?}", QStringLiteral("\U0001F600")},                  // above the BMP
        {"{\\rtf1 {\\upr{x}{\\*\\ud{\\u3904?}}}}", QStringLiteral("\u0F40")},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf).plainText(), c.text) << c.rtf;
}

// The current font's \fcharset chooses the code page for \' bytes. With no font, or with
// \fcharset1, the \ansicpg page is used, and a \cpg in the font entry overrides the charset. Each
// case gives the one character that page should yield. A lead byte followed by a literal "@" still
// joins it into one double-byte character.
TEST(RtfRead, CodePagesOfFontsAndDocument) {
    struct Case {
        const char* rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 A;}}\\f0 \\'d6\\'d0\\'ce\\'c4}", QStringLiteral("中文")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 A;}}\\f0 \\'e9\\'80}", QStringLiteral("é€")},
        {"{\\rtf1\\ansi\\ansicpg936 \\'d6\\'d0}", QStringLiteral("中")},                      // no font: document page
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset1 A;}}\\f0 \\'d6\\'d0}", QStringLiteral("中")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 A;}}\\f0 \\'81@}", QStringLiteral("\u4E02")},  // ASCII second byte
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 A;}}\\f0 \\'91\\'76}", QStringLiteral("宋")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 A;}}\\f0 \\'a4\\'a4}", QStringLiteral("中")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 A;}}\\f0 \\'c7\\'d1}", QStringLiteral("한")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 A;}}\\f0 \\'c0}", QStringLiteral("А")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset238 A;}}\\f0 \\'b9}", QStringLiteral("ą")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 ab\\'b7}", QStringLiteral("ab\u00B7")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset161 A;}}\\f0 \\'e1}", QStringLiteral("α")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset162 A;}}\\f0 \\'fd}", QStringLiteral("ı")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset177 A;}}\\f0 \\'e0}", QStringLiteral("א")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset178 A;}}\\f0 \\'c7}", QStringLiteral("ا")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset222 A;}}\\f0 \\'a1}", QStringLiteral("ก")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset77 A;}}\\f0 \\'8e}", QStringLiteral("é")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset255 A;}}\\f0 \\'82}", QStringLiteral("é")},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0\\cpg936 A;}}\\f0 \\'d6\\'d0}", QStringLiteral("中")},  // \cpg wins
        {"{\\rtf1\\mac \\'8e}", QStringLiteral("é")},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0}", QStringLiteral("А")},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.rtf).plainText(), c.text) << c.rtf;
}

TEST(RtfRead, FontTableNamesUseTheirOwnCharset) {
    const StyledText t = Read(
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
        "{\\f1\\fnil\\fprq0\\fcharset128 \\'91\\'76\\'91\\'cc;}"
        "{\\f2\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
        "{\\f3\\fnil\\fcharset0 \\u3926?\\u3964?\\u3921?;}}"
        "\\f0 a\\f1 b\\f2 c\\f3 d}");
    ASSERT_EQ(t.plainText(), "abcd");
    EXPECT_EQ(t.formatAt(0).font, QStringLiteral("宋体"));
    EXPECT_EQ(t.formatAt(1).font, QStringLiteral("宋体"));
    EXPECT_EQ(t.formatAt(2).font, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(t.formatAt(3).font, QStringLiteral("\u0F56\u0F7C\u0F51"));
}

TEST(RtfRead, CharacterFormatting) {
    const StyledText t = Read(
        "{\\rtf1{\\fonttbl{\\f0 Tahoma;}}{\\colortbl;\\red0\\green0\\blue128;\\red255\\green0\\blue0;}"
        "{\\f0\\fs19\\cf1\\b\\i\\ul\\strike a}{\\cf2 b\\b c\\b0\\ulnone d}{\\cf0 e}{\\ul\\ul0 f}"
        "{\\b\\i\\plain g}}");
    ASSERT_EQ(t.plainText(), "abcdefg");
    CharFormat a = Fmt("Tahoma", 9.5, kNavy);
    a.bold = a.italic = a.underline = a.strike = true;
    EXPECT_EQ(t.formatAt(0), a);
    // Groups that name no font leave the font empty and the size 0.
    EXPECT_EQ(t.formatAt(1), Fmt("", 0, 0xFF0000));
    CharFormat c = Fmt("", 0, 0xFF0000);
    c.bold = true;
    EXPECT_EQ(t.formatAt(2), c);
    EXPECT_EQ(t.formatAt(3), Fmt("", 0, 0xFF0000));
    EXPECT_EQ(t.formatAt(4), CharFormat{});  // entry 0 of the colour table is automatic
    EXPECT_EQ(t.formatAt(5), CharFormat{});
    EXPECT_EQ(t.formatAt(6), CharFormat{});
}

// \b and \i style the Latin slot; \ab and \ai the slot \af addresses; a slot given no
// style of its own follows \b and \i.
TEST(RtfRead, BoldAndItalicPerSlot) {
    const StyledText t = Read(
        "{\\rtf1 {\\rtlch\\ab\\ai \\ltrch \\u3904?x}{\\b \\u3904?\\u20013?}{\\b\\rtlch\\ab0 \\ltrch\\dbch\\ai "
        "\\u3904?\\u20013?y}}");
    ASSERT_EQ(t.plainText(), QStringLiteral("\u0F40x\u0F40\u4E2D\u0F40\u4E2Dy"));
    // By index: 0 is Tibetan under \ab\ai; 1 is Latin x with no style; 2 and 3 take plain \b,
    // since their slots have no style of their own; 4 is Tibetan under \ab0; 5 is Chinese under
    // \dbch\ai, bold from \b; 6 is Latin y under \b.
    const bool bold[] = {true, false, true, true, false, true, true};
    const bool italic[] = {true, false, false, false, false, true, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(t.formatAt(i).bold, bold[i]) << i;
        EXPECT_EQ(t.formatAt(i).italic, italic[i]) << i;
    }
}

TEST(RtfRead, SkippedDestinationsAndFieldResults) {
    // \info, \stylesheet, \header, \pict, \*-marked destinations and bookmarks are skipped, and a
    // field keeps only its \fldrslt. An unknown control word without \* keeps its text "d". \bin4
    // and \bin3 consume that many raw bytes, braces included. Hidden \v text is dropped along with
    // its \par, and \v0 ends it.
    const StyledText t = Read(
        "{\\rtf1{\\info{\\title T}{\\author A}}{\\stylesheet{\\s0 Normal;}}{\\*\\generator G;}"
        "{\\*\\unknowndest zzz}{\\header H}{\\pict 0a1b2c}{\\*\\themedata 00}"
        "a{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt b}}c{\\unknownword d}"
        "{\\*\\bkmkstart x}{\\pict\\bin4 {}{}}e{\\pict\\bin3 }}}}f{\\v hidden\\par}{\\v\\v0 }}");
    EXPECT_EQ(t.plainText(), "abcdef");
}

TEST(RtfRead, TextAfterTheRtfGroupClosedAndExtraBraces) {
    // Text after the {\rtf1} group closes is kept while the outermost group is open, and surplus
    // closing braces are ignored. Text after the outermost group closes is dropped.
    EXPECT_EQ(ReadString(QStringLiteral("{{\\rtf1}x}}}}")).plainText(), "x");
    EXPECT_EQ(ReadString(QStringLiteral("{\\rtf1 x}trailing")).plainText(), "x");
}

TEST(RtfRead, NotRtf) {
    // Each input fails with a non-empty error: the empty input, text with no group, a truncated
    // control word, \rtf1 with no brace before it, and other text before \rtf1. Leading
    // whitespace, an outer group around {\rtf1 and an unclosed outer group are accepted.
    for (const char* bad : {"", "plain text", "{\\rt", "\\rtf1 {x}", "{x\\rtf1}"}) {
        const rtf::ReadResult r = ReadRtf(QByteArray(bad));
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_FALSE(r.error.isEmpty());
    }
    EXPECT_TRUE(ReadRtf(QByteArray("  \r\n{ {\\rtf1 x}")).ok);
}

TEST(RtfRead, AssociatedFontsBySlot) {
    // LibreOffice style: complex and East Asian runs name only their own slot.
    const QByteArray lo =
        "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f3\\fcharset0 Serif;}{\\f5\\fcharset0 Tahoma;}"
        "{\\f7\\fcharset128 \\'91\\'76\\'91\\'cc;}{\\f9\\fcharset0 DejaVu;}{\\f10\\fcharset0 Microsoft Himalaya;}}"
        "\\pard\\plain \\rtlch\\af9\\afs24 \\ltrch\\hich\\af3\\loch\\f3\\fs24\\dbch\\af11 "
        "{\\rtlch\\afs48\\af10 \\ltrch\\loch \\u3904\\'3f\\u3851\\'3f \\u3906\\'3f}"
        "{\\loch\\dbch\\afs24\\af7\\dbch \\u20013\\'3f \\u23383\\'3f}"
        "{\\hich\\af5\\loch\\fs19\\f5\\loch Latin text}\\par }";
    // The space of the Tibetan run takes the paragraph's Latin font; the run of
    // Chinese makes \dbch its character type, and its space is East Asian.
    const StyledText t = Read(lo);
    // \afs48 in the Tibetan group gives 24 points. The Tibetan run is split at its space, which
    // takes the paragraph's Latin font, \f3 with \fs24, that is 12 points.
    ASSERT_EQ(t.runs().size(), 6);
    EXPECT_EQ(t.runs()[0], (StyledRun{QStringLiteral("\u0F40\u0F0B"), Fmt("Microsoft Himalaya", 24)}));
    EXPECT_EQ(t.runs()[1], (StyledRun{QStringLiteral(" "), Fmt("Serif", 12)}));
    EXPECT_EQ(t.runs()[2], (StyledRun{QStringLiteral("\u0F42"), Fmt("Microsoft Himalaya", 24)}));
    // This group sets \dbch last, so its space stays in the East Asian font with the ideographs.
    EXPECT_EQ(t.runs()[3], (StyledRun{QStringLiteral("中 字"), Fmt("宋体", 12)}));
    EXPECT_EQ(t.runs()[4], (StyledRun{QStringLiteral("Latin text"), Fmt("Tahoma", 9.5)}));
    // The closing \par takes the paragraph's Latin font.
    EXPECT_EQ(t.runs()[5], (StyledRun{QStringLiteral("\r\n"), Fmt("Serif", 12)}));

    // Word style: \rtlch\fcs1 \af0 ... \ltrch\fcs0 \f5, then the three fonts with \loch
    // last, as Word writes them before ASCII text.
    const QByteArray head =
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset0 Microsoft Himalaya;}{\\f5\\fcharset0 Times;}"
        "{\\f13\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}{\\rtlch\\fcs1 \\af0\\afs48 \\ltrch\\fcs0 \\f5\\fs24";
    const QByteArray body = " ab \\u3904?\\u3905? \\u20013?\\u20013?}}";
    const StyledRun tibetan{QStringLiteral("\u0F40\u0F41"), Fmt("Microsoft Himalaya", 24)};
    const QList<StyledRun> latinSpaces = {{QStringLiteral("ab "), Fmt("Times", 12)}, tibetan,
                                          {QStringLiteral(" "), Fmt("Times", 12)}, {QStringLiteral("中中"), Fmt("宋体", 12)}};
    // With \loch written last, the ASCII letters and both spaces take the Latin \f5.
    EXPECT_EQ(QList<StyledRun>(Read(head + "\\hich\\af5\\dbch\\af13\\loch\\f5" + body).runs()), latinSpaces);
    // A group that leaves \dbch last holds East Asian text: its spaces take \dbch.
    const QList<StyledRun> eastSpaces = {{QStringLiteral("ab"), Fmt("Times", 12)}, {QStringLiteral(" "), Fmt("宋体", 12)},
                                         tibetan, {QStringLiteral(" 中中"), Fmt("宋体", 12)}};
    // With \dbch last, both spaces take the East Asian font, but the letters "ab" still take the
    // Latin font.
    EXPECT_EQ(QList<StyledRun>(Read(head + "\\loch\\af5\\hich\\af5\\dbch\\af13" + body).runs()), eastSpaces);
}

// Spaces, digits and punctuation follow the run's direction, not the slot a run set
// last nor the character before them: the last of \rtlch and \ltrch decides, \plain
// resets to left-to-right. A \dbch that the run's own group leaves current makes them
// East Asian; one the run inherits does not (Word leaves one at each paragraph's start).
TEST(RtfRead, WeakCharactersFollowTheRunDirection) {
    const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset0 Complex;}{\\f2\\fcharset0 Latin;}"
                            "{\\f3\\fcharset134 East;}}\\pard\\plain ";
    struct Case {
        const char* body;
        // The first letter of each font name, C, L or E, stands for each character in turn.
        const char* expected;  // the font of each character, by its first letter
    };
    // Traces: a Tibetan run's hyphen and digit under \ltrch take L, while after a trailing \rtlch
    // they take C. \plain returns to left-to-right, giving L. The closing \par follows the run's
    // direction.
    const Case cases[] = {
        {"{\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 \\f2 1-2}", "LLL"},
        {"\\f2 {\\rtlch\\fcs1 \\af1 \\ltrch\\fcs0 - 1}", "LLL"},  // the Latin font comes from outside
        {"{\\ltrch\\fcs0 \\f2 \\rtlch\\fcs1 \\af1 1-2}", "CCC"},
        {"{\\f2\\rtlch\\af1 1,}", "CC"},
        {"{\\f2\\rtlch\\af1\\plain\\f2 1}", "L"},
        {"{\\f2 (1)}", "LLL"},
        {"{\\rtlch\\af1\\ltrch\\f2 \\u3904?-1\\u3905?}", "CLLC"},
        {"{\\rtlch\\af1\\ltrch\\f2\\dbch\\af3\\loch \\u20013? 2\\u3904? }", "ELLCL"},
        {"{\\f2\\rtlch\\af1\\ltrch \\u3904?\\par}", "CLL"},  // the break too
        // \dbch made the character type by the run's own group: East Asian text
        {"{\\f2\\dbch\\af3\\dbch \\u20013? 1\\u20013?}", "EEEE"},
        {"{\\f2\\dbch\\af3\\loch \\u20013? 1}", "ELL"},
        {"\\f2\\dbch\\af3 {\\rtlch\\af1\\ltrch \\u20013? 1}", "ELL"},  // inherited: no
    };
    for (const Case& c : cases) {
        const StyledText t = Read(head + c.body + "}");
        const QString plain = t.plainText();
        QString fonts;
        // Collects the first letter of each character's font, so the result can be compared with
        // expected.
        for (qsizetype i = 0; i < plain.size(); ++i) fonts += t.formatAt(i).font.left(1);
        EXPECT_EQ(fonts, QString::fromLatin1(c.expected)) << c.body;
    }
}

TEST(RtfWrite, FontTableColourTableAndSlots) {
    StyledText t;
    CharFormat song = Fmt(QStringLiteral("宋体"), 9.5, kNavy);
    song.bold = true;
    t.append(QStringLiteral("\u4E2D\u0F40{x}\\"), song);
    t.append(QStringLiteral("\r\nA\tB"), Fmt("Tahoma", 12));
    // Every byte of the output must be below 0x80. The 宋体 name is written as charset-134 bytes,
    // 9.5 points as \fs19 plus \afs19 for the associated slot, braces and backslash are escaped,
    // and CR LF becomes \par.
    const QByteArray rtf = WriteRtf(t);
    for (char c : rtf) ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(rtf.contains("{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\red0\\green0\\blue128;"));
    EXPECT_TRUE(rtf.contains("\\fs19"));
    EXPECT_TRUE(rtf.contains("\\afs19"));
    EXPECT_TRUE(rtf.contains("\\af0"));
    EXPECT_TRUE(rtf.contains("\\u20013?\\u3904?\\{x\\}\\\\"));
    EXPECT_TRUE(rtf.contains("\\par"));
    EXPECT_EQ(Read(rtf), t);
}

TEST(RtfWrite, RoundTripKeepsTextFormatsAndUnsetFields) {
    // The round trip must keep unset properties unset: a default CharFormat run, a size-only run
    // and a colour-only run read back as given. Reading the bytes as a Latin-1 QString must give
    // the same text, and an empty StyledText must read back empty.
    StyledText t;
    CharFormat styled = Fmt("Microsoft Himalaya", 24, 0x123456);
    styled.italic = styled.underline = styled.strike = true;
    t.append(QStringLiteral("\u0F56\u0F7C\u0F51\u0F0B \u0F61\u0F72\u0F42\r\n"), styled);
    t.append(QStringLiteral("中文 text\U0001F600 \uF300"), Fmt(QStringLiteral("方正藏文新白体"), 10.5));
    t.append(QStringLiteral("unset"), CharFormat{});
    t.append(QStringLiteral("\r\nsize only"), Fmt("", 7));
    t.append(QStringLiteral("\u0F40 colour only\r\n"), Fmt("", 0, 0xFF00FF));
    t.append(QStringLiteral("Dedris a;b"), Fmt("Dedris-a1", 20));
    t.append(QStringLiteral("\u00E9\u20AC\u00A0x"), Fmt("ཇོ་མོ", 12));
    EXPECT_EQ(Read(WriteRtf(t)), t);
    EXPECT_EQ(ReadString(QString::fromLatin1(WriteRtf(t))), t);
    EXPECT_TRUE(Read(WriteRtf(StyledText())).isEmpty());
}
