// varnel-convert --sort: the window's Sort on a whole file, written as the window saves.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CliProcess.h"
#include "CliTestUtil.h"
#include "text/rtf/Rtf.h"

namespace {

using clitest::ReadFileBytes;
using clitest::WriteFileBytes;

// Input sample and its expected sorted form, both found under VARNEL_SHARED_DIR.
const QString kSample = QStringLiteral(VARNEL_SHARED_DIR "/corpus/headwords-sample.txt");
const QString kSorted = QStringLiteral(VARNEL_SHARED_DIR "/corpus/headwords-sample.sorted.txt");

// The sorted sample as the editor holds it after the Sort: CR LF line ends, then the
// two line breaks that separate the (empty) unranked block.
QString SortedSampleText() {
    // The expected file holds LF line ends; each becomes CR LF, then two CR LF pairs follow for
    // the empty unranked block.
    return QString::fromUtf8(ReadFileBytes(kSorted)).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
}

}  // namespace

TEST(CliSort, HeadwordSampleToUtf8AndUtf16) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString txt = dir.filePath(QStringLiteral("sorted.txt"));
    CliResult r = RunConvert({QStringLiteral("--sort"), kSample, txt});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(txt)), SortedSampleText());
    // The default output format is UTF-8 without a byte order mark.
    EXPECT_FALSE(ReadFileBytes(txt).startsWith("\xEF\xBB\xBF"));

    const QString u16 = dir.filePath(QStringLiteral("sorted.u16"));
    r = RunConvert({QStringLiteral("--sort"), QStringLiteral("--format"), QStringLiteral("utf16"), kSample, u16});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray b = ReadFileBytes(u16);
    // utf16 output starts with the FF FE byte order mark.
    ASSERT_TRUE(b.startsWith("\xFF\xFE"));
    // Decoding skips the 2-byte mark; (size - 2) / 2 is the count of 16-bit units.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + 2), (b.size() - 2) / 2),
              SortedSampleText());
}

TEST(CliSort, RtfInKeepsTheUnrankedBlockAndWritesTibetanInHimalaya) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    // Two Tibetan lines out of order, the Latin line abc and an empty line.
    ASSERT_TRUE(WriteFileBytes(in, QStringLiteral("ཁ་\nabc\n\nཀ་\n").toUtf8()));
    const QString out = dir.filePath(QStringLiteral("out.rtf"));
    const CliResult r = RunConvert({QStringLiteral("--sort"), in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const varnel::rtf::ReadResult rr = varnel::rtf::ReadRtf(ReadFileBytes(out));
    ASSERT_TRUE(rr.ok);
    // Traced: ཀ་ sorts before ཁ་, two line breaks follow, then abc, the unranked block; each line
    // ends in CR LF.
    EXPECT_EQ(rr.text.plainText(), QStringLiteral("ཀ་\r\nཁ་\r\n\r\n\r\nabc\r\n"));
    ASSERT_FALSE(rr.text.runs().isEmpty());
    // The Tibetan at the start of the RTF output is set in Microsoft Himalaya.
    EXPECT_EQ(rr.text.runs().first().format.font, QStringLiteral("Microsoft Himalaya"));
}

TEST(CliSort, UnreadableInputFailsWithoutOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const CliResult r = RunConvert({QStringLiteral("--sort"), dir.filePath(QStringLiteral("missing.txt")), out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // The failed sort creates no output file.
    EXPECT_FALSE(QFile::exists(out));
}
