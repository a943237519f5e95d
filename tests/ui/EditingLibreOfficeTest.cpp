// The clipboard's RTF speaks with LibreOffice both ways: what the program copies,
// LibreOffice reads with its text, fonts and sizes, and what LibreOffice writes, the
// program pastes with its text, fonts and sizes. LibreOffice runs headless on files
// made from and for the clipboard.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "EditingTest.h"
#include "documents/LibreOffice.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

// The font name is compared as an exact string with what the RTF reader and the pasted box report,
// so the Tibetan run must come back under this same name in both directions.
const QString kHimalaya = QStringLiteral("Microsoft Himalaya");
// Its size() in UTF-16 units sets where every later run starts, so each position checked in both
// tests is computed from it rather than written as a number.
const QString kTibetan = QStringLiteral("ཀུན་མཁྱེན།");

// One spot check: a character index into the styled text, and the font name and point size
// expected at that index.
struct Expect {
    int pos;
    QString font;
    double size;
};

// Checks only the listed positions, reading formatAt twice per entry; SCOPED_TRACE adds the
// position to any failure, so a mismatch names the character that failed.
void CheckFormats(const StyledText& t, const QList<Expect>& expected) {
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.pos);
        EXPECT_EQ(t.formatAt(e.pos).font, e.font);
        EXPECT_EQ(t.formatAt(e.pos).size, e.size);
    }
}

