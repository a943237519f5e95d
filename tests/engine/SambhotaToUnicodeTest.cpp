// Sambhota (Dedris fonts) -> Unicode through the route step, on a headless session.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "engine/DedrisToUnicode.h"
#include "session/Steps.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

using test::Fmt;

// Puts the text into the session through the shared test helper, so each route test starts from a
// loaded document.
void Load(Session& s, const StyledText& t) { test::LoadDocument(s, t); }

// Uses a new Session for each call so that no mode or source choice carries over between cases.
// The flag picks the separate-encodings mode.
StyledText Convert(const StyledText& source, bool separate = false) {
    Session s;
    s.choices.setSeparateEncodings(separate);
    Load(s, source);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    return s.editor().content();
}

// Out is the format the route gives converted text. Fmt is the plain input format, so it marks
// runs the route did not touch.
CharFormat Out(const QString& font, double size) { return test::Navy(font, size); }

// The Unicode of Dedris text in one font.
QString Dedris(const QString& font, const QString& text) { return Convert(StyledText(text, Fmt(font))).plainText(); }

}  // namespace

// Each case converts one run in one font with the plain mode and compares only the text. Rows are
// looked up by font name, so the same "!" gives ka in a Dedris font and stays "!" in Arial.
TEST(SambhotaToUnicode, CharactersByFontInPlainConversion) {
    const struct { const char* font; const char* text; const char* unicode; } cases[] = {
        {"Dedris-a", "!", "\u0F40"},
        {"Ededris-a", "!", "\u0F40"},
        {"ededris-a", "!", "\u0F40"},
        {"Dedris-a1", "!", "\u0F40\u0F74"},
        {"Dedris-a", "-", "\u0F0B"},   {"Dedris-a1", "-", "\u0F0B"},
        {"Ededris-a2", "-", "\u0F0B"}, {"Dedris-a3", "-", "\u0F0B"},
        {"Dedris-vowa", ",", "\u0F0D"},
        {"Arial", "!", "!"},                 // no row for another font
        {"Ededris", "!", "!"},               // the bare family name has no rows
        {"Dedris-a", "! \r\n!", "\u0F40 \r\n\u0F40"},  // space and breaks match nothing
        {"宋体", "藏", "藏"},
    };
    for (const auto& c : cases) {
        // Each case builds a single run, so the font of the whole input is the one under test.
        const StyledText out = Convert(StyledText(QString::fromUtf8(c.text), Fmt(QString::fromUtf8(c.font))));
        EXPECT_EQ(out.plainText(), QString::fromUtf8(c.unicode)) << c.font << " " << c.text;
    }
}

