// Our RTF as a real word processor sees it: LibreOffice reads the writer's output with
// the same text, and what it writes back after a trip through ODT reads with the same
// text, fonts, sizes and colours. Skipped when LibreOffice is not installed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "documents/LibreOffice.h"
#include "engine/Convert.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

// Builds one run's format from a UTF-8 font name, a point size and a colour. Calls that give only
// two arguments leave the colour at kAutoColor, so those runs carry no explicit colour.
CharFormat Fmt(const char* font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = QString::fromUtf8(font);
    f.size = size;
    f.color = color;
    return f;
}

// Tibetan, Chinese, Latin, Dedris and legacy-font runs in several sizes and colours.
StyledText MixedDocument() {
    // Three runs end in "\r\n", so the document spans several paragraphs. The Dedris run holds
    // '{', '}' and '\\', which are RTF's own control characters, next to a plain ';', so the
    // writer's escaping is checked through a real reader.
    StyledText t;
    t.append(QStringLiteral("བོད་ཡིག་ ཀློག་"), Fmt("Microsoft Himalaya", 24, kNavy));
    t.append(QStringLiteral("中文 字"), Fmt("宋体", 12, 0xFF0000));
    CharFormat styled = Fmt("Tahoma", 9.5);
    styled.bold = styled.italic = true;
    t.append(QStringLiteral("Latin text\r\n"), styled);
    t.append(QStringLiteral("AB;C{d}\\e"), Fmt("Dedris-a", 20, 0x800080));
    t.append(QStringLiteral("仓沧藏︶"), Fmt("BZDBT", 14, 0x0000FF));
    t.append(QStringLiteral("簿部＃\r\n"), Fmt("方正藏文新白体", 16));
    t.append(QStringLiteral("༄༅། །རྒྱ་གར་སྐད་དུ། "), Fmt("Tibetan Machine Uni", 16, 0x008000));
    t.append(QStringLiteral("第二行\tend\r\n"), Fmt("宋体", 10.5));
    return t;
}

