#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"
#include "session/Steps.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kBkraShis = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");

StyledText Convert(Session& s, Encoding target, const QString& text, bool scripts = false, bool encodings = false) {
    s.choices.setSeparateScripts(scripts);
    s.choices.setSeparateEncodings(encodings);
    LoadDocument(s, StyledText(text, Fmt(kHimalayaFont, 24)));
    RunRoute(s, Encoding::Himalaya, target);
    return s.editor().content();
}

}  // namespace

TEST(UnicodeToLegacy, BzdPlainSyllablesGiveExactCodesInBzdbt12Navy) {
    Session s;
    const StyledText out = Convert(s, Encoding::BZD, kBkraShis);
    const QString expected = Units({0x642C, 0x8C79, 0xFE3D, 0x975B, 0x90A6, 0xFE3D, 0x642C, 0x7092, 0xFE3D, 0x70B9,
                                    0x7F62, 0x90A6, 0xFE40});
    ASSERT_EQ(out.runs().size(), 1);
    EXPECT_EQ(Hex(out.plainText()), Hex(expected));
    EXPECT_EQ(out.runs()[0].format, Navy("BZDBT", 12));
    // After the step: the font box names the target, plain mode sets the size box to 24
    // and the target becomes the source choice.
    EXPECT_EQ(s.doc.fontBox(), u"BZDBT");
    EXPECT_EQ(s.doc.sizeBox(), u"24");
    EXPECT_EQ(s.choices.source(), Encoding::BZD);
    EXPECT_FALSE(s.progress.visible());
}

TEST(UnicodeToLegacy, LongestMatchStopsAtSevenUnitsAndAnUnfinishedStackStaysWhole) {
    // FZ has a row of its own for this 9-unit stack, but it is never matched whole; the
    // 7-unit match leaves marks without a row, so the stack stays Unicode and is reported.
    Session s;
    const QString stack = Units({0x0F67, 0x0F90, 0x0FB5, 0x0FA8, 0x0FB3, 0x0FBA, 0x0FBC, 0x0FBB, 0x0F83});
    const QString out = Convert(s, Encoding::FZ, stack).plainText();
    EXPECT_FALSE(out.contains(QChar(0x5F95)));
    EXPECT_EQ(Hex(out), Hex(stack));
    ASSERT_EQ(s.doc.lastReport.distinct(), 1);
    EXPECT_EQ(s.doc.lastReport.items()[0].text, stack);
    EXPECT_EQ(s.doc.lastReport.items()[0].firstPosition, 0);
}

TEST(UnicodeToLegacy, FirstRowWinsAndUnmappedUnitsStay) {
    Session s;
    EXPECT_EQ(Hex(Convert(s, Encoding::FZ, Units({0x0F0B})).plainText()), u"FF03");  // not E00B, 5B89
    EXPECT_EQ(Hex(Convert(s, Encoding::HG, Units({0x0F0B})).plainText()), u"5A25");
    // A unit without a row stays and keeps the target font.
    const StyledText out = Convert(s, Encoding::TY, Units({0x0FD3}));
    EXPECT_EQ(Hex(out.plainText()), u"0FD3");
    EXPECT_EQ(out.runs()[0].format.font, CanonicalFont(Encoding::TY));
}

TEST(UnicodeToLegacy, TyThreeRunsInBothSeparatingModes) {
    // Other scripts keep their size (the editor's 24); only Tibetan halves in TY.
    const QString text = Units({0x0F40, 0x0041, 0x0020, 0x4E00});
    Session s;
    EXPECT_EQ(Convert(s, Encoding::TY, text, true),
              Runs({{Units({0x7E71}), Navy("CHINATIBET", 12)},
                    {u"A"_qs, Navy(kTahoma, 24)},
                    {Units({0x0020, 0x4E00}), Navy(kSongTi, 24)}}));
    EXPECT_EQ(s.doc.sizeBox(), u"24");  // untouched by the separating modes (start value)
    EXPECT_EQ(Convert(s, Encoding::TY, text, false, true),
              Runs({{Units({0x7E71}), Navy("CHINATIBET", 12)}, {Units({0x41, 0x20, 0x4E00}), Navy(kSongTi, 24)}}));
    EXPECT_EQ(s.doc.workText, s.editor().text());  // WorkText holds the result
}

