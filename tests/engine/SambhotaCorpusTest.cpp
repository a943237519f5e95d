// Real text through Sambhota and through extension set A and back: every line of the
// Kangyur samples must come back unchanged.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdio>

#include "engine/DedrisFromUnicode.h"
#include "engine/Extension.h"
#include "session/Steps.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

using namespace varnel;

namespace {

// One corpus file: its file name, used to label failures, and its whole text after line ends have
// been normalised.
struct Sample {
    QString name;
    QString text;  // CR LF line ends
};

// Reads every kangyur-*.txt file in the shared corpus folder, in name order. A file that cannot be
// opened is skipped without a message, so the count check in the first test is what notices it.
QList<Sample> CorpusSamples() {
    QList<Sample> out;
    const QDir dir(QStringLiteral(VARNEL_SHARED_DIR "/corpus"));
    for (const QString& name : dir.entryList({QStringLiteral("kangyur-*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly)) continue;
        QString t = QString::fromUtf8(f.readAll());
        // First turn CR LF into LF so that the next replace does not double them. For example
        // "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n", where one pass alone would give
        // "a\r\r\nb\r\n".
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(u'\n', QStringLiteral("\r\n"));
        out.append({name, t});
    }
    return out;
}

// Splits on CR LF and counts the positions whose lines differ, plus the difference in line count.
// For 3 lines against 4 with one mismatch, the result is 1 + 1 = 2. A text ending in a break has
// an empty last element, so a lost final break counts as one line.
int DifferentLines(const QString& a, const QString& b) {
    const QStringList la = a.split(QStringLiteral("\r\n")), lb = b.split(QStringLiteral("\r\n"));
    int bad = std::abs(int(la.size() - lb.size()));
    for (int i = 0; i < std::min(la.size(), lb.size()); ++i)
        if (la[i] != lb[i]) ++bad;
    return bad;
}

// Tests the Unicode Tibetan block, U+0F00 to U+0FFF.
bool IsTibetan(QChar c) { return c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF; }

}  // namespace

TEST(SambhotaCorpus, HimalayaToSambhotaAndBackRestoresEveryLine) {
    const QList<Sample> samples = CorpusSamples();
    // Exactly six corpus files must load.
    ASSERT_EQ(samples.size(), 6);
    const DedrisTable table = LoadDedrisTable(DedrisDirection::FromUnicode);
    qint64 tibetan = 0, unmatched = 0;
    for (const Sample& sample : samples) {
        Session s;
        CharFormat him;
        him.font = kHimalayaFont;
        him.size = 24;
        s.editor().setContent(StyledText(sample.text, him));
        CaptureText(s, s.editor());
        RunRoute(s, Encoding::Himalaya, Encoding::Sambhota);
        const StyledText sambhota = s.editor().content();
        // The Sambhota text must differ from the input, which shows that the route really
        // converted something.
        EXPECT_NE(sambhota.plainText(), sample.text);
        CaptureText(s, s.editor());
        RunRoute(s, Encoding::Sambhota, Encoding::Himalaya);
        // Every line comes back, the trailing break included.
        EXPECT_EQ(DifferentLines(s.editor().text(), sample.text), 0) << sample.name.toStdString();

        qint64 n = 0;
        // Measures only coverage: n receives the count of units that have no Dedris row, and the
        // converted text is thrown away.
        UnicodeTextToDedris(table, sample.text, StyledText(sample.text, him), false, "Ededris", him, &n);
        unmatched += n;
        for (QChar c : sample.text) tibetan += IsTibetan(c);
    }
    // The share is printed as a percentage and recorded with the counts as test properties. It
    // informs and does not fail the test.
    const double share = 100.0 * double(unmatched) / double(tibetan);
    std::printf("[ corpus ] %lld of %lld Tibetan code units found no Dedris row (%.4f%%)\n",
                (long long)unmatched, (long long)tibetan, share);
    RecordProperty("unmatched_units", int(unmatched));
    RecordProperty("tibetan_units", int(tibetan));
}

TEST(SambhotaCorpus, HimalayaToExtensionAAndBackRestoresEveryLine) {
    for (const Sample& sample : CorpusSamples()) {
        Session s;
        s.editor().setText(sample.text);
        BasicToExtension(s);
        const QString extension = s.editor().text();
        int privateUse = 0;
        // Counts code units in the range U+F300 to U+F8FF. More than 1000 per sample shows that
        // the extension mapping was really applied before it is undone.
        for (QChar c : extension) privateUse += c.unicode() >= 0xF300 && c.unicode() <= 0xF8FF;
        EXPECT_GT(privateUse, 1000) << sample.name.toStdString();
        ExtensionToBasic(s);
        EXPECT_EQ(DifferentLines(s.editor().text(), sample.text), 0) << sample.name.toStdString();
    }
}
