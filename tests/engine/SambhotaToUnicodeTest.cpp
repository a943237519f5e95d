// Sambhota (Dedris fonts) -> Unicode through the route step, on a headless session.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "engine/DedrisToUnicode.h"
#include "session/Steps.h"
#include "text/Encodings.h"

using namespace varnel;

namespace {

using test::Fmt;

void Load(Session& s, const StyledText& t) { test::LoadDocument(s, t); }

StyledText Convert(const StyledText& source, bool separate = false) {
    Session s;
    s.setSeparateEncodings(separate);
    Load(s, source);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    return s.editor().content();
}

CharFormat Out(const QString& font, double size) { return test::Navy(font, size); }

}  // namespace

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
        const StyledText out = Convert(StyledText(QString::fromUtf8(c.text), Fmt(QString::fromUtf8(c.font))));
        EXPECT_EQ(out.plainText(), QString::fromUtf8(c.unicode)) << c.font << " " << c.text;
    }
}

TEST(SambhotaToUnicode, PlainConversionWritesEverythingInHimalaya24Navy) {
    StyledText src(QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"), 18));
    src.append(QStringLiteral("藏"), Fmt(kSongTi, 12));
    src.append(QStringLiteral("!"), Fmt(QStringLiteral("Dedris-a1"), 30));
    const StyledText out = Convert(src);
    ASSERT_EQ(out.runs().size(), 1);
    EXPECT_EQ(out.runs()[0].text, QStringLiteral("\u0F40藏\u0F40\u0F74"));
    EXPECT_EQ(out.runs()[0].format, Out(kHimalayaFont, 24));
}

TEST(SambhotaToUnicode, FamiliesGiveTheSameText) {
    StyledText dedris, ededris;
    const char* fonts[] = {"a", "a1", "b", "vowa", "syma", "g3"};
    for (const char* f : fonts) {
        const QString chars = QStringLiteral("!#(,AZ");
        dedris.append(chars, Fmt(QStringLiteral("Dedris-") + f));
        ededris.append(chars, Fmt(QStringLiteral("Ededris-") + f));
    }
    const QString a = Convert(dedris).plainText();
    EXPECT_EQ(a, Convert(ededris).plainText());
    EXPECT_NE(a, dedris.plainText());
}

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
    src.append(QStringLiteral("! !"), Fmt(QStringLiteral("Ededris-a"), 18));
    const StyledText out = Convert(src, true);
    StyledText expected(QStringLiteral(" "), Out(QStringLiteral("Ededris-a"), 16));
    expected.append(QStringLiteral("\u0F40 \u0F40"), Out(kHimalayaFont, 18));
    EXPECT_EQ(out, expected);
}

TEST(SambhotaToUnicode, SeparateScriptsGivesThePlainConversion) {
    Session s;
    s.setSeparateScripts(true);
    StyledText src(QStringLiteral("!"), Fmt(QStringLiteral("Dedris-a")));
    src.append(QStringLiteral("藏"), Fmt(kSongTi, 12));
    Load(s, src);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.editor().content(), StyledText(QStringLiteral("\u0F40藏"), Out(kHimalayaFont, 24)));
}

TEST(SambhotaToUnicode, FinalStepStateAfterwards) {
    Session s;
    s.setFontBox(QStringLiteral("Dedris-a"));
    s.setSourceChoice(5);
    Load(s, StyledText(QStringLiteral("!-\r\n"), Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    // The trailing paragraph break of the captured text is not part of the result.
    EXPECT_EQ(s.editor().text(), QStringLiteral("\u0F40\u0F0B"));
    EXPECT_EQ(s.workText, QStringLiteral("\u0F40\u0F0B"));
    EXPECT_EQ(s.fontBox(), kHimalayaFont);
    EXPECT_EQ(s.sourceChoice(), 4);
    EXPECT_FALSE(s.progressVisible());
    EXPECT_EQ(s.progressCaption(), "100%");
}

TEST(SambhotaToUnicode, SeparatingFinalStepLeavesTheResultInWorkText) {
    Session s;
    s.setSeparateEncodings(true);
    Load(s, StyledText(QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.workText, QStringLiteral("\u0F40"));
}

TEST(SambhotaToUnicode, SelectionOnlyReplacesJustTheSelection) {
    Session s;
    StyledText doc(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    doc.append(QStringLiteral("!-"), Fmt(QStringLiteral("Dedris-a")));
    doc.append(QStringLiteral("yy"), Fmt(QStringLiteral("Arial"), 10));
    s.editor().setContent(doc);
    s.editor().setSelection(2, 2);
    s.selectionOnly = true;
    CaptureText(s, s.editor());
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    StyledText expected(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    expected.append(QStringLiteral("\u0F40\u0F0B"), Out(kHimalayaFont, 24));
    expected.append(QStringLiteral("yy"), Fmt(QStringLiteral("Arial"), 10));
    EXPECT_EQ(s.editor().content(), expected);
}

TEST(SambhotaToUnicode, EngineStepLeavesItsInputAlone) {
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        const StyledText doc(QStringLiteral("!a"), Fmt(QStringLiteral("Dedris-a")));
        const StyledText out = ConvertSambhotaToUnicode(doc, mode, Fmt(kHimalayaFont, 24), nullptr, nullptr);
        EXPECT_EQ(doc.plainText(), QStringLiteral("!a"));
        EXPECT_TRUE(out.plainText().startsWith(QChar(0x0F40))) << int(mode);
    }
}

TEST(SambhotaToUnicode, EmptyDocumentIsNotTouched) {
    Session s;
    s.workText = QStringLiteral("stale");
    s.setSourceChoice(5);
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.workText, "stale");
    EXPECT_EQ(s.sourceChoice(), 5);
}

TEST(SambhotaToUnicode, BlocksOf1000Or1001AtACr) {
    QString text(2500, u'!');
    text[999] = u'\r';
    text[1000] = u'\n';
    EXPECT_EQ(DedrisBlockLengths(text), (QList<int>{1001, 1000, 499}));
    EXPECT_EQ(DedrisBlockLengths(QString(2500, u'!')), (QList<int>{1000, 1000, 500}));
    EXPECT_EQ(DedrisBlockLengths(QString(2000, u'!')), (QList<int>{1000, 1000, 0}));
    EXPECT_EQ(DedrisBlockLengths(QString()), (QList<int>{0}));
    // A CR elsewhere does not move the cut.
    QString other(2500, u'!');
    other[998] = u'\r';
    other[999] = u'\n';
    EXPECT_EQ(DedrisBlockLengths(other), (QList<int>{1000, 1000, 500}));

    // The percentages show the blocks: 1001 -> 40%, +1000 -> 80%, +499 -> 99%.
    Session s;
    Load(s, StyledText(text, Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.captionLog, (QStringList{"0%", "40%", "80%", "99%", "100%"}));
    EXPECT_EQ(s.progressPos, 2);
    EXPECT_EQ(s.editor().text().size(), 2500);
    EXPECT_EQ(s.editor().text().count(QChar(0x0F40)), 2498);
}

TEST(SambhotaToUnicode, ShortTextIsReportedPositionByPosition) {
    Session s;
    Load(s, StyledText(QStringLiteral("!!!!"), Fmt(QStringLiteral("Dedris-a"))));
    RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
    EXPECT_EQ(s.captionLog, (QStringList{"0%", "25%", "50%", "75%", "100%"}));
    EXPECT_EQ(s.progressTotal, 4);
    EXPECT_EQ(s.progressPos, 4);
}