TEST(UnicodeToLegacy, SeparatingModesSortOtherScriptsByCodeRange) {
    // ASCII, Latin-1, a CJK character, a full-width sign and a Tibetan digit past U+0FCF.
    const QString text = Units({0x0F40, 0x0031, 0x00E9, 0x4E2D, 0xFF01, 0x0FD0});
    Session s;
    EXPECT_EQ(Convert(s, Encoding::BZD, text, true),
              Runs({{Convert(s, Encoding::BZD, Units({0x0F40})).plainText(), Navy("BZDBT", 12)},
                    {u"1"_qs, Navy(kTahoma, 24)},
                    {Units({0x00E9, 0x4E2D, 0xFF01, 0x0FD0}), Navy(kSongTi, 24)}}));
    EXPECT_EQ(Convert(s, Encoding::BZD, text, false, true),
              Runs({{Convert(s, Encoding::BZD, Units({0x0F40})).plainText(), Navy("BZDBT", 12)},
                    {u"1"_qs, Navy(kSongTi, 24)},
                    {Units({0x00E9}), Navy(kTahoma, 24)},
                    {Units({0x4E2D}), Navy(kSongTi, 24)},
                    {Units({0xFF01, 0x0FD0}), Navy(kTahoma, 24)}}));
}

TEST(UnicodeToLegacy, SizesByTargetAndMode) {
    struct Case {
        Encoding target;
        bool separating;
        double size;
    } cases[] = {
        // The source is 24 points: the BZD and TY fonts draw Tibetan at half size.
        {Encoding::BZD, false, 12}, {Encoding::TY, false, 12}, {Encoding::FZ, false, 24}, {Encoding::HG, false, 24},
        {Encoding::BZD, true, 12},  {Encoding::TY, true, 12},  {Encoding::FZ, true, 24},  {Encoding::HG, true, 24},
    };
    for (const Case& c : cases) {
        Session s;
        const StyledText out = Convert(s, c.target, u"ཀ་ "_qs, c.separating);
        ASSERT_FALSE(out.isEmpty());
        EXPECT_EQ(out.runs()[0].format, Navy(CanonicalFont(c.target), c.size))
            << EncodingCode(c.target).toStdString() << " separating " << c.separating;
        if (c.separating) {
            EXPECT_EQ(out.runs().last().format, Navy(kSongTi, 24));  // the space keeps its size
        }
    }
}

TEST(UnicodeToLegacy, PrecomposedLettersConvertLikeTheirDecomposition) {
    Session s;
    // U+0F73 = U+0F71 U+0F72, U+0F43 = U+0F42 U+0FB7; marks out of order are reordered.
    const QString composed = Units({0x0F40, 0x0F73, 0x0F0B, 0x0F43, 0x0F0B, 0x0F40, 0x0F72, 0x0F71});
    const QString decomposed = Units({0x0F40, 0x0F71, 0x0F72, 0x0F0B, 0x0F42, 0x0FB7, 0x0F0B, 0x0F40, 0x0F71, 0x0F72});
    const QString a = Convert(s, Encoding::BZD, composed).plainText();
    EXPECT_EQ(Hex(a), Hex(Convert(s, Encoding::BZD, decomposed).plainText()));
    EXPECT_FALSE(a.contains(QChar(0x0F73)));
    EXPECT_FALSE(NeedsTibetanNormalisation(decomposed));
    EXPECT_TRUE(NeedsTibetanNormalisation(composed));
}

TEST(UnicodeToLegacy, TrailingLineBreaksAreKeptExactly) {
    Session s;
    for (const QString& text : {u"a"_qs, u"a\r\n"_qs, u"a\r\n\r\n"_qs, u"a\r\n\r\n\r\n"_qs, u"\r\n"_qs})
        EXPECT_EQ(Convert(s, Encoding::BZD, text).plainText(), text);
}

TEST(UnicodeToLegacy, SelectionOnlyReplacesJustTheSelection) {
    Session s;
    const StyledText doc = Runs({{u"abc "_qs, Fmt("Arial", 10)}, {u"ཀ"_qs, Fmt(kHimalayaFont, 24)}, {u" xyz"_qs, Fmt("Arial", 10)}});
    LoadDocument(s, doc, 4, 1);
    ASSERT_EQ(s.doc.workText, u"ཀ");
    RunRoute(s, Encoding::Himalaya, Encoding::BZD);
    EXPECT_EQ(s.editor().content(), Runs({{u"abc "_qs, Fmt("Arial", 10)},
                                          {Units({0x575D}), Navy("BZDBT", 12)},
                                          {u" xyz"_qs, Fmt("Arial", 10)}}));
}

