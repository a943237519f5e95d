#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/OpenFile.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

const QString kTibetan = QStringLiteral("བོད་ཡིག་ ཀ་ཁ་ག།\r\n中文 Latin\r\n");

struct KindCase {
    const char* file;
    int statusLine;
    QString text;
    Detected detected;
    int source;
    QString fontBox;
    QString firstFont;  // font of the editor's first character
    double firstSize;
};

}  // namespace

// Each fixture opens in a fresh session, as the window is at start.
TEST(OpenText, EveryKindOpensWithTextMessageAndEncoding) {
    const QString hima = kHimalayaFont;
    const QList<KindCase> cases = {
        {"utf16le-mark.txt", 58, kTibetan, Detected::Himalaya, 4, hima, hima, 24},
        {"utf16be-mark.txt", 59, kTibetan, Detected::Himalaya, 4, hima, hima, 24},
        {"utf16le-mark-8680.txt", 58, QChar(0x8680) + kTibetan, Detected::Himalaya, 4, hima, kSongTi, 12},
        {"utf8-mark.txt", 60, kTibetan, Detected::Himalaya, 4, hima, hima, 12},
        {"utf16le-tibetan.txt", 61, kTibetan, Detected::Himalaya, 4, hima, hima, 24},
        {"utf16be-tibetan.txt", 62, kTibetan, Detected::Himalaya, 4, hima, hima, 24},
        {"utf16le-latin.txt", 61, QStringLiteral("A\r\nabc de\r\n"), Detected::None, -1, hima, kSongTi, 12},
        {"utf8-tibetan.txt", 60, kTibetan, Detected::Himalaya, 4, hima, hima, 12},
        {"utf8-5006.txt", 60, QStringLiteral("倆倆倆") + kTibetan, Detected::Himalaya, 4, hima, hima, 12},
        {"gbk-bzd.txt", 63, QStringLiteral("俺︽俺\r\n"), Detected::BZD, 0, "BZDBT", "BZDBT", 12},
        {"gbk-chinese.txt", 63, QStringLiteral("中文，汉字。\r\n"), Detected::Chinese, -1, kSongTi, kSongTi, 12},
        {"gbk-ty.txt", 63, QStringLiteral("墍咢丂\r\n"), Detected::TY, 1, "CHINATIBET", "CHINATIBET", 12},
        {"one-byte.txt", 63, QStringLiteral("A"), Detected::None, -1, hima, kSongTi, 12},
        {"two-bytes.txt", 63, QStringLiteral("AB"), Detected::None, -1, hima, kSongTi, 12},
        {"proof-bytes.txt", 52, QStringLiteral("A啊"), Detected::None, -1, hima, kSongTi, 12},
        {"proof-hg.txt", 51, QStringLiteral("娥啊阿\r\n"), Detected::HG, 3, "JBHGZWBZ", "JBHGZWBZ", 24},
        {"proof-fz.txt", 52, QStringLiteral("＃碍爱\r\n"), Detected::FZ, 2, QStringLiteral("方正藏文新白体"), QStringLiteral("方正藏文新白体"), 22},
        {"lone-surrogate.txt", 58, QString(QChar(0xD800)) + u'A', Detected::None, -1, hima, kSongTi, 12},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.file);
        Session s;
        s.setTargetChoice(5);
        const OpenOutcome r = OpenDocumentFile(s, Fixture(c.file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.statusLine, c.statusLine);
        EXPECT_EQ(s.statusMessageLine(), c.statusLine);
        EXPECT_EQ(s.editor().text(), c.text);
        EXPECT_EQ(s.workText, c.text);
        EXPECT_EQ(DetectedName(r.detected), DetectedName(c.detected));
        EXPECT_EQ(s.sourceChoice(), c.source);
        // Plain text that no marker decides takes its encoding from the font alone,
        // which keeps the target; every other detection clears it.
        const bool fontOnly = c.statusLine == 63 && c.detected == Detected::None;
        EXPECT_EQ(s.targetChoice(), fontOnly ? 5 : -1);
        EXPECT_EQ(s.fontBox(), c.fontBox);
        EXPECT_FALSE(s.fontCheckPending);
        const CharFormat f = s.editor().content().formatAt(0);
        EXPECT_EQ(f.font, c.firstFont);
        EXPECT_EQ(f.size, c.firstSize);
    }
}

