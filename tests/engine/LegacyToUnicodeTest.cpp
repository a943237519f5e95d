/*
 * Tests conversion from legacy encodings into Unicode through a Session. Each test sets the mode
 * flags, loads a styled document (sometimes with a selection), runs the route, and then checks the
 * editor content and the session's boxes and choices. Most legacy inputs come from the engine's
 * own conversion out of Unicode through Legacy, so these checks are round trips. kBkraShisBzd is
 * the one fixed legacy text. BlocksAndProgress calls CutUnicodeBlocks and ConvertLegacyToUnicode
 * directly to check block lengths and the progress they report.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "session/Steps.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kBkraShis = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");
// The BZD form of kBkraShis as raw units; the tests slice it by unit count, and its first 6 units
// convert to the first 8 units of kBkraShis.
const QString kBkraShisBzd = Units({0x642C, 0x8C79, 0xFE3D, 0x975B, 0x90A6, 0xFE3D, 0x642C, 0x7092, 0xFE3D, 0x70B9,
                                    0x7F62, 0x90A6, 0xFE40});

// The legacy form of a Unicode text, through the engine's own plain conversion.
QString Legacy(Encoding e, const QString& unicode) {
    // A fresh Session for each call keeps the caller's session untouched. The result is read as
    // plain text, so the formats the route set are dropped.
    Session s;
    LoadDocument(s, StyledText(unicode, Fmt(kHimalayaFont, 24)));
    RunRoute(s, Encoding::Himalaya, e);
    return s.editor().text();
}

// mode 0 leaves both flags off, 1 sets separate scripts and 2 separate encodings; the two flags
// are never set together. Returns the editor's styled content after the route.
StyledText ToUnicode(Session& s, Encoding source, const StyledText& doc, int mode = 0) {
    s.choices.setSeparateScripts(mode == 1);
    s.choices.setSeparateEncodings(mode == 2);
    LoadDocument(s, doc);
    RunRoute(s, source, Encoding::Himalaya);
    return s.editor().content();
}

}  // namespace

TEST(LegacyToUnicode, PlainModeConvertsEveryCharacterWhateverItsFont) {
    Session s;
    s.choices.setSource(Encoding::BZD);
    // Source and size box are set before the route so that the checks below show the route
    // replacing them with the Unicode font and the converted size.
    s.doc.setSizeBox("12");
    // In plain mode the Arial run converts as well, because font plays no part in choosing what to
    // convert.
    const StyledText doc = Runs({{kBkraShisBzd.left(6), Fmt("BZDBT", 12)}, {kBkraShisBzd.mid(6), Fmt("Arial", 9)}});
    const StyledText out = ToUnicode(s, Encoding::BZD, doc);
    // Each run keeps its size: the BZD font's doubles, the Arial run's stays.
    EXPECT_EQ(out, Runs({{kBkraShis.left(8), Navy(kHimalayaFont, 24)}, {kBkraShis.mid(8), Navy(kHimalayaFont, 9)}}));
    // After the route the font box, size box and source choice all follow the Unicode target.
    EXPECT_EQ(s.doc.fontBox(), kHimalayaFont);
    EXPECT_EQ(s.doc.sizeBox(), u"24");
    EXPECT_EQ(s.choices.source(), Encoding::Himalaya);
}

TEST(LegacyToUnicode, SeparateScriptsConvertsOnlyTheMarkerFont) {
    Session s;
    const QString bzd = kBkraShisBzd.left(3);  // བཀྲ་
    const StyledText doc = Runs({{bzd, Fmt("BZDBT", 12)},
                                 {bzd, Fmt(kSongTi, 10.5)},         // a legacy-looking run in 宋体 stays
                                 {u"abc"_qs, Fmt("Arial", 11.5)},
                                 {bzd, Fmt("BZDBT", 12.5)},         // 12.5 rounds to 12, doubled
                                 {bzd, Fmt("BZDXKT", 13.5)}});      // BZD, but not the marker
    // Mode 1: only runs in the marker font BZDBT convert. The 宋体, Arial and BZDXKT runs keep their
    // text and exact size, yet still take the navy mark.
    const StyledText out = ToUnicode(s, Encoding::BZD, doc, 1);
    EXPECT_EQ(out, Runs({{u"བཀྲ་"_qs, Navy(kHimalayaFont, 24)},
                         {bzd, Navy(kSongTi, 10.5)},  // text that stays keeps its size exactly
                         {u"abc"_qs, Navy("Arial", 11.5)},
                         {u"བཀྲ་"_qs, Navy(kHimalayaFont, 24)},
                         {bzd, Navy("BZDXKT", 13.5)}}));
    EXPECT_EQ(s.doc.fontBox(), kHimalayaFont);
}

// BZD and TY double the size while FZ and HG keep it. Fractional sizes round halves to the even
// whole number before doubling: TY 10.5 goes to 10 and then 20, and FZ 11.5 goes to 12.
TEST(LegacyToUnicode, SizeDoublingOnlyForBzdAndTyMarkers) {
    struct Case {
        Encoding source;
        double in, out;
    } cases[] = {{Encoding::BZD, 12, 24}, {Encoding::TY, 12, 24}, {Encoding::FZ, 12, 12}, {Encoding::HG, 12, 12},
                 {Encoding::TY, 10.5, 20}, {Encoding::FZ, 11.5, 12}};
    for (const Case& c : cases) {
        Session s;
        const QString legacy = Legacy(c.source, u"ཀ"_qs);
        // Putting the legacy text in its encoding's canonical font makes it the marker run, so
        // mode 1 converts it.
        const StyledText out = ToUnicode(s, c.source, StyledText(legacy, Fmt(CanonicalFont(c.source), c.in)), 1);
        EXPECT_EQ(out, StyledText(u"ཀ"_qs, Navy(kHimalayaFont, c.out))) << EncodingCode(c.source).toStdString();
    }
}

// The configured HG name is JBHGZWBZ, yet in separate scripts the A-Tibetan run converts while the
// JBHGZW run stays. HG keeps size 12 undoubled.
TEST(LegacyToUnicode, HgSeparateScriptsTakesATibetanAsTheMarker) {
    Session s;
    const QString hg = Legacy(Encoding::HG, u"ཀ"_qs);
    ASSERT_EQ(HgFontName(), u"JBHGZWBZ");
    const StyledText out = ToUnicode(s, Encoding::HG, Runs({{hg, Fmt("A-Tibetan", 12)}, {hg, Fmt("JBHGZW", 12)}}), 1);
    EXPECT_EQ(out, Runs({{u"ཀ"_qs, Navy(kHimalayaFont, 12)}, {hg, Navy("JBHGZW", 12)}}));
}

// Mode 2 picks the table for each run from that run's own font, although the route's source is
// BZD. BZDBT 12 becomes 24, CHINATIBET 11 and TIBETBT 9 become 22 and 18 as TY, and the FZ run
// stays at 12. The Latin run and the private-use run in Arial pass through and only turn navy.
TEST(LegacyToUnicode, SeparateEncodingsUsesEachRunsOwnTable) {
    Session s;
    const QString word = u"བཀྲ་ཤིས"_qs;
    const StyledText doc = Runs({{Legacy(Encoding::BZD, word), Fmt("BZDBT", 12)},
                                 {u" Latin "_qs, Fmt("Arial", 10)},
                                 {Legacy(Encoding::TY, word), Fmt("CHINATIBET", 11)},
                                 {Legacy(Encoding::FZ, word), Fmt("方正藏文新白体", 12)},
                                 {Legacy(Encoding::TY, word), Fmt("TIBETBT", 9)},
                                 {Units({0xE123}), Fmt("Arial", 10)}});  // private use, no legacy font
    const StyledText out = ToUnicode(s, Encoding::BZD, doc, 2);
    EXPECT_EQ(out, Runs({{word, Navy(kHimalayaFont, 24)},
                         {u" Latin "_qs, Navy("Arial", 10)},
                         {word, Navy(kHimalayaFont, 22)},
                         {word, Navy(kHimalayaFont, 12)},
                         {word, Navy(kHimalayaFont, 18)},
                         {Units({0xE123}), Navy("Arial", 10)}}));
}

// Letters, digits, a space and CR LF have no table entry in this source, so each comes out as it
// went in.
TEST(LegacyToUnicode, UnmappedCharactersStay) {
    Session s;
    const StyledText out = ToUnicode(s, Encoding::BZD, StyledText(u"A1 \r\nz"_qs, Fmt("BZDBT", 12)));
    EXPECT_EQ(out.plainText(), u"A1 \r\nz");
}

TEST(LegacyToUnicode, SelectionOnlyReplacesTheSelectionInEveryMode) {
    for (int mode = 0; mode < 3; ++mode) {
        Session s;
        s.choices.setSeparateScripts(mode == 1);
        s.choices.setSeparateEncodings(mode == 2);
        const StyledText doc = Runs({{u"head "_qs, Fmt("Arial", 10)},
                                     {kBkraShisBzd, Fmt("BZDBT", 12)},
                                     {u" tail"_qs, Fmt("Arial", 10)}});
        // The selection starts at 5, just after "head ", and spans exactly the BZD run. The
        // untouched head and tail keep their format and get no navy mark.
        LoadDocument(s, doc, 5, int(kBkraShisBzd.size()));
        RunRoute(s, Encoding::BZD, Encoding::Himalaya);
        EXPECT_EQ(s.editor().content(), Runs({{u"head "_qs, Fmt("Arial", 10)},
                                              {kBkraShis, Navy(kHimalayaFont, 24)},
                                              {u" tail"_qs, Fmt("Arial", 10)}}))
            << "mode " << mode;
    }
}

TEST(LegacyToUnicode, BlocksAndProgress) {
    // Plain blocks are exactly 1000 units; the font-aware ones take 1001 when the
    // 1000th is CR, so that CR LF stays whole.
    QString text(2500, u'x');
    EXPECT_EQ(CutUnicodeBlocks(text, false), (std::vector<int>{1000, 1000, 500}));
    // An exact multiple of 1000 still yields a final empty block of 0.
    EXPECT_EQ(CutUnicodeBlocks(QString(2000, u'x'), false), (std::vector<int>{1000, 1000, 0}));
    text[999] = u'\r';
    text[1000] = u'\n';
    // Plain cutting ignores the CR at index 999 and splits the CR LF pair across blocks.
    // Font-aware cutting below stretches the first block to 1001 units, which leaves 499 for the
    // last block.
    EXPECT_EQ(CutUnicodeBlocks(text, false), (std::vector<int>{1000, 1000, 500}));
    EXPECT_EQ(CutUnicodeBlocks(text, true), (std::vector<int>{1001, 1000, 499}));

    // Progress follows the blocks: the units done after each block, ending at the total.
    // In the font-aware modes the 1001-unit block shows in the first advance.
    const ConversionMode modes[] = {ConversionMode::Plain, ConversionMode::SeparateScripts,
                                    ConversionMode::SeparateEncodings};
    for (ConversionMode mode : modes) {
        for (bool crAt1000 : {false, true}) {
            // A single legacy unit repeated 2500 times, optionally with CR LF at indexes 999 and
            // 1000.
            QString doc(2500, QChar(0x642C));
            if (crAt1000) {
                doc[999] = u'\r';
                doc[1000] = u'\n';
            }
            RecordingProgress p;
            const StyledText out = ConvertLegacyToUnicode(StyledText(doc, Fmt("BZDBT", 12)), Encoding::BZD, mode,
                                                          "BZDBT", &p, nullptr);
            // Only the font-aware modes move the boundary, so their advances read 1001, 2001 and
            // 2500 instead of 1000, 2000 and 2500.
            const bool keepsCrLf = crAt1000 && mode != ConversionMode::Plain;
            // begins is reported once, with the total number of units.
            EXPECT_EQ(p.begins, (QList<qint64>{2500})) << int(mode);
            EXPECT_EQ(p.advances, keepsCrLf ? (QList<qint64>{1001, 2001, 2500}) : (QList<qint64>{1000, 2000, 2500}))
                << int(mode) << " CR at 1000: " << crAt1000;
            EXPECT_EQ(out.length(), 2500);
        }
    }
    // Under one whole block: one block, reported once at its end.
    RecordingProgress shortText;
    ConvertLegacyToUnicode(StyledText(QString(999, QChar(0x642C)), Fmt("BZDBT", 12)), Encoding::BZD,
                           ConversionMode::Plain, "BZDBT", &shortText, nullptr);
    EXPECT_EQ(shortText.begins, (QList<qint64>{999}));
    EXPECT_EQ(shortText.advances, (QList<qint64>{999}));

    // The window's strip follows the same units and ends at the total.
    Session s;
    // The session's strip counts the same units. Both its total and its position end at 2500, and
    // it is hidden once the route finishes.
    ToUnicode(s, Encoding::BZD, StyledText(QString(2500, QChar(0x642C)), Fmt("BZDBT", 12)));
    EXPECT_EQ(s.progress.total, 2500);
    EXPECT_EQ(s.progress.pos, 2500);
    EXPECT_FALSE(s.progress.visible());
}
