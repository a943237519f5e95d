// Real text: every Kangyur sample goes Himalaya -> legacy or Sambhota -> Himalaya as a
// whole file and must come back as it was; stacks without a row stay whole as Unicode
// both ways and are listed in the report.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "EngineTestSupport.h"
#include "engine/LegacyTables.h"
#include "session/Steps.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

TEST(CorpusRoundTrip, EveryFileComesBackWholeThroughEachEncoding) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty()) << "no corpus under " VARNEL_SHARED_DIR;
    for (Encoding e : {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG, Encoding::Sambhota}) {
        qint64 tibetan = 0;
        ConversionReport all;
        int failures = 0;
        for (const QString& path : files) {
            // Whole files, CR LF breaks and the trailing break included.
            const QString text = NormaliseForLookup(StyledText::NormaliseBreaks(ReadUtf8(path)));
            const ConversionResult there = Convert(StyledText(text, Fmt(kHimalayaFont, 24)),
                                                   Options(Encoding::Himalaya, e));
            const ConversionResult back = Convert(there.text, Options(e, Encoding::Himalaya));
            tibetan += TibetanUnits(text);
            all.merge(there.report);
            if (FoldOm(back.text.plainText()) != FoldOm(text) && ++failures <= 3)
                ADD_FAILURE() << EncodingCode(e).toStdString() << " " << path.toStdString();
            // What the report lists is what the output holds.
            qint64 left = 0;
            for (const UnconvertedItem& u : there.report.items()) {
                EXPECT_EQ(there.text.plainText().mid(u.firstPosition, u.text.size()), u.text);
                left += u.count * u.text.size();
            }
            if (e != Encoding::Sambhota) {
                EXPECT_EQ(left, TibetanUnits(there.text.plainText())) << path.toStdString();
            }
        }
        EXPECT_EQ(failures, 0) << EncodingCode(e).toStdString();
        const double share = tibetan ? 100.0 * double(all.units()) / double(tibetan) : 0;
        std::printf("[ corpus   ] %s: %lld Tibetan units, %lld left unconverted (%.4f%%) in %lld distinct items:",
                    EncodingCode(e).toUtf8().constData(), tibetan, all.units(), share, all.distinct());
        for (const UnconvertedItem& u : all.items())
            std::printf(" %s x%lld", u.text.toUtf8().constData(), u.count);
        std::printf("\n");
        EXPECT_LT(share, 0.1);
    }
}

// The same round trip through the route runner, on a whole sample as one document
// (blocks of 1000 cut at syllables, progress, the editor and WorkText).
TEST(CorpusRoundTrip, WholeSampleThroughTheRoutes) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty());
    const QString text = StyledText::NormaliseBreaks(ReadUtf8(files.first())).trimmed();
    for (Encoding e : {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG}) {
        for (int mode = 0; mode < 3; ++mode) {
            Session s;
            s.choices.setSeparateScripts(mode == 1);
            s.choices.setSeparateEncodings(mode == 2);
            LoadDocument(s, StyledText(text, Fmt(kHimalayaFont, 24)));
            ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, e));
            CaptureText(s, s.editor());
            ASSERT_TRUE(RunRoute(s, e, Encoding::Himalaya));
            EXPECT_EQ(FoldOm(s.editor().text()), FoldOm(text)) << EncodingCode(e).toStdString() << " mode " << mode;
        }
    }
}
