// Real text through the font families used outside China and through Extended Wylie:
// every Kangyur sample goes Himalaya -> X -> Himalaya as a whole file and must come
// back as it was.
#include <gtest/gtest.h>

#include <cstdio>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/Ewts.h"
#include "engine/TextMapping.h"

using namespace varnel;
using namespace varnel::test;

namespace {

// Whole files, CR LF breaks and the trailing break included, in NFD.
QString ReadCorpusFile(const QString& path) {
    return NormaliseForLookup(StyledText::NormaliseBreaks(ReadUtf8(path)));
}

}  // namespace

TEST(FontFamiliesCorpus, EveryFileComesBackWholeThroughEachFamily) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty()) << "no corpus under " VARNEL_SHARED_DIR;
    // What the tables' own measurement leaves unconverted: units with no row, each
    // copied alone. A stack with such a unit stays whole here, its other letters and
    // vowel with it, so more units stay; but no more stacks than those units.
    const struct { Encoding family; qint64 measured; } families[] = {
        {Encoding::TMW, 2}, {Encoding::TM, 2}, {Encoding::Sambhota1, 19}, {Encoding::LTibetan, 3}, {Encoding::TCRC, 358},
    };
    for (const auto& f : families) {
        const std::string code = EncodingCode(f.family).toStdString();
        qint64 tibetan = 0;
        ConversionReport all;
        int failures = 0;
        for (const QString& path : files) {
            const QString text = ReadCorpusFile(path);
            const ConversionResult there =
                Convert(StyledText(text, Fmt(kHimalayaFont, 24)), Options(Encoding::Himalaya, f.family));
            const ConversionResult back = Convert(there.text, Options(f.family, Encoding::Himalaya));
            tibetan += TibetanUnits(text);
            all.merge(there.report);
            if (FoldOm(back.text.plainText()) != FoldOm(text) && ++failures <= 3)
                ADD_FAILURE() << code << " " << path.toStdString();
            // What the report lists is what the output holds, and all that it holds.
            qint64 left = 0;
            for (const UnconvertedItem& u : there.report.items()) {
                EXPECT_EQ(there.text.plainText().mid(u.firstPosition, u.text.size()), u.text) << code;
                left += u.count * u.text.size();
            }
            EXPECT_EQ(left, TibetanUnits(there.text.plainText())) << code << " " << path.toStdString();
            EXPECT_TRUE(back.report.isEmpty()) << code;
        }
        EXPECT_EQ(failures, 0) << code;
        std::printf("[ corpus   ] %s: %lld Tibetan units, %lld left unconverted in %lld stacks (tables' "
                    "measurement %lld units), %lld distinct:",
                    code.c_str(), tibetan, all.units(), all.occurrences(), f.measured, all.distinct());
        for (const UnconvertedItem& u : all.items())
            std::printf(" %s x%lld", u.text.toUtf8().constData(), u.count);
        std::printf("\n");
        EXPECT_EQ(tibetan, 471021);
        EXPECT_GE(all.units(), f.measured) << code;
        EXPECT_LE(all.occurrences(), f.measured) << code;
    }
}

TEST(FontFamiliesCorpus, UnicodeToEwtsAndBackRestoresEveryFile) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        const QString text = ReadCorpusFile(path);
        const StyledText doc(text, Fmt(kHimalayaFont, 24));
        for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateScripts}) {
            const ConversionResult there = Convert(doc, Options(Encoding::Himalaya, Encoding::EWTS, mode));
            for (QChar c : there.text.plainText()) ASSERT_LT(c.unicode(), 0x80) << path.toStdString();
            const ConversionResult back = Convert(there.text, Options(Encoding::EWTS, Encoding::Himalaya, mode));
            EXPECT_EQ(back.text.plainText(), text) << path.toStdString() << " mode " << int(mode);
            EXPECT_TRUE(back.report.isEmpty()) << path.toStdString();
            // Cutting the text into blocks changes nothing.
            if (mode == ConversionMode::Plain) {
                EXPECT_EQ(there.text.plainText(), UnicodeToEwts(text));
            }
        }
    }
}