// Block cutting, checked on the cut itself and on the captions it produces.
TEST(UnicodeToLegacy, BlockCuttingOfBothDrivers) {
    // 2500 units whose only tsheg at or after unit 1000 is unit 1800 (one more at 10).
    QString text(2500, QChar(0x0F40));
    text[9] = QChar(kTsheg);
    text[1799] = QChar(kTsheg);
    EXPECT_EQ(CutLegacyBlocks(text, false), (std::vector<int>{1800, 0, 700}));
    EXPECT_EQ(CutLegacyBlocks(text, true), (std::vector<int>{1800, 700, 0}));
    const QString noTsheg(2500, QChar(0x0F40));
    EXPECT_EQ(CutLegacyBlocks(noTsheg, false), (std::vector<int>{0, 0, 2500}));
    EXPECT_EQ(CutLegacyBlocks(noTsheg, true), (std::vector<int>{1000, 1000, 500}));
    // The tsheg exactly at unit 1000 ends the block.
    QString at1000(2000, QChar(0x0F40));
    at1000[999] = QChar(kTsheg);
    EXPECT_EQ(CutLegacyBlocks(at1000, false), (std::vector<int>{1000, 0, 1000}));

    // Progress follows the blocks: the units done after each, never going back.
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateScripts}) {
        RecordingProgress p;
        ConvertUnicodeToLegacy(StyledText(text, Fmt(kHimalayaFont, 24)), Encoding::BZD, mode, &p, nullptr);
        EXPECT_EQ(p.begins, (QList<qint64>{2500}));
        EXPECT_EQ(p.advances, mode == ConversionMode::Plain ? (QList<qint64>{1800, 1800, 2500})
                                                            : (QList<qint64>{1800, 2500, 2500}));
    }
}

TEST(UnicodeToLegacy, MatchesNeverSpanTwoBlocks) {
    // Without tsheg the separating driver cuts at exactly 1000 units: a two-unit stack
    // (ཀྲ) straddling units 1000/1001 is looked up as two single units there, but whole
    // in plain mode, where the text is one block.
    QString text(1998, QChar(0x0F40));
    text[999] = QChar(0x0F40);
    text[1000] = QChar(0x0FB2);
    Session s;
    const QString plain = Convert(s, Encoding::BZD, text).plainText();
    const QString scripts = Convert(s, Encoding::BZD, text, true).plainText();
    EXPECT_EQ(plain.size(), 1997);
    EXPECT_EQ(scripts.size(), 1998);
    const QString ka = Convert(s, Encoding::BZD, u"ཀ"_qs).plainText();
    const QString kra = Convert(s, Encoding::BZD, u"ཀྲ"_qs).plainText();
    EXPECT_EQ(plain.mid(999, 1), kra);
    EXPECT_EQ(scripts.mid(999, 1), ka);
}

TEST(UnicodeToLegacy, ProgressOfARouteAndCancelling) {
    // A two-step route moves one sink from 0 to the end, the first step taking the first
    // half; progress never goes back.
    const StyledText doc(QString(5000, QChar(0x642C)), Fmt("BZDBT", 12));
    RecordingProgress p;
    const ConversionResult r = Convert(doc, Options(Encoding::BZD, Encoding::TY), &p);
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(p.advances.isEmpty());
    EXPECT_EQ(p.begins, (QList<qint64>{ProgressShare::kScale}));
    EXPECT_TRUE(std::is_sorted(p.advances.begin(), p.advances.end()));
    EXPECT_EQ(p.advances.last(), ProgressShare::kScale);
    EXPECT_TRUE(p.advances.contains(ProgressShare::kScale / 2));
    // A sink that asks to stop gets the input back, marked cancelled.
    CancellingProgress stop;
    stop.after = 2;
    const ConversionResult c = Convert(doc, Options(Encoding::BZD, Encoding::TY), &stop);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(c.text, doc);
}