TEST(OpenText, ProofMessageFollowsTheDetectedFont) {
    // An HG proof file whose HG font is the variant gets the HG message too; with
    // another HG font name configured it gets the FZ message.
    const QString saved = HgFontName();
    HgFontName() = QStringLiteral("A-Tibetan");
    Session a;
    EXPECT_EQ(OpenDocumentFile(a, Fixture("proof-hg.txt")).statusLine, 51);
    HgFontName() = QStringLiteral("JBHGZWXX");
    Session b;
    EXPECT_EQ(OpenDocumentFile(b, Fixture("proof-hg.txt")).statusLine, 52);
    HgFontName() = saved;
}

TEST(OpenText, BadBytesReadWithoutLoss) {
    Session s;
    ASSERT_TRUE(OpenDocumentFile(s, Fixture("invalid-gbk.txt")).ok);
    EXPECT_EQ(s.statusMessageLine(), 63);
    EXPECT_TRUE(s.workText.startsWith(u'A'));
    EXPECT_TRUE(s.workText.contains(u'B'));
    ASSERT_TRUE(OpenDocumentFile(s, Fixture("invalid-utf8.txt")).ok);
    EXPECT_EQ(s.statusMessageLine(), 63);  // not valid UTF-8: code page 936
    EXPECT_TRUE(s.workText.startsWith(QStringLiteral("abc ")));
}

// A failed open keeps the document and WorkText and says why.
TEST(OpenText, FailuresKeepTheDocumentAndSayWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString big = dir.filePath(QStringLiteral("big.txt"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(200LL * 1024 * 1024));  // sparse: costs no disk
    }
    const QString zipNamedDoc = dir.filePath(QStringLiteral("notes $(x); x.doc"));  // a copy under an odd name
    ASSERT_TRUE(WriteBytes(zipNamedDoc, ReadBytes(Fixture("garbage.doc"))));
    struct Bad {
        QString path;
        int line;
    };
    const QList<Bad> cases = {
        {Fixture("empty.txt"), 37},
        {Fixture("garbage.rtf"), 36},
        {Fixture("garbage.doc"), 55},
        {Fixture("garbage.docx"), 55},
        {zipNamedDoc, 55},
        {dir.filePath(QStringLiteral("missing.txt")), 5},
        {dir.path(), 5},
        {big, 30},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Session s;
        s.editor().setText(QStringLiteral("my document"));
        s.workText = QStringLiteral("my work text");
        s.setSourceChoice(1);
        s.setTargetChoice(4);
        s.setFontBox(QStringLiteral("CHINATIBET"));
        const OpenOutcome r = OpenDocumentFile(s, c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.statusLine, c.line);
        EXPECT_EQ(s.statusMessageLine(), c.line);
        EXPECT_TRUE(s.statusText().startsWith(s.InterfaceText(c.line)));
        EXPECT_EQ(s.editor().text(), QStringLiteral("my document"));
        EXPECT_EQ(s.workText, QStringLiteral("my work text"));
        EXPECT_EQ(s.sourceChoice(), 1);
        EXPECT_EQ(s.targetChoice(), 4);
        EXPECT_EQ(s.fontBox(), QStringLiteral("CHINATIBET"));
    }
}

