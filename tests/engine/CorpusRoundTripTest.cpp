// Real text: every line of the Kangyur samples goes Himalaya -> legacy -> Himalaya and
// must come back as it was; stacks without a row pass through unchanged both ways.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "EngineTestSupport.h"
#include "engine/LegacyTables.h"
#include "engine/Route.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

int TibetanUnits(const QString& s) {
    int n = 0;
    for (QChar c : s)
        if (c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF) ++n;
    return n;
}

}  // namespace

TEST(CorpusRoundTrip, EveryLineComesBackThroughEachLegacyEncoding) {
    const QStringList files = CorpusFiles();
    ASSERT_FALSE(files.isEmpty()) << "no corpus under " VARNEL_SHARED_DIR;
    for (Encoding e : {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG}) {
        const ReverseTable reverse = ReverseTable::Load(EncodingCode(e));
        const ForwardTable forward = ForwardTable::Load(EncodingCode(e));
        qint64 tibetan = 0, left = 0;
        int lines = 0, failures = 0;
        for (const QString& path : files) {
            const QStringList all = ReadUtf8(path).split(u'\n');
            for (const QString& raw : all) {
                const QString line = NormaliseForLookup(raw);
                if (line.isEmpty()) continue;
                ++lines;
                QString legacy;
                SegmentBlock(reverse, Units(line), Units(line) + line.size(), legacy);
                QString back;
                forward.mapInto(Units(legacy), legacy.size(), back);
                tibetan += TibetanUnits(line);
                left += TibetanUnits(legacy);
                if (back != line && ++failures <= 3)
                    ADD_FAILURE() << EncodingCode(e).toStdString() << " " << path.toStdString() << ": "
                                  << line.left(40).toStdString();
            }
        }
        EXPECT_EQ(failures, 0) << EncodingCode(e).toStdString();
        EXPECT_GT(lines, 2000);
        // The share of Tibetan units that no row covers stays tiny.
        const double share = tibetan ? 100.0 * double(left) / double(tibetan) : 0;
        std::printf("[ corpus   ] %s: %d lines, %lld Tibetan units, %lld left in the legacy text (%.4f%%)\n",
                    EncodingCode(e).toUtf8().constData(), lines, tibetan, left, share);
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
            s.setSeparateScripts(mode == 1);
            s.setSeparateEncodings(mode == 2);
            LoadDocument(s, StyledText(text, Fmt(kHimalayaFont, 24)));
            ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, e));
            CaptureText(s, s.editor());
            ASSERT_TRUE(RunRoute(s, e, Encoding::Himalaya));
            EXPECT_EQ(s.editor().text(), text) << EncodingCode(e).toStdString() << " mode " << mode;
            EXPECT_EQ(s.captionLog.last(), u"100%");
        }
    }
}