// In plain mode every run, even the Chinese one, comes out in the Himalaya font, while each run
// keeps its own size (18, 12, 30).
TEST(SambhotaToUnicode, PlainConversionWritesEverythingInHimalayaAtItsOwnSize) {
    StyledText src(QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"), 18));
    src.append(QStringLiteral("藏"), Fmt(kSongTi, 12));
    src.append(QStringLiteral("!"), Fmt(QStringLiteral("Dedris-a1"), 30));
    EXPECT_EQ(Convert(src), test::Runs({{QStringLiteral("\u0F40"), Out(kHimalayaFont, 18)},
                                  {QStringLiteral("藏"), Out(kHimalayaFont, 12)},
                                  {QStringLiteral("\u0F40\u0F74"), Out(kHimalayaFont, 30)}}));
}

TEST(SambhotaToUnicode, FamiliesGiveTheSameText) {
    StyledText dedris, ededris;
    // The same characters in six fonts of each family. Equal output shows that the Dedris- and
    // Ededris- prefixes share rows.
    const char* fonts[] = {"a", "a1", "b", "vowa", "syma", "g3"};
    for (const char* f : fonts) {
        const QString chars = QStringLiteral("!#(,AZ");
        dedris.append(chars, Fmt(QStringLiteral("Dedris-") + f));
        ededris.append(chars, Fmt(QStringLiteral("Ededris-") + f));
    }
    const QString a = Convert(dedris).plainText();
    EXPECT_EQ(a, Convert(ededris).plainText());
    // The output must differ from the input, so equal results cannot come from two conversions
    // that both did nothing.
    EXPECT_NE(a, dedris.plainText());
}

// In separating mode the SongTi and Arial runs keep their fonts. All four runs still carry the
// output format, and both Dedris families become Himalaya.
TEST(SambhotaToUnicode, SeparatingConversionKeepsOtherFontsAndConvertsBothFamilies) {
    StyledText src(QStringLiteral("藏"), Fmt(kSongTi, 12));
    src.append(QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"), 18));
    src.append(QStringLiteral("!"), Fmt(QStringLiteral("Dedris-a"), 20));  // converted too
    src.append(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 10));
    const StyledText out = Convert(src, true);
    StyledText expected(QStringLiteral("藏"), Out(kSongTi, 12));
    expected.append(QStringLiteral("\u0F40"), Out(kHimalayaFont, 18));
    expected.append(QStringLiteral("\u0F40"), Out(kHimalayaFont, 20));
    expected.append(QStringLiteral("ab"), Out(QStringLiteral("Arial"), 10));
    EXPECT_EQ(out, expected);
}

TEST(SambhotaToUnicode, SeparatingConversionUnmatchedFamilyCharacterContinuesTheOutput) {
    // The space has no row: it takes the format of the output before it, so a
    // converted line stays in one font; at the very start it keeps its own.
    StyledText src(QStringLiteral(" "), Fmt(QStringLiteral("Ededris-a"), 16));
    // The leading space, size 16, has no converted output before it and so keeps Ededris-a. The
    // space inside "! !" takes the Himalaya format at size 18 from the ka before it, so the
    // converted line forms one run.
    src.append(QStringLiteral("! !"), Fmt(QStringLiteral("Ededris-a"), 18));
    const StyledText out = Convert(src, true);
    StyledText expected(QStringLiteral(" "), Out(QStringLiteral("Ededris-a"), 16));
    expected.append(QStringLiteral("\u0F40 \u0F40"), Out(kHimalayaFont, 18));
    EXPECT_EQ(out, expected);
}

TEST(SambhotaToUnicode, SeparateScriptsGivesThePlainConversion) {
    Session s;
    // Separate scripts changes nothing here: the result matches plain mode, with the Chinese text
    // in Himalaya at its own size.
    s.choices.setSeparateScripts(true);
    StyledText src(QStringLiteral("!"), Fmt(QStringLiteral("Dedris-a")));
    src.append(QStringLiteral("藏"), Fmt(kSongTi, 12));
    Load(s, src);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.editor().content(),
              test::Runs({{QStringLiteral("\u0F40"), Out(kHimalayaFont, 24)}, {QStringLiteral("藏"), Out(kHimalayaFont, 12)}}));
}

