// Converted text keeps the format of the source character it came from: only the font
// the target sets changes (and the size of Tibetan in the BZD and TY fonts, which draw
// it at half size); the navy mark is a choice.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kTashi = QStringLiteral("བཀྲ་ཤིས་");
const QString kDelek = QStringLiteral("བདེ་ལེགས།");

// A red bold title at 18 points, then underlined italic struck text at 12, each with
// what its document keeps for it.
CharFormat Title(const QString& font, double size) {
    CharFormat f = Fmt(font, size, 0xC00000);
    f.bold = true;
    f.keep = 7;
    return f;
}
CharFormat Body(const QString& font, double size) {
    CharFormat f = Fmt(font, size);
    f.italic = f.underline = f.strike = true;
    f.keep = 9;
    return f;
}

// `source` with the font and size a conversion sets.
CharFormat As(CharFormat source, const QString& font, double size) {
    source.font = font;
    source.size = size;
    return source;
}

// The document in encoding e: Unicode converted with the formats kept.
StyledText Document(Encoding e, double unicodeSize) {
    const StyledText unicode = test::Runs({{kTashi, Title(kHimalayaFont, unicodeSize)},
                                           {kDelek, Body(kHimalayaFont, unicodeSize / 1.5)}});
    if (e == Encoding::Himalaya) return unicode;
    ConvertOptions o = Options(Encoding::Himalaya, e);
    o.markConverted = false;
    return Convert(unicode, o).text;
}

}  // namespace

// Every route out of Unicode and back keeps colour, bold, italic, underline, strike and
// the document's own number of each run; sizes come back as they were.
TEST(FormatsKept, EveryRouteKeepsTheRunsFormatsBothWays) {
    const Encoding targets[] = {Encoding::BZD, Encoding::TY,  Encoding::FZ,        Encoding::HG,
                                Encoding::Sambhota, Encoding::TMW, Encoding::LTibetan};
    const ConversionMode modes[] = {ConversionMode::Plain, ConversionMode::SeparateScripts,
                                    ConversionMode::SeparateEncodings};
    const StyledText unicode = Document(Encoding::Himalaya, 36);
    for (Encoding e : targets)
        for (ConversionMode mode : modes) {
            const std::string what = EncodingCode(e).toStdString() + " mode " + std::to_string(int(mode));
            ConvertOptions there = Options(Encoding::Himalaya, e, mode);
            there.markConverted = false;
            const StyledText converted = Convert(unicode, there).text;
            ASSERT_FALSE(converted.isEmpty()) << what;
            const double half = e == Encoding::BZD || e == Encoding::TY ? 0.5 : 1;
            for (qsizetype i = 0; i < converted.runCount(); ++i) {
                const CharFormat& f = converted.runFormat(i);
                const CharFormat& source = f.keep == 7 ? unicode.runFormat(0) : unicode.runFormat(1);
                ASSERT_TRUE(f.keep == 7 || f.keep == 9) << what;
                EXPECT_EQ(As(f, source.font, source.size), source) << what;
                EXPECT_EQ(f.size, source.size * half) << what;
                EXPECT_NE(f.font, kHimalayaFont) << what;
            }
            ConvertOptions back = Options(e, Encoding::Himalaya, mode);
            back.markConverted = false;
            back.markerFont = IsFontFamily(e) ? QString() : CanonicalFont(e);
            const StyledText again = Convert(converted, back).text;
            EXPECT_EQ(again, unicode) << what;
        }
}

// Legacy text in its own font: the BZD font's Tibetan doubles, the FZ font's keeps its
// size; the mark colours every converted run navy and nothing else changes.
TEST(FormatsKept, SizesAndTheNavyMarkByRoute) {
    const StyledText bzd = Document(Encoding::BZD, 36);
    ASSERT_EQ(bzd.runFormat(0), As(Title(kHimalayaFont, 0), QStringLiteral("BZDBT"), 18));
    const StyledText fz = Document(Encoding::FZ, 36);
    ASSERT_EQ(fz.runFormat(0).size, 36);
    for (bool mark : {false, true}) {
        ConvertOptions o = Options(Encoding::BZD, Encoding::FZ);
        o.markConverted = mark;
        const StyledText out = Convert(bzd, o).text;
        CharFormat title = As(Title(kHimalayaFont, 0), CanonicalFont(Encoding::FZ), 36);
        CharFormat body = As(Body(kHimalayaFont, 0), CanonicalFont(Encoding::FZ), 24);
        if (mark) title.color = body.color = kNavy;
        EXPECT_EQ(out, test::Runs({{fz.runText(0).toString(), title}, {fz.runText(1).toString(), body}})) << mark;
    }
}

// A plain text (one format, no size) converts as before: the fonts the rules set, and
// sizes from the format the text is shown in.
TEST(FormatsKept, UnformattedTextTakesTheFallbackSize) {
    ConvertOptions o = Options(Encoding::Himalaya, Encoding::BZD);
    o.markConverted = false;
    const StyledText out = Convert(StyledText(kTashi, CharFormat{}), o).text;
    ASSERT_EQ(out.runCount(), 1);
    EXPECT_EQ(out.runFormat(0), Fmt(QStringLiteral("BZDBT"), 12));
}
