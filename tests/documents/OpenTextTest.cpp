/*
 * Tests of reading plain text files. ClassifyTextBytes picks a TextKind from the raw bytes,
 * DecodeTextBytes and DecodeProofFile turn bytes into text and count what they cannot decode, and
 * OpenDocumentFile places the result into a Session. The open tests check everything an open sets:
 * editor text, workText, source and target choices, font box, the first character's format and the
 * status line. They also check that failed or cancelled opens leave all of it as it was. One test
 * runs the converter executable and reads its stderr, and a seeded random test feeds arbitrary
 * bytes through every decoder.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/OpenFile.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

// Tibetan, Chinese and Latin with CR LF breaks; this is the expected text of most fixtures, and
// the converter test counts its Chinese and Latin line.
const QString kTibetan = QStringLiteral("བོད་ཡིག་ ཀ་ཁ་ག།\r\n中文 Latin\r\n");

// One fixture and everything a fresh session should show after opening it.
struct KindCase {
    const char* file;
    int statusLine;
    QString text;
    Detected detected;
    // Compared through Choice; -1 is the expected value where no source is chosen.
    int source;
    QString fontBox;
    // Can differ from fontBox: in the 8680 fixture the font box is Himalaya but the first
    // character is CJK, so it gets SongTi at 12.
    QString firstFont;  // font of the editor's first character
    double firstSize;
};

}  // namespace

// Each fixture opens in a fresh session, as the window is at start.
TEST(OpenText, EveryKindOpensWithTextMessageAndEncoding) {
    const QString hima = kHimalayaFont;
    // UTF-16 fixtures expect a first size of 24 and UTF-8 ones 12, both in Himalaya. Proof files
    // expect 51 (HG) or 52 (FZ, and bytes with no font), and code page 936 files expect 63.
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
        // Sambhota is set as the target first, so each case shows whether the open keeps it
        // (Choice(5)) or clears it (Choice(-1)).
        s.choices.setTarget(Encoding::Sambhota);
        const OpenOutcome r = OpenDocumentFile(s, Fixture(c.file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.statusLine, c.statusLine);
        EXPECT_EQ(s.status.messageLine(), c.statusLine);
        EXPECT_EQ(s.editor().text(), c.text);
        // workText must match what the editor shows.
        EXPECT_EQ(s.doc.workText, c.text);
        EXPECT_EQ(DetectedName(r.detected), DetectedName(c.detected));
        EXPECT_EQ(s.choices.source(), Choice(c.source));
        // Plain text that no marker decides takes its encoding from the font alone,
        // which keeps the target; every other detection clears it.
        const bool fontOnly = c.statusLine == 63 && c.detected == Detected::None;
        EXPECT_EQ(s.choices.target(), Choice(fontOnly ? 5 : -1));
        EXPECT_EQ(s.doc.fontBox(), c.fontBox);
        // No font check may be left waiting after the open.
        EXPECT_FALSE(s.doc.fontCheckPending);
        const CharFormat f = s.editor().content().formatAt(0);
        EXPECT_EQ(f.font, c.firstFont);
        EXPECT_EQ(f.size, c.firstSize);
    }
}

// Changes the process-wide HgFontName. EXPECT, not ASSERT, is used so a failure still reaches the
// restore line and later tests see the saved name.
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

// Bytes that cannot be decoded are counted; the status line says how many instead of
// naming the kind, which the outcome keeps. A zero byte is a character, not a fault.
TEST(OpenText, UndecodableBytesAreCountedAndShown) {
    // Expected text of utf8-bad-byte.txt: the bad byte reads as one U+FFFD after "caf", between
    // two copies of kTibetan.
    const QString twice = kTibetan + QStringLiteral("caf\uFFFD ") + kTibetan;
    struct Case {
        const char* file;
        int kindLine;
        qsizetype undecodable;
        QString text;
        Detected detected;
    };
    // utf8-nul.txt counts 0, since the zero byte is kept as U+0000; invalid-utf8.txt falls back to
    // code page 936 and still counts its one bad byte.
    const QList<Case> cases = {
        {"utf8-bad-byte.txt", 60, 1, twice, Detected::Himalaya},
        {"utf8-nul.txt", 60, 0, kTibetan + QChar(0) + kTibetan, Detected::Himalaya},
        // no well-formed UTF-8 character: code page 936, where 0xC3 has no trail byte
        {"invalid-utf8.txt", 63, 1, QStringLiteral("abc \uFFFD( 涓"), Detected::None},
        {"invalid-gbk.txt", 63, 1, QStringLiteral("A\uFFFD B\uF8F5"), Detected::None},
        {"utf8-tibetan.txt", 60, 0, kTibetan, Detected::Himalaya},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, Fixture(c.file));
        ASSERT_TRUE(r.ok);
        // The outcome keeps the kind's line even when the status bar shows the count instead.
        EXPECT_EQ(r.statusLine, c.kindLine);
        EXPECT_EQ(r.undecodableBytes, c.undecodable);
        EXPECT_EQ(s.doc.workText, c.text);
        EXPECT_EQ(DetectedName(r.detected), DetectedName(c.detected));
        if (c.undecodable > 0) {
            EXPECT_EQ(s.status.messageLine(), kUndecodableBytesLine);
            // The shown text is the undecodable line's text with the count appended as a bare
            // number.
            EXPECT_EQ(s.status.shown(), s.status.text(kUndecodableBytesLine) + QString::number(c.undecodable));
        } else {
            EXPECT_EQ(s.status.messageLine(), c.kindLine);
        }
    }
}

// A short text is judged by its well-formed characters: a stray byte in a few
// Tibetan words of UTF-8 keeps them UTF-8 (and is counted), while a few bytes of code
// page 936 that happen to hold well-formed UTF-8 sequences stay code page 936.
TEST(OpenText, ShortTextsWithStrayBytes) {
    struct Case {
        const char* what;
        QByteArray bytes;
        int kindLine;
        qsizetype undecodable;
        Detected detected;
    };
    // The fourth case, two letters each followed by a bad byte, has as many bad bytes as
    // characters. It falls back to code page 936 (63), the same byte string ClassifyTextBytes is
    // expected to call Gbk.
    const QList<Case> cases = {
        {"Tibetan words and a Latin-1 word", "\xE0\xBD\x96\xE0\xBD\x80\xE0\xBE\xB2\xE0\xBC\x8B\xE0\xBD\xA4\xE0\xBD\xB2"
                                             "\xE0\xBD\xA6\xE0\xBC\x8D caf\xE9\n",
         60, 1, Detected::Himalaya},
        {"four Tibetan letters and a bad byte", "\xE0\xBD\x80\xE0\xBD\x81\xE0\xBD\x82\xE0\xBD\x84\xFF", 60, 1,
         Detected::Himalaya},
        {"a stray byte between two words", "\xE0\xBD\x80\xE0\xBD\x81\x80\xE0\xBD\x82\xE0\xBD\x84\xE0\xBC\x8D", 60, 1,
         Detected::Himalaya},
        {"two Tibetan letters, two bad bytes", QByteArray::fromHex("e0bd80ffe0bd81ff"), 63, 1, Detected::None},
        {"code page 936 text with well-formed UTF-8 in it", QByteArray::fromHex("b6f0b0adb6f0b0acb6f0b0b7b0e3b0a3"), 63,
         0, Detected::None},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One file name is reused, and each case overwrites the file.
        const QString path = dir.filePath(QStringLiteral("short.txt"));
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, path);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.statusLine, c.kindLine);
        EXPECT_EQ(r.undecodableBytes, c.undecodable);
        // Only UTF-8 results are checked further; in these cases each stray byte becomes one
        // U+FFFD.
        if (c.kindLine == 60) {
            EXPECT_EQ(s.doc.workText.count(QChar(0xFFFD)), c.undecodable);
            EXPECT_EQ(DetectedName(r.detected), DetectedName(c.detected));
        }
    }
}

// The converter says on stderr how many bytes it could not decode, on the streamed
// text path and on the document path, and converts the text around them; a file with
// a zero byte is converted as the UTF-8 it is.
TEST(OpenText, ConverterReportsUndecodableBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* file : {"utf8-bad-byte.txt", "utf8-nul.txt"}) {
        for (const char* out : {"out.txt", "out.rtf"}) {
            SCOPED_TRACE(std::string(file) + " -> " + out);
            const QString output = dir.filePath(QString::fromLatin1(out));
            QProcess p;
            // VARNEL_CONVERT_EXE comes from the build. The output name's extension picks rtf or
            // utf16 as the format, and each run converts from Himalaya to BZD.
            p.start(QStringLiteral(VARNEL_CONVERT_EXE),
                    {QStringLiteral("--from"), QStringLiteral("Himalaya"), QStringLiteral("--to"), QStringLiteral("BZD"),
                     QStringLiteral("--format"), QString::fromLatin1(out).endsWith(u".rtf") ? QStringLiteral("rtf")
                                                                                              : QStringLiteral("utf16"),
                     Fixture(file), output});
            // Waits up to 60 seconds for the process to exit.
            ASSERT_TRUE(p.waitForFinished(60000));
            EXPECT_EQ(p.exitCode(), 0);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            const bool bad = QByteArray(file) == "utf8-bad-byte.txt";
            // The singular message must appear exactly when the input has its one bad byte, and
            // must not appear for the zero byte file.
            EXPECT_EQ(err.contains(QStringLiteral("1 byte could not be decoded")), bad) << err.toStdString();
            const QByteArray bytes = ReadBytes(output);
            // RTF output is read back through ReadRtf. UTF-16 output skips its first two bytes and
            // reads the rest as host-order code units; an odd last byte is left out by the integer
            // division.
            const QString text = QString(out).endsWith(u".rtf")
                                     ? rtf::ReadRtf(bytes).text.plainText()
                                     : QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                          (bytes.size() - 2) / 2);
            // Both fixtures hold kTibetan twice, so the Chinese and Latin line must survive
            // conversion both times.
            EXPECT_EQ(text.count(QStringLiteral("中文 Latin")), 2) << text.toStdString();
            EXPECT_EQ(text.contains(u'\uFFFD'), bad);
            // No code point of the Tibetan block U+0F00 to U+0FFF may remain: every Tibetan
            // character was converted to the target.
            for (QChar c : text) EXPECT_FALSE(c.unicode() >= 0x0F00 && c.unicode() <= 0x0FFF);
        }
    }
}

// What each kind counts as undecodable, and what it puts in its place.
TEST(OpenText, DecodingCountsUndecodableBytes) {
    struct Case {
        const char* what;
        QByteArray bytes;
        TextKind kind;
        QString text;
        qsizetype undecodable;
    };
    const QString ka = QStringLiteral("\u0F40"), kha = QStringLiteral("\u0F41");
    // The count is in bytes, not replacement characters. A cut "E0 BD" counts 2 but gives one
    // U+FFFD, while an overlong pair or an encoded surrogate gives one U+FFFD per byte. A
    // well-formed EF BF BD is the text's own U+FFFD and is not counted. An odd last UTF-16 byte is
    // counted but dropped, with no U+FFFD.
    const QList<Case> cases = {
        {"UTF-8, one bad byte", "\xE0\xBD\x80\xFF\xE0\xBD\x81", TextKind::Utf8, ka + u'\uFFFD' + kha, 1},
        {"UTF-8, a Latin-1 byte before ASCII", "caf\xE9!", TextKind::Utf8, QStringLiteral("caf\uFFFD!"), 1},
        {"UTF-8, cut at the end", "\xE0\xBD\x80\xE0\xBD", TextKind::Utf8, ka + u'\uFFFD', 2},
        {"UTF-8, cut before ASCII", "\xE0\xBD" "A", TextKind::Utf8, QStringLiteral("\uFFFDA"), 2},
        {"UTF-8, overlong", "\xC0\xAF", TextKind::Utf8, QStringLiteral("\uFFFD\uFFFD"), 2},
        {"UTF-8, a surrogate", "\xED\xA0\x80", TextKind::Utf8, QStringLiteral("\uFFFD\uFFFD\uFFFD"), 3},
        {"UTF-8, four bytes", "\xF0\x9F\x98\x80", TextKind::Utf8, QStringLiteral("\U0001F600"), 0},
        {"UTF-8, a U+FFFD of the text", "\xEF\xBF\xBD\xFF", TextKind::Utf8, QStringLiteral("\uFFFD\uFFFD"), 1},
        {"UTF-8, a zero byte", QByteArray("\xE0\xBD\x80\0A", 5), TextKind::Utf8, ka + QChar(0) + u'A', 0},
        {"UTF-8 with mark", "\xEF\xBB\xBF\xE0\xBD\x80\xBD", TextKind::Utf8Mark, ka + u'\uFFFD', 1},
        {"UTF-16 LE, odd byte", "\x40\x0F\x41", TextKind::Utf16Le, ka, 1},
        {"UTF-16 BE with mark, odd byte", "\xFE\xFF\x0F\x40\x0F", TextKind::Utf16BeMark, ka, 1},
        {"UTF-16 LE with mark", "\xFF\xFE\x40\x0F", TextKind::Utf16LeMark, ka, 0},
        {"code page 936, lead byte before a space", "\xD6\xD0\x81 ", TextKind::Gbk, QStringLiteral("中\uFFFD "), 1},
        {"code page 936, last lead byte", "\xD6\xD0\xD6", TextKind::Gbk, QStringLiteral("中\uFFFD"), 1},
        {"proof file, pair that is no character", "\x80\x80\x86\x41", TextKind::Proof, QStringLiteral("\uFFFD"), 2},
        {"proof file, last lone byte", "A\x80\x86\xB0", TextKind::Proof, QStringLiteral("A\uFFFD"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1, so a case expecting 0 proves the decoder wrote the count and did not just
        // leave it.
        qsizetype undecodable = -1;
        EXPECT_EQ(DecodeTextBytes(c.bytes, c.kind, &undecodable), c.text);
        EXPECT_EQ(undecodable, c.undecodable);
    }
    // The wording follows the count: "byte ... reads" for one, "bytes ... read" for more.
    EXPECT_EQ(UndecodableBytesMessage(1), QStringLiteral("1 byte could not be decoded and reads as U+FFFD"));
    EXPECT_EQ(UndecodableBytesMessage(3), QStringLiteral("3 bytes could not be decoded and read as U+FFFD"));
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
    // The name holds spaces, "$(", ")" and ";"; with the same bytes as garbage.doc it must fail
    // with the same 55.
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
        // Every piece of state a successful open would change is set first, so each one can be
        // checked as untouched after the failure.
        Session s;
        s.editor().setText(QStringLiteral("my document"));
        s.doc.workText = QStringLiteral("my work text");
        s.choices.setSource(Encoding::TY);
        s.choices.setTarget(Encoding::Himalaya);
        s.doc.setFontBox(QStringLiteral("CHINATIBET"));
        const OpenOutcome r = OpenDocumentFile(s, c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(r.statusLine, c.line);
        EXPECT_EQ(s.status.messageLine(), c.line);
        // Only the start is compared, because the shown text may carry more after the line's own
        // text.
        EXPECT_TRUE(s.status.shown().startsWith(s.status.text(c.line)));
        EXPECT_EQ(s.editor().text(), QStringLiteral("my document"));
        EXPECT_EQ(s.doc.workText, QStringLiteral("my work text"));
        EXPECT_EQ(s.choices.source(), Encoding::TY);
        EXPECT_EQ(s.choices.target(), Encoding::Himalaya);
        EXPECT_EQ(s.doc.fontBox(), QStringLiteral("CHINATIBET"));
    }
}

TEST(OpenText, KindsOfBytes) {
    // UTF-8 of kTibetan, reused below to surround single bad or zero bytes.
    const QByteArray Tibetan8 = kTibetan.toUtf8();
    const QByteArray Gbk = QByteArray::fromHex("d6d0cec4a3acbabad7d6a1a3");  // 中文，汉字。
    // བོད་ཡིག་ཀ་ཁ་ག། without space or break: no zero byte at all
    const QByteArray Tibetan16Le = QByteArray::fromHex("560f7c0f510f0b0f610f720f420f0b0f400f0b0f410f0b0f420f0d0f");
    // 一二三四五六七八九十一一, CR LF: U+4E00 puts zero bytes at the low parity too
    const QByteArray Chinese16Be = QByteArray::fromHex("4e004e8c4e0956db4e94516d4e03516b4e5d53414e004e00000d000a");
    // Swaps each byte pair, turning UTF-16 LE into BE and back; an odd last byte stays in place.
    auto Swapped = [](QByteArray b) {
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
        return b;
    };
    struct Bytes {
        const char* what;
        QByteArray bytes;
        TextKind kind;
    };
    // A byte order mark wins over a proof pair. A pair counts only where it is not inside a
    // two-byte character, and the pair is found when it starts at offset 500 but not at 501. E5 80
    // 86 read as whole UTF-8 characters stays UTF-8.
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
        // Evidence over the whole file: one bad byte or one zero byte decides nothing.
        {"UTF-8 with a zero byte", Tibetan8 + QByteArray(1, '\0') + Tibetan8, TextKind::Utf8},
        {"UTF-8 with a bad byte", Tibetan8 + "\xFF" + Tibetan8, TextKind::Utf8},
        {"UTF-8 with a zero byte and a bad byte", Tibetan8 + QByteArray(1, '\0') + "\xE9" + Tibetan8,
         TextKind::Utf8},
        {"UTF-8 with a proof pair and a bad byte", Tibetan8 + "\xE5\x80\x86\xFF" + Tibetan8, TextKind::Utf8},
        {"UTF-8 with as many bad bytes as characters", QByteArray::fromHex("e0bd80ffe0bd81ff"), TextKind::Gbk},
        {"short Tibetan UTF-8 with a stray byte", QByteArray::fromHex("e0bd80e0bd81e0bd82e0bd84ff"), TextKind::Utf8},
        {"short Tibetan UTF-8 with too many stray bytes", QByteArray::fromHex("e0bd80e0bd81e0bd82ffff"), TextKind::Gbk},
        {"code page 936 reading as four UTF-8 characters", QByteArray::fromHex("b6f0b0adb6f0b0acb6f0b0b7b0e3b0a3"),
         TextKind::Gbk},
        {"ASCII with a zero byte", QByteArray(300, 'x') + QByteArray(1, '\0') + QByteArray(300, 'y'), TextKind::Gbk},
        {"GBK with zero bytes", Gbk.repeated(20) + QByteArray(1, '\0') + Gbk + QByteArray(1, '\0'), TextKind::Gbk},
        {"GBK legacy markers with a zero byte", QByteArray::fromHex("b0b3a6e6b0b3a3a3b6eb00b0b3"), TextKind::Gbk},
        {"Tibetan LE without zero bytes", Tibetan16Le, TextKind::Utf16Le},
        {"Tibetan BE without zero bytes", Swapped(Tibetan16Le), TextKind::Utf16Be},
        {"Chinese BE, one line break", Chinese16Be, TextKind::Utf16Be},
        {"Chinese LE, one line break", Swapped(Chinese16Be), TextKind::Utf16Le},
    };
    for (const Bytes& c : cases) {
        SCOPED_TRACE(c.what);
        // Compared as ints so gtest can print the values.
        EXPECT_EQ(int(ClassifyTextBytes(c.bytes)), int(c.kind));
    }
}

TEST(OpenText, ProofFileDecoding) {
    // The 80 86 pair produces no character itself, so 41 80 86 B0 A1 decodes to two characters.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("418086b0a1")), QStringLiteral("A啊"));
    // 80 80 86: the first 0x80 stays and takes the byte after the pair with it.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("80808641")), QStringLiteral("\uFFFD"));
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("808086b0a1")), QStringLiteral("\uFFFD\uFFFD"));
    // A file that is only the pair decodes to an empty string.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("8086")), QString());
    // A lone lead byte at the end reads as U+FFFD.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("41b0")), QStringLiteral("A\uFFFD"));
    // A two-byte character in a proof file is read the same way as in plain text.
    EXPECT_EQ(DecodeProofFile(QByteArray::fromHex("8140")), QStringLiteral("丂"));
}

TEST(OpenText, Utf16IgnoresATrailingOddByte) {
    // After a mark, A and a trailing odd byte decode to just "A", in either byte order.
    EXPECT_EQ(DecodeTextBytes(QByteArray::fromHex("fffe410042"), TextKind::Utf16LeMark), QStringLiteral("A"));
    EXPECT_EQ(DecodeTextBytes(QByteArray::fromHex("feff004100"), TextKind::Utf16BeMark), QStringLiteral("A"));
}

// Random bytes of every length around the kind tests' windows, as text and as proof
// files: every one decodes, and opening them never fails for a non-empty file.
TEST(OpenText, RandomBytesAlwaysDecode) {
    QTemporaryDir dir;
    // A fixed seed for a linear congruential generator, so every run sees the same bytes; each
    // step returns the state's top eight bits.
    quint32 seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return uchar(seed >> 24);
    };
    const uchar interesting[] = {0x00, 0x0F, 0x80, 0x86, 0xFF, 0xFE, 0xEF, 0xBB, 0xBF, 0xE5, 0x41, 0x0D, 0x0A};
    for (int round = 0; round < 300; ++round) {
        // Rounds 0 to 39 use every length from 0 to 39, and later rounds use a random multiple of
        // 5 up to 1275.
        const int len = round < 40 ? round : int(next()) * 5;
        QByteArray b;
        for (int i = 0; i < len; ++i)
            b.append(char(next() < 128 ? interesting[next() % sizeof interesting] : next()));
        SCOPED_TRACE(b.toHex().left(80).toStdString());
        if (b.isEmpty()) continue;
        const TextKind k = ClassifyTextBytes(b);
        const QString text = DecodeTextBytes(b, k);
        // Decoding never yields more code units than input bytes.
        EXPECT_LE(text.size(), b.size());
        // The result is not checked; the proof decoder only has to finish on any input.
        DecodeProofFile(b);
        // Every tenth round also opens the bytes from a file. Round 0 is empty and already
        // skipped, so 29 files are opened.
        if (round % 10 == 0) {
            const QString path = dir.filePath(QStringLiteral("r%1.txt").arg(round));
            ASSERT_TRUE(WriteBytes(path, b));
            Session s;
            EXPECT_TRUE(OpenDocumentFile(s, path).ok);
        }
    }
}

// An open asked to stop while the file is read places nothing: the document, WorkText
// and the choices stay, and the status line says it was cancelled.
TEST(OpenText, CancelledOpenKeepsTheDocument) {
    // A progress sink that answers "cancel" to every query.
    struct StopAtOnce : ProgressSink {
        bool cancelled() const override { return true; }
    };
    Session s;
    // runWork is replaced so the work runs at once on the test thread with the cancelling sink.
    s.runWork = [](const std::function<void(ProgressSink&)>& work) {
        StopAtOnce sink;
        work(sink);
    };
    s.editor().setText(QStringLiteral("my document"));
    s.doc.workText = QStringLiteral("my work text");
    s.choices.setSource(Encoding::TY);
    const OpenOutcome r = OpenDocumentFile(s, Fixture("gbk-bzd.txt"));
    EXPECT_FALSE(r.ok);
    // The open reports the cancelled line, not a kind line or an error line.
    EXPECT_EQ(r.statusLine, line::kCancelled);
    EXPECT_EQ(s.status.messageLine(), line::kCancelled);
    EXPECT_EQ(s.editor().text(), QStringLiteral("my document"));
    EXPECT_EQ(s.doc.workText, QStringLiteral("my work text"));
    EXPECT_EQ(s.choices.source(), Encoding::TY);
}