// Checks the session after a whole-document conversion: editor text, workText, font box and source
// all move to Himalaya, and the progress bar is hidden with its caption at 100%.
TEST(SambhotaToUnicode, StateAfterwards) {
    Session s;
    // The font box starts on the Dedris font so the test can see it switch to Himalaya.
    s.doc.setFontBox(QStringLiteral("Dedris-a"));
    s.choices.setSource(Encoding::Sambhota);
    Load(s, StyledText(QStringLiteral("!-\r\n"), Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    // The trailing paragraph break is kept as it was.
    EXPECT_EQ(s.editor().text(), QStringLiteral("\u0F40\u0F0B\r\n"));
    EXPECT_EQ(s.doc.workText, QStringLiteral("\u0F40\u0F0B\r\n"));
    EXPECT_EQ(s.doc.fontBox(), kHimalayaFont);
    EXPECT_EQ(s.choices.source(), Encoding::Himalaya);
    EXPECT_FALSE(s.progress.visible());
    EXPECT_EQ(s.progress.caption(), "100%");
}

// In separating mode the converted text must also reach workText.
TEST(SambhotaToUnicode, SeparatingConversionLeavesTheResultInWorkText) {
    Session s;
    s.choices.setSeparateEncodings(true);
    Load(s, StyledText(QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.doc.workText, QStringLiteral("\u0F40"));
}

// The selection (2, 2) covers exactly "!-". The runs around it must keep their original Fmt
// format, which shows they were not converted or restyled.
TEST(SambhotaToUnicode, SelectionOnlyReplacesJustTheSelection) {
    Session s;
    StyledText doc(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    doc.append(QStringLiteral("!-"), Fmt(QStringLiteral("Dedris-a")));
    doc.append(QStringLiteral("yy"), Fmt(QStringLiteral("Arial"), 10));
    s.editor().setContent(doc);
    s.editor().setSelection(2, 2);
    s.choices.selectionOnly = true;
    CaptureText(s, s.editor());
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    StyledText expected(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    expected.append(QStringLiteral("\u0F40\u0F0B"), Out(kHimalayaFont, 24));
    expected.append(QStringLiteral("yy"), Fmt(QStringLiteral("Arial"), 10));
    EXPECT_EQ(s.editor().content(), expected);
}

// The engine step gets a const input, and the test checks its text is still "!a" after conversion
// in both modes.
TEST(SambhotaToUnicode, EngineStepLeavesItsInputAlone) {
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        const StyledText doc(QStringLiteral("!a"), Fmt(QStringLiteral("Dedris-a")));
        const StyledText out = ConvertSambhotaToUnicode(doc, mode, Fmt(kHimalayaFont, 24), nullptr, nullptr);
        EXPECT_EQ(doc.plainText(), QStringLiteral("!a"));
        EXPECT_TRUE(out.plainText().startsWith(QChar(0x0F40))) << int(mode);
    }
}

// With nothing loaded, the route must leave workText, including its stale value, and the source
// choice unchanged.
TEST(SambhotaToUnicode, EmptyDocumentIsNotTouched) {
    Session s;
    s.doc.workText = QStringLiteral("stale");
    s.choices.setSource(Encoding::Sambhota);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.doc.workText, "stale");
    EXPECT_EQ(s.choices.source(), Encoding::Sambhota);
}

// Blocks are 1000 units long. When the 1000th unit (index 999) is a CR, the block takes one more
// unit so that the CR LF pair is not split: 1001, then 1000, then the remaining 499.
TEST(SambhotaToUnicode, BlocksOf1000Or1001AtACr) {
    QString text(2500, u'!');
    text[999] = u'\r';
    text[1000] = u'\n';
    EXPECT_EQ(DedrisBlockLengths(text), (QList<int>{1001, 1000, 499}));
    EXPECT_EQ(DedrisBlockLengths(QString(2500, u'!')), (QList<int>{1000, 1000, 500}));
    // 2000 units fill two blocks exactly and leave an empty third one. Empty input gives one empty
    // block.
    EXPECT_EQ(DedrisBlockLengths(QString(2000, u'!')), (QList<int>{1000, 1000, 0}));
    EXPECT_EQ(DedrisBlockLengths(QString()), (QList<int>{0}));
    // A CR elsewhere does not move the cut.
    QString other(2500, u'!');
    // Here the 1000th unit is the LF and the CR is at index 998, so the cut stays at 1000.
    other[998] = u'\r';
    other[999] = u'\n';
    EXPECT_EQ(DedrisBlockLengths(other), (QList<int>{1000, 1000, 500}));

    // Progress shows the blocks: 1001, then 1000 more, then the rest.
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        test::RecordingProgress p;
        ConvertSambhotaToUnicode(StyledText(text, Fmt(QStringLiteral("Dedris-a"))), mode, Fmt(kHimalayaFont, 24), &p,
                                 nullptr);
        EXPECT_EQ(p.begins, (QList<qint64>{2500})) << int(mode);
        // Advances are running totals: 1001, then 1001 + 1000 = 2001, then the full 2500.
        EXPECT_EQ(p.advances, (QList<qint64>{1001, 2001, 2500})) << int(mode);
    }
    Session s;
    Load(s, StyledText(text, Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.progress.total, 2500);
    EXPECT_EQ(s.progress.pos, 2500);
    EXPECT_EQ(s.editor().text().size(), 2500);
    // The 2500 units are 2498 converted "!" plus the CR and LF, which pass through unchanged.
    EXPECT_EQ(s.editor().text().count(QChar(0x0F40)), 2498);
}

// Under 1000 units there is one block, so progress begins and advances once, each time by 4.
TEST(SambhotaToUnicode, ShortTextIsOneBlock) {
    test::RecordingProgress p;
    const StyledText out = ConvertSambhotaToUnicode(StyledText(QStringLiteral("!!!!"), Fmt(QStringLiteral("Dedris-a"))),
                                                    ConversionMode::Plain, Fmt(kHimalayaFont, 24), &p, nullptr);
    EXPECT_EQ(p.begins, (QList<qint64>{4}));
    EXPECT_EQ(p.advances, (QList<qint64>{4}));
    EXPECT_EQ(out.plainText(), QString(4, QChar(0x0F40)));
    Session s;
    Load(s, StyledText(QStringLiteral("!!!!"), Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.progress.total, 4);
    EXPECT_EQ(s.progress.pos, 4);
}

// Typists put a space after every tsheg so that a word processor may break the line;
// Unicode text never has one there. The space goes when it follows a tsheg that the
// conversion produced and stands in a Dedris-family font or in a run of spaces of its
// own between two Dedris runs; every other space stays.
TEST(SambhotaToUnicode, SpaceAfterAConvertedTshegGoes) {
    // The fonts the cases need: the Dedris-a stack font, the Dedris-vowa shad font and a
    // non-Dedris Times font for space runs.
    const CharFormat a = Fmt(QStringLiteral("Dedris-a")), vowa = Fmt(QStringLiteral("Dedris-vowa"));
    const CharFormat times = Fmt(QStringLiteral("Times New Roman"), 12);
    const struct {
        const char* what;
        StyledText source;
        QString unicode;
    } cases[] = {
        {"tsheg, space in the family", test::Runs({{u"!- !- !"_qs, a}}), u"ཀ་ཀ་ཀ"_qs},
        {"space in the other family", test::Runs({{u"!-"_qs, a}, {u" !"_qs, Fmt(u"Ededris-b"_qs)}}),
         u"ཀ་"_qs + Dedris(u"Ededris-b"_qs, u"!"_qs)},
        {"tsheg of another font", test::Runs({{u"!"_qs, a}, {u"-"_qs, Fmt(u"Dedris-a1"_qs)}, {u" !"_qs, a}}),
         u"ཀ་ཀ"_qs},
        {"space run between two Dedris runs", test::Runs({{u"!-"_qs, a}, {u" "_qs, times}, {u"!"_qs, a}}),
         u"ཀ་ཀ"_qs},
        {"only one space goes", test::Runs({{u"!-  !"_qs, a}}), u"ཀ་ ཀ"_qs},
        {"after a shad", test::Runs({{u"!"_qs, a}, {u", "_qs, vowa}, {u"!"_qs, a}}), u"ཀ། ཀ"_qs},
        {"Latin words after a tsheg", test::Runs({{u"!-"_qs, a}, {u" Latin words "_qs, times}, {u"!"_qs, a}}),
         u"ཀ་ Latin words ཀ"_qs},
        {"space run at the end", test::Runs({{u"!-"_qs, a}, {u" "_qs, times}}), u"ཀ་ "_qs},
        {"tsheg typed in Unicode", test::Runs({{u"ཀ་"_qs, Fmt(kHimalayaFont)}, {u" !"_qs, a}}), u"ཀ་ ཀ"_qs},
    };
    // Each case must give the same text in plain and separating modes.
    for (const auto& c : cases) {
        EXPECT_EQ(Convert(c.source).plainText(), c.unicode) << c.what << " (plain)";
        EXPECT_EQ(Convert(c.source, true).plainText(), c.unicode) << c.what << " (separating)";
    }
}

// The same rule on a document as Word writes it: Dedris runs whose tsheg is the hyphen,
// read through the run's low-ANSI font, "tsheg, space" pairs, a space run in Times New
// Roman between two Dedris runs, a shad with its space, and English words. Every route
// from Sambhota drops the spaces.
TEST(SambhotaToUnicode, WordDocumentWithTshegSpacePairs) {
    // A Word-style RTF: f53 and f54 are Dedris fonts, f0 is Times New Roman, and each group sets
    // its font through \f and \loch\af.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f53\\fnil\\fcharset0 Dedris-a;}{\\f54\\fnil\\fcharset0 Dedris-vowa;}}"
        "\\pard\\plain {\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f53\\loch\\af53 !- !- }"
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f53\\loch\\af53 !-}"
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\loch\\af0  }"
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f53\\loch\\af53 !}"
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f54\\loch\\af54 , }"
        "{\\rtlch\\fcs1 \\af0 \\ltrch\\fcs0 \\f0\\loch\\af0 English words}\\par}";
    const rtf::ReadResult read = rtf::ReadRtf(rtf);
    ASSERT_TRUE(read.ok);
    // Reading must give the raw Dedris characters with their spaces, and the final \par becomes CR
    // LF.
    ASSERT_EQ(read.text.plainText(), u"!- !- !- !, English words\r\n"_qs);
    const QString unicode = u"ཀ་ཀ་ཀ་ཀ། English words\r\n"_qs;
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        // Through Unicode, the spaces after converted tshegs and after the shad go, while the
        // space before the English words stays.
        const ConversionResult r = Convert(read.text, test::Options(Encoding::Sambhota, Encoding::Himalaya, mode));
        EXPECT_EQ(r.text.plainText(), unicode) << int(mode);
        // Through to a legacy encoding: the same text as converting that Unicode.
        const ConversionResult bzd = Convert(read.text, test::Options(Encoding::Sambhota, Encoding::BZD, mode));
        const ConversionResult direct =
            Convert(StyledText(unicode, Fmt(kHimalayaFont)), test::Options(Encoding::Himalaya, Encoding::BZD, mode));
        // Converting Sambhota to BZD must give the same codes as converting the expected Unicode
        // to BZD, so the space rule also holds on routes that pass through Unicode.
        EXPECT_EQ(bzd.text.plainText(), direct.text.plainText()) << int(mode);
    }
}
