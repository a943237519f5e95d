// Text files read piece by piece must give what the Open gives for the whole file:
// the same kind, the same text, the same detection. Small prefix and block sizes put
// the cuts everywhere.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/OpenFile.h"
#include "documents/TextStream.h"
#include "text/CodePage936.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

// Builds UTF-16 little-endian bytes by hand, low byte first for each code unit, with an optional
// FF FE mark. The expected bytes then depend on no codec.
QByteArray Utf16Le(const QString& s, bool mark) {
    QByteArray b = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

const QString kLine = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཀྲུང་གོ 中文 abc\r\n");

struct StreamCase {
    const char* what;
    QByteArray bytes;
};

QList<StreamCase> Cases() {
    // At 6800 bytes the ASCII head is longer than the 4096-byte prefix the stream is built with.
    // The kind must then be settled by bytes the prefix never holds.
    const QByteArray ascii = QByteArray("plain ascii line\n").repeated(400);  // 6800 bytes
    // Each case puts something the stream must handle at a cut: invalid bytes early or late, a
    // mark in mid-file, lone CR and LF, an odd trailing byte, or a code page 936 marker past the
    // head.
    QList<StreamCase> cases = {
        {"UTF-8 after an ASCII prefix", ascii + kLine.repeated(20).toUtf8()},
        {"UTF-8, not valid further on", kLine.repeated(300).toUtf8() + "\xFF tail"},
        {"UTF-8 throughout", kLine.repeated(300).toUtf8()},
        {"UTF-8 with bad bytes early and late", "ab\xFF" + kLine.repeated(300).toUtf8() + "\xC0\xC0 tail"},
        {"UTF-8 without ASCII in its first bytes", QStringLiteral("ཀ").repeated(3000).toUtf8() + "\n" +
                                                       kLine.repeated(100).toUtf8()},
        {"valid UTF-8 with a proof pair, then invalid",
         QByteArray("\xF0\x90\x80\x86") + ascii + QByteArray("\xC4\xE3\x80\x86 end")},
        {"ASCII throughout", ascii},
        {"UTF-8 with mark and a mark inside", QByteArray("\xEF\xBB\xBF") + ascii + "\xEF\xBB\xBFx\r\n" +
                                                   kLine.repeated(50).toUtf8()},
        {"lone CR and LF around cuts", QByteArray("a\rb\nc\r\n\r\r\n\n").repeated(900)},
        {"UTF-16 little-endian with mark, odd last byte", Utf16Le(kLine.repeated(300), true) + "x"},
        {"UTF-16 little-endian without mark", Utf16Le(kLine.repeated(300), false)},
        {"code page 936 with a marker past the head",
         EncodeGbk(QStringLiteral("中文，汉字。\r\n").repeated(700) + QStringLiteral("娥啊\r\n"))},
        {"proof file", QByteArray("\xC4\xE3\x80\x86\xBA\xC3 ab\r\n").repeated(900)},
    };
    // Every non-empty fixture is added as well. Empty ones are skipped because the stream refuses
    // an empty file, as the last test shows.
    QDir fixtures(QStringLiteral(VARNEL_TEST_DATA "/documents"));
    for (const QString& f : fixtures.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        // Its Tibetan stands only after a binary head: the sample the stream keeps cannot
        // see it (the reason the detect command reads such files whole).
        if (f == u"tibetan-after-binary-head.txt") continue;
        const QByteArray b = ReadBytes(fixtures.filePath(f));
        if (!b.isEmpty()) cases.append({"fixture", b});
    }
    return cases;
}

}  // namespace

TEST(TextStream, GivesTheKindTextAndDetectionOfTheWholeFile) {
    QTemporaryDir dir;
    int n = 0;
    for (const StreamCase& c : Cases()) {
        const QString path = dir.filePath(QStringLiteral("case%1.txt").arg(n++));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        Session whole;
        const OpenOutcome expected = OpenDocumentFile(whole, path);
        ASSERT_TRUE(expected.ok);
        // The expected kind comes from classifying the whole byte array at once.
        const TextKind kind = ClassifyTextBytes(c.bytes);
        // Blocks of 1 and 7 bytes cut through every multi-byte sequence and CRLF pair at shifting
        // offsets. 4096 matches the prefix size, and 1 << 20 reads most cases in a single block.
        for (qsizetype block : {qsizetype(1), qsizetype(7), qsizetype(4096), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
            InputReader reader;
            QString error;
            ASSERT_TRUE(reader.open(QFile::encodeName(path), &error));
            // The first argument is the small prefix size and the second the block size, as the
            // opening comment describes.
            TextStream stream(4096, block);
            ASSERT_TRUE(stream.open(reader, &error)) << error.toStdString();
            EXPECT_EQ(int(stream.kind()), int(kind));
            QString text, piece;
            while (stream.next(&piece)) text += piece;
            EXPECT_TRUE(stream.error().isEmpty());
            // The joined pieces must equal the whole-file text, so no character may be split, lost
            // or doubled at a cut.
            EXPECT_EQ(text, whole.doc.workText);
            // Bytes that could not be decoded are counted over the whole file.
            EXPECT_EQ(stream.undecodableBytes(), expected.undecodableBytes);

            // Detection is run again on the stream's kept sample alone. It must give the same
            // detected encoding, status line, font box and source choice as opening the whole
            // file.
            Session sampled;
            const OpenOutcome r = OpenDecodedText(sampled, stream.detectionSample(), stream.kind());
            EXPECT_EQ(DetectedName(r.detected), DetectedName(expected.detected));
            EXPECT_EQ(r.statusLine, expected.statusLine);
            EXPECT_EQ(sampled.doc.fontBox(), whole.doc.fontBox());
            EXPECT_EQ(sampled.choices.source(), whole.choices.source());
        }
    }
}

TEST(TextStream, EmptyAndUnreadableInputs) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(WriteBytes(empty, QByteArray()));
    InputReader reader;
    QString error;
    ASSERT_TRUE(reader.open(QFile::encodeName(empty), &error));
    TextStream stream;
    // The reader opens an empty file, but the stream refuses it with its own message.
    EXPECT_FALSE(stream.open(reader, &error));
    EXPECT_EQ(error, u"the file is empty");

    InputReader folder;
    // A folder is already refused by the reader, before any stream is involved.
    EXPECT_FALSE(folder.open(QFile::encodeName(dir.path()), &error));
    EXPECT_EQ(error, u"is a folder, not a file");
}