// True only if the file opens and the write reports every byte; a short write counts as failure,
// which the callers turn into an assertion.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives an empty array when the file cannot be opened, so a missing output shows up as empty bytes
// or a failed parse rather than as an exception.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Copies a three-run document, has LibreOffice rewrite the copied RTF in its own RTF, parses that
// with rtf::ReadRtf and checks that the text and each run's font and size come back.
TEST(EditingLibreOffice, CopiedRtfOpensInLibreOfficeWithTextFontsAndSizes) {
    // Without soffice the test is skipped, not failed.
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed (package libreoffice-writer-nogui)";
    EditingWindow w;
    StyledText doc(kTibetan, Fmt(kHimalaya, 24));
    // The second run is three CJK characters in BZDBT at 12 pt; the break appended next carries
    // the same format, so both belong to one 12 pt run.
    doc.append(QStringLiteral("丂丄︽"), Fmt(QStringLiteral("BZDBT"), 12));
    doc.append(QStringLiteral("\r\n"), Fmt(QStringLiteral("BZDBT"), 12));
    doc.append(QStringLiteral("Latin text"), Fmt(QStringLiteral("Arial"), 10));
    w.setDocument(doc);
    SelectWholeText(w.host);
    CopySelection(w.host);
    // Reads only the text/rtf flavour; an empty result means the copy wrote no RTF at all.
    const QByteArray rtfBytes = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf"));
    ASSERT_FALSE(rtfBytes.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("copy.rtf"));
    ASSERT_TRUE(WriteFile(in, rtfBytes));
    // The input is an .rtf and the output is RTF too, so the result goes into a separate out
    // folder rather than next to copy.rtf.
    QDir(dir.path()).mkdir(QStringLiteral("out"));
    // LibreOffice reads the copy and writes the document again in its own RTF.
    const OfficeResult r = ConvertWithLibreOffice(in, QStringLiteral("rtf"), dir.filePath(QStringLiteral("out")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const rtf::ReadResult back = rtf::ReadRtf(ReadFile(r.outputPath));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    // LibreOffice's RTF may end with extra paragraph breaks; every trailing CRLF is dropped before
    // comparing with the original plain text.
    QString text = back.text.plainText();
    while (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    EXPECT_EQ(text, doc.plainText());
    // With n units of Tibetan, three CJK characters and the two-unit CRLF, Latin starts at n + 5;
    // latin + 9 is the last of its ten characters.
    const int latin = kTibetan.size() + 5;
    CheckFormats(back.text, {{0, kHimalaya, 24},
                             {int(kTibetan.size()) - 1, kHimalaya, 24},
                             {int(kTibetan.size()), QStringLiteral("BZDBT"), 12},
                             {int(kTibetan.size()) + 2, QStringLiteral("BZDBT"), 12},
                             {latin, QStringLiteral("Arial"), 10},
                             {latin + 9, QStringLiteral("Arial"), 10}});
}

// Builds a flat ODF text document by hand, lets LibreOffice turn it into RTF, offers that RTF on
// the clipboard beside plain text, pastes, and checks the text, each run's format, the status and
// the detected source encoding.
TEST(EditingLibreOffice, LibreOfficeRtfPastesWithTextFontsAndSizes) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed (package libreoffice-writer-nogui)";
    // A LibreOffice document with a font and size in every script slot of each run.
    auto span = [](const char* style, const QString& font, int pt) {
        const QString size = QString::number(pt) + QStringLiteral("pt");
        return QStringLiteral("<style:style style:name=\"%1\" style:family=\"text\"><style:text-properties "
                              "style:font-name=\"%2\" style:font-name-asian=\"%2\" style:font-name-complex=\"%2\" "
                              "fo:font-size=\"%3\" style:font-size-asian=\"%3\" style:font-size-complex=\"%3\"/>"
                              "</style:style>")
            .arg(QLatin1String(style), font, size);
    };
    // The declaration's name is the family itself, so style:font-name in each span refers to it
    // directly; the family is single-quoted inside the attribute.
    auto face = [](const QString& font) {
        return QStringLiteral("<style:font-face style:name=\"%1\" svg:font-family=\"'%1'\"/>").arg(font);
    };
    // One paragraph holds the Tibetan (T1) and CJK (T2) spans and a second holds the Latin (T3)
    // span; the final arg fills %1 in the body with kTibetan.
    const QString fodt =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
            "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
            "<office:font-face-decls>") +
        face(kHimalaya) + face(QStringLiteral("BZDBT")) + face(QStringLiteral("Arial")) +
        QStringLiteral("</office:font-face-decls><office:automatic-styles>") + span("T1", kHimalaya, 24) +
        span("T2", QStringLiteral("BZDBT"), 12) + span("T3", QStringLiteral("Arial"), 10) +
        QStringLiteral("</office:automatic-styles><office:body><office:text>"
                       "<text:p><text:span text:style-name=\"T1\">%1</text:span>"
                       "<text:span text:style-name=\"T2\">丂丄︽</text:span></text:p>"
                       "<text:p><text:span text:style-name=\"T3\">Latin text</text:span></text:p>"
                       "</office:text></office:body></office:document>\n")
            .arg(kTibetan);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("office.fodt"));
    ASSERT_TRUE(WriteFile(in, fodt.toUtf8()));
    // The input is .fodt, so the .rtf output can go into the same folder without taking the
    // input's place.
    const OfficeResult r = ConvertWithLibreOffice(in, QStringLiteral("rtf"), dir.path());
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray rtfBytes = ReadFile(r.outputPath);
    ASSERT_FALSE(rtfBytes.isEmpty());

    // On the clipboard as LibreOffice offers a copy: RTF beside the plain text.
    const QString plain = kTibetan + QStringLiteral("丂丄︽\nLatin text");
    EditingWindow w;
    SetClipboard(plain, rtfBytes);
    PasteClipboard(w.host);
    QString text = w.box().text();
    while (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
    EXPECT_EQ(text, kTibetan + QStringLiteral("丂丄︽\r\nLatin text"));
    // Latin starts at n + 5, after three CJK characters and CRLF, and ends at n + 14.
    const int n = kTibetan.size();
    CheckFormats(w.box().content(), {{0, kHimalaya, 24},
                                     {n - 1, kHimalaya, 24},
                                     {n, QStringLiteral("BZDBT"), 12},
                                     {n + 2, QStringLiteral("BZDBT"), 12},
                                     {n + 5, QStringLiteral("Arial"), 10},
                                     {n + 14, QStringLiteral("Arial"), 10}});
    EXPECT_EQ(w.session->status.messageLine(), 66);
    // Detection ran on the pasted plain text: Unicode Tibetan wins.
    EXPECT_EQ(w.session->choices.source(), Encoding::Himalaya);
}