// Writes the bytes to a file in the given folder and returns its path. A failed open only records
// a failed expectation, so the test goes on and a later step fails with that path.
QString WriteFile(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// Reads the whole file. If the open fails, the path is recorded in the failure message and empty
// bytes come back, so the comparisons that follow fail.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

class RtfLibreOffice : public ::testing::Test {
protected:
    // The skip in SetUp ends each test before its body when LibreOfficeAvailable is false. A
    // machine without LibreOffice therefore reports skips, not failures.
    void SetUp() override {
        if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
        ASSERT_TRUE(dir_.isValid());
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(RtfLibreOffice, PlainTextExportEqualsOurText) {
    const StyledText doc = MixedDocument();
    const QString rtfPath = WriteFile(dir_.path(), QStringLiteral("ours.rtf"), rtf::WriteRtf(doc));
    // The filter string asks LibreOffice to export the RTF as UTF-8 text, so it can be compared
    // with doc.plainText().
    const OfficeResult txt = ConvertWithLibreOffice(rtfPath, QStringLiteral("txt:Text (encoded):UTF8"), dir_.path());
    ASSERT_TRUE(txt.ok) << txt.error.toStdString();
    QString text = QString::fromUtf8(ReadFile(txt.outputPath));
    // A text export may begin with a byte-order mark. Dropping a leading U+FEFF keeps it out of
    // the comparison.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QString ours = doc.plainText();
    // Both sides are turned into LF-only text, and their trailing newlines are cut. Only the
    // characters between count, not the line-ending style or a final paragraph break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ours.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    while (text.endsWith(u'\n')) text.chop(1);
    while (ours.endsWith(u'\n')) ours.chop(1);
    // Comparing std::string values makes a failure print readable UTF-8 on both sides.
    EXPECT_EQ(text.toStdString(), ours.toStdString());
}

TEST_F(RtfLibreOffice, TripThroughOdtKeepsFontsSizesAndColours) {
    const StyledText doc = MixedDocument();
    const QString rtfPath = WriteFile(dir_.path(), QStringLiteral("ours.rtf"), rtf::WriteRtf(doc));
    const QString odtDir = QDir(dir_.path()).filePath(QStringLiteral("odt"));
    const QString backDir = QDir(dir_.path()).filePath(QStringLiteral("back"));
    QDir().mkpath(odtDir);
    QDir().mkpath(backDir);
    // Each conversion writes into its own folder. That way the RTF coming back cannot land on, or
    // be mistaken for, the ours.rtf written first.
    const OfficeResult odt = ConvertWithLibreOffice(rtfPath, QStringLiteral("odt"), odtDir);
    ASSERT_TRUE(odt.ok) << odt.error.toStdString();
    const OfficeResult back = ConvertWithLibreOffice(odt.outputPath, QStringLiteral("rtf"), backDir);
    ASSERT_TRUE(back.ok) << back.error.toStdString();

    const rtf::ReadResult r = rtf::ReadRtf(ReadFile(back.outputPath));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // This is an assert rather than an expect because the loop below reads formats by position in
    // both documents. Those positions line up only when the plain texts are equal.
    ASSERT_EQ(r.text.plainText().toStdString(), doc.plainText().toStdString());
    // Paragraph marks take LibreOffice's paragraph format; every other character keeps
    // its font, size, colour and styles.
    const QString plain = doc.plainText();
    for (int i = 0; i < plain.size(); ++i) {
        if (plain[i] == u'\r' || plain[i] == u'\n') continue;
        const CharFormat want = doc.formatAt(i);
        const CharFormat got = r.text.formatAt(i);
        EXPECT_EQ(got.font.toStdString(), want.font.toStdString()) << "at " << i;
        // Sizes are compared as exact doubles, so 9.5 and 10.5 must survive both conversions
        // without rounding.
        EXPECT_EQ(got.size, want.size) << "at " << i;
        EXPECT_EQ(got.color, want.color) << "at " << i;
        EXPECT_EQ(got.bold, want.bold) << "at " << i;
        EXPECT_EQ(got.italic, want.italic) << "at " << i;
    }
}

TEST_F(RtfLibreOffice, TimeoutAndMissingInputAreReported) {
    // An input that does not exist must give ok false with a non-empty message, not an empty
    // success.
    const OfficeResult missing =
        ConvertWithLibreOffice(QDir(dir_.path()).filePath(QStringLiteral("absent.rtf")), QStringLiteral("odt"), dir_.path());
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
    // A stale file of the output's name never passes for a result.
    const QString rtfPath = WriteFile(dir_.path(), QStringLiteral("stale.rtf"), QByteArray("{\\rtf1 x}"));
    WriteFile(dir_.path(), QStringLiteral("stale.odt"), QByteArray("old"));
    // The final argument of 1 is the one the test name ties to the timeout. The call must fail,
    // and the stale.odt already present must be gone afterwards rather than reported as output.
    const OfficeResult late = ConvertWithLibreOffice(rtfPath, QStringLiteral("odt"), dir_.path(), 1);
    EXPECT_FALSE(late.ok);
    EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath(QStringLiteral("stale.odt"))));
}

// A Word-shaped document converted Himalaya -> BZD keeping its layout: LibreOffice reads
// the result, and what it writes back holds the header, footer, footnote, table and
// picture, each part's text converted.
TEST_F(RtfLibreOffice, ReadsAConvertedDocumentWithItsLayout) {
    QFile fixture(QStringLiteral(VARNEL_TEST_DATA "/rtf/word-layout.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // Reading with layout yields a layout next to the text. The assert on read.layout guards the
    // dereference when the converted text is written back with that same layout.
    const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(fixture.readAll());
    ASSERT_TRUE(read.layout);
    ConvertOptions o;
    o.source = Encoding::Himalaya;
    o.target = Encoding::BZD;
    const QString rtfPath = WriteFile(dir_.path(), QStringLiteral("bzd.rtf"),
                                      rtf::WriteRtf(Convert(read.text, o).text, *read.layout));
    const QString odtDir = QDir(dir_.path()).filePath(QStringLiteral("odt"));
    const QString backDir = QDir(dir_.path()).filePath(QStringLiteral("back"));
    QDir().mkpath(odtDir);
    QDir().mkpath(backDir);
    const OfficeResult odt = ConvertWithLibreOffice(rtfPath, QStringLiteral("odt"), odtDir);
    ASSERT_TRUE(odt.ok) << odt.error.toStdString();
    const OfficeResult back = ConvertWithLibreOffice(odt.outputPath, QStringLiteral("rtf"), backDir);
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // The RTF that LibreOffice writes back must still hold control words for table rows and cells,
    // a picture, a footnote, a header, a footer, centring and a 1440-twip left indent. This shows
    // each layout part survived RTF to ODT to RTF.
    const QByteArray office = ReadFile(back.outputPath);
    for (const char* s : {"\\trowd", "\\cell", "\\pict", "\\footnote", "\\header", "\\footer", "\\qc", "\\li1440"})
        EXPECT_TRUE(office.contains(s)) << s;
    const QString text = rtf::ReadRtfKeepingLayout(office).text.plainText();
    // Each Tibetan snippet is converted on its own with the same options. Its BZD form must then
    // appear somewhere in the text read back. The check is containment only, so the order of the
    // parts is not tested.
    const char16_t* parts[] = {u"བོད་ཡིག་", u"ཤོག་གྲངས་", u"བཀྲ་ཤིས་བདེ་ལེགས།", u"མཆན་འགྲེལ་", u"ཀ་ཁ་ག་", u"ལོ་", u"ཉིན་", u"སྒྲོམ་ནང་གི་ཡི་གེ་"};
    for (const char16_t* part : parts) {
        const QString bzd = Convert(StyledText(QString::fromUtf16(part), CharFormat{}), o).text.plainText();
        EXPECT_TRUE(text.contains(bzd)) << QString::fromUtf16(part).toStdString();
    }
}
