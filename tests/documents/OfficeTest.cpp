/*
 * Tests of opening and saving Word and OpenDocument files, and of one zip failure. Each open case
 * reads a fixture into a fresh Session and checks the status line, the plain text, the detected
 * encoding and the font and size at chosen positions. The save test writes a styled document in
 * three formats beside a user's own RTF file, then reopens each result and compares text and
 * formats. The zip test runs without soffice; REQUIRE_OFFICE skips the other two when LibreOffice
 * is missing.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/LibreOffice.h"
#include "documents/OpenFile.h"
#include "documents/SaveFile.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::testing;

// Each LibreOffice call takes seconds: these tests are few and skip without soffice.
#define REQUIRE_OFFICE() \
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed"

namespace {
// Renders every run as [text|font|size], so a failed expectation shows where runs split and which
// format each run has, not just the plain text.
QString Describe(const StyledText& t) {
    QString s;
    for (const StyledRun& r : t.runs())
        s += QStringLiteral("[%1|%2|%3]").arg(r.text, r.format.font, SizeText(r.format.size));
    return s;
}
}  // namespace

TEST(Office, WordAndOpenDocumentFilesOpenWithTheirFonts) {
    REQUIRE_OFFICE();
    struct Case {
        const char* file;
        QString text;
        Detected detected;
        QList<QPair<int, QPair<QString, double>>> fonts;  // position -> font, size
    };
    // Positions count UTF-16 code units of the editor text. In mixed.docx the eight units of
    // བོད་ཡིག་ take 0 to 7, so 8 is 中 in SongTi and 11 (after 中, 文 and a space) is the L of Latin
    // in Tahoma. In legacy.doc, 3 is 中 and 6 is L.
    const QList<Case> cases = {
        {"mixed.docx", QStringLiteral("བོད་ཡིག་中文 Latin"), Detected::Himalaya,
         {{0, {kHimalayaFont, 24}}, {8, {kSongTi, 12}}, {11, {kTahoma, 12}}}},
        {"legacy.doc", QStringLiteral("俺︽俺中文 Latin"), Detected::BZD,
         {{0, {QStringLiteral("BZDBT"), 12}}, {3, {kSongTi, 12}}, {6, {kTahoma, 12}}}},
        {"dedris.docx", QStringLiteral("k- Latin"), Detected::Sambhota,
         {{0, {QStringLiteral("Dedris-a"), 24}}, {3, {kTahoma, 12}}}},
        {"mixed.odt", QStringLiteral("བོད་ཡིག་中文 Latin"), Detected::Himalaya, {{0, {kHimalayaFont, 24}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh Session per case, so no case sees state left by the one before.
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, Fixture(c.file));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        // The status line names the kind: DOC, DOCX or ODT.
        const int kindLine = QByteArray(c.file).endsWith(".docx") ? 106 : QByteArray(c.file).endsWith(".odt") ? 107 : 56;
        // The outcome and the session's status bar must agree on the line.
        EXPECT_EQ(r.statusLine, kindLine);
        EXPECT_EQ(s.status.messageLine(), kindLine);
        const StyledText t = s.editor().content();
        // Trimmed, so whitespace around the text, such as trailing line breaks, does not count
        // against the match.
        EXPECT_EQ(t.plainText().trimmed(), c.text) << Describe(t).toStdString();
        // Names are compared rather than enum values, so a mismatch prints readable text.
        EXPECT_EQ(DetectedName(r.detected), DetectedName(c.detected));
        for (const auto& f : c.fonts) {
            SCOPED_TRACE(f.first);
            // formatAt takes a code unit position; the expected font is checked first, with the
            // run dump attached for diagnosis.
            EXPECT_EQ(t.formatAt(f.first).font, f.second.first) << Describe(t).toStdString();
            EXPECT_EQ(t.formatAt(f.first).size, f.second.second);
        }
    }
}

// Saving as DOC, DOCX or ODT writes only the target (the intermediate RTF stays in a
// private folder, so a user's "name.rtf" beside it survives) and reopens to the same
// text, fonts and sizes.
TEST(Office, OfficeFormatsSaveOnlyTheTargetAndReopen) {
    REQUIRE_OFFICE();
    QTemporaryDir dir;
    // The user's file is named report.rtf, the very name a temporary RTF copy of report would
    // take; its bytes are checked after every save.
    const QString original = dir.filePath(QStringLiteral("report.rtf"));
    ASSERT_TRUE(WriteBytes(original, QByteArray("{\\rtf1 the user's own file}")));
    StyledText doc;
    doc.append(QStringLiteral("བོད་ཡིག"), CharFormat{kHimalayaFont, 24});
    doc.append(QStringLiteral("俺︽"), CharFormat{QStringLiteral("BZDBT"), 12});
    doc.append(QStringLiteral(" Latin"), CharFormat{kTahoma, 10});
    // Starts at 1 for report.rtf. Each save must add exactly one file, so after the three entries
    // the folder holds 4.
    int files = 1;
    for (int entry : {2, 5, 6}) {
        SCOPED_TRACE(entry);
        Session s;
        s.editor().setContent(doc);
        // Every entry saves from the same original name; the format comes from SaveEntryFormat,
        // and the target name comes from SaveTargetPath.
        const SaveOutcome r = SaveDocumentFile(s, original, SaveEntryFormat(entry));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.path, SaveTargetPath(original, SaveEntryFormat(entry)));
        EXPECT_EQ(r.rememberPath, r.path);
        EXPECT_EQ(s.status.messageLine(), 35);
        // The user's RTF must be byte for byte as it was written at the start.
        EXPECT_EQ(ReadBytes(original), QByteArray("{\\rtf1 the user's own file}"));
        // One more file per pass: the target only, with no leftover intermediate beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), ++files);
        // The saved file is reopened in a separate Session, so nothing carries over from the
        // session that saved it.
        Session back;
        const OpenOutcome o = OpenDocumentFile(back, r.path);
        ASSERT_TRUE(o.ok) << o.error.toStdString();
        const StyledText t = back.editor().content();
        EXPECT_EQ(t.plainText().trimmed(), doc.plainText()) << Describe(t).toStdString();
        // བོད་ཡིག is seven code units, so 0 checks the Himalaya run (24), 7 checks 俺 in BZDBT (12)
        // and 9 checks the space that starts " Latin" in Tahoma (10).
        for (int pos : {0, 7, 9}) {
            SCOPED_TRACE(pos);
            EXPECT_EQ(t.formatAt(pos).font, doc.formatAt(pos).font) << Describe(t).toStdString();
            EXPECT_EQ(t.formatAt(pos).size, doc.formatAt(pos).size);
        }
    }
}

// Read without LibreOffice: the message says what kind of file could not be opened
// and why.
TEST(Office, ZipThatIsNoDocumentFailsWithAMessage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.docx"));
    // A zip local file header in front of the garbage fixture makes the bytes start like a zip,
    // though what follows is no document.
    ASSERT_TRUE(WriteBytes(path, QByteArray("PK\x03\x04", 4) + ReadBytes(Fixture("garbage.docx"))));
    Session s;
    // The editor holds text beforehand, so the test can show that a failed open leaves it alone.
    s.editor().setText(QStringLiteral("kept"));
    const OpenOutcome r = OpenDocumentFile(s, path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.statusLine, 55);
    // The error must name the kind of file that could not be read.
    EXPECT_TRUE(r.error.contains(QStringLiteral("zip"))) << r.error.toStdString();
    EXPECT_EQ(s.editor().text(), QStringLiteral("kept"));
}