TEST(OpenText, KindsOfBytes) {
    struct Bytes {
        const char* what;
        QByteArray bytes;
        TextKind kind;
    };
    const QList<Bytes> cases = {
        {"LE mark", QByteArray::fromHex("fffe400f"), TextKind::Utf16LeMark},
        {"BE mark", QByteArray::fromHex("feff0f40"), TextKind::Utf16BeMark},
        {"LE mark beats a proof pair", QByteArray::fromHex("fffe80864100"), TextKind::Utf16LeMark},
        {"UTF-8 mark beats a proof pair", QByteArray::fromHex("efbbbf418086"), TextKind::Utf8Mark},
        {"proof pair at a boundary", QByteArray::fromHex("418086b0a1"), TextKind::Proof},
        {"proof pair after a two-byte character", QByteArray::fromHex("b0a18086"), TextKind::Proof},
        {"80 86 inside characters", QByteArray::fromHex("898086408140"), TextKind::Gbk},
        {"proof pair starting at offset 500", QByteArray(500, 'a') + QByteArray::fromHex("8086"), TextKind::Proof},
        {"proof pair starting at offset 501", QByteArray(501, 'a') + QByteArray::fromHex("8086"), TextKind::Gbk},
        {"UTF-8 holding E5 80 86", QByteArray::fromHex("e58086e58086e58086"), TextKind::Utf8},
        {"Tibetan LE without mark", QByteArray::fromHex("400f0d000a00"), TextKind::Utf16Le},
        {"Latin LE: A CR LF", QByteArray::fromHex("41000d000a00"), TextKind::Utf16Le},
        {"Latin LE: ab cd", QByteArray::fromHex("61006200200063006400"), TextKind::Utf16Le},
        {"Latin BE", QByteArray::fromHex("0041000d000a"), TextKind::Utf16Be},
        {"Tibetan BE, space after tsheg", QByteArray::fromHex("0f400f0b00200f41"), TextKind::Utf16Be},
        {"CJK LE", QByteArray::fromHex("2d4e87650d000a00"), TextKind::Utf16Le},
        {"Latin code page 936 text", QByteArray(200, 'x'), TextKind::Gbk},
        {"one byte", QByteArray("A"), TextKind::Gbk},
        {"two bytes", QByteArray("AB"), TextKind::Gbk},
        {"single FF", QByteArray::fromHex("ff"), TextKind::Gbk},
        {"GBK text", QByteArray::fromHex("d6d0cec4"), TextKind::Gbk},
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(int(ClassifyTextBytes(c.bytes)), int(c.kind));
    }
}

TEST(OpenText, ProofFileDecoding) {
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("418086b0a1")), QStringLiteral("A啊"));
    // 80 80 86: the first 0x80 stays and takes the byte after the pair with it.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("80808641")), QStringLiteral("\uFFFD"));
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("808086b0a1")), QStringLiteral("\uFFFD\uFFFD"));
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("8086")), QString());
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("41b0")), QStringLiteral("A\uFFFD"));
    // A two-byte character in a proof file is read the same way as in plain text.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("8140")), QStringLiteral("丂"));
}

TEST(OpenText, Utf16IgnoresATrailingOddByte) {
    EXPECT_EQ(DecodeTextBytes(QByteArray::fromHex("fffe410042"), TextKind::Utf16LeMark), QStringLiteral("A"));
    EXPECT_EQ(DecodeTextBytes(QByteArray::fromHex("feff004100"), TextKind::Utf16BeMark), QStringLiteral("A"));
}

// Random bytes of every length around the kind tests' windows, as text and as proof
// files: every one decodes, and opening them never fails for a non-empty file.
TEST(OpenText, RandomBytesAlwaysDecode) {
    QTemporaryDir dir;
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return uchar(seed >> 24);
    };
    const uchar interesting[] = {0x00, 0x0F, 0x80, 0x86, 0xFF, 0xFE, 0xEF, 0xBB, 0xBF, 0xE5, 0x41, 0x0D, 0x0A};
    for (int round = 0; round < 300; ++round) {
        const int len = round < 40 ? round : int(next()) * 5;
        QByteArray b;
        for (int i = 0; i < len; ++i)
            b.append(char(next() < 128 ? interesting[next() % sizeof interesting] : next()));
        SCOPED_TRACE(b.toHex().left(80).toStdString());
        if (b.isEmpty()) continue;
        const TextKind k = ClassifyTextBytes(b);
        const QString text = DecodeTextBytes(b, k);
        EXPECT_LE(text.size(), b.size());
        DecodeProofFile(b);
        if (round % 10 == 0) {
            const QString path = dir.filePath(QStringLiteral("r%1.txt").arg(round));
            ASSERT_TRUE(WriteBytes(path, b));
            Session s;
            EXPECT_TRUE(OpenDocumentFile(s, path).ok);
        }
    }
}
