/*
 * Tests saving the editor's document. SaveEntryFormat turns a save-dialog filter entry into an
 * output format, and SaveTargetPath gives the file name that format needs. SaveDocumentFile writes
 * the editor's current content and reports the outcome, the path and a status line through the
 * Session. OpenDocumentFile reads saved files back, proving that text, fonts and sizes make the
 * round trip. A failed save must leave no file behind, and DialogState keeps one filter entry
 * shared by the open and save dialogs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/DialogState.h"
#include "documents/OpenFile.h"
#include "documents/SaveFile.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::testing;

TEST(Save, TargetNameFollowsTheFilterEntry) {
    struct Case {
        const char* chosen;
        int entry;
        const char* target;
    };
    // Only the last path component's final suffix is replaced, so "report.tar.gz" loses just
    // ".gz". Entries 4 and 9 add nothing and keep whatever name was chosen.
    const Case cases[] = {
        {"/d/report", 1, "/d/report.rtf"},
        {"/d/report.txt", 1, "/d/report.rtf"},
        {"/d/a.b/report", 1, "/d/a.b/report.rtf"},  // a dot in the folder does not count
        {"/d/report.tar.gz", 1, "/d/report.tar.rtf"},
        {"/d/x", 2, "/d/x.doc"},
        {"/d/x.rtf", 2, "/d/x.doc"},
        {"/d/x.rtf", 3, "/d/x.txt"},
        {"/d/name", 4, "/d/name"},                  // no extension added
        {"/d/name.rtf", 4, "/d/name.rtf"},
        {"/d/n", 5, "/d/n.docx"},
        {"/d/n.doc", 6, "/d/n.odt"},
        {"/d/n", 9, "/d/n"},                        // any other entry: code page 936
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " entry " + std::to_string(c.entry));
        EXPECT_EQ(SaveTargetPath(QString::fromUtf8(c.chosen), SaveEntryFormat(c.entry)), QString::fromUtf8(c.target));
    }
    // Entries are checked against formats directly. Entry 3 is UTF-16, and entry 7, which lies
    // past the six save filters, falls to Gbk.
    EXPECT_EQ(int(SaveEntryFormat(3)), int(OutputFormat::Utf16));
    EXPECT_EQ(int(SaveEntryFormat(7)), int(OutputFormat::Gbk));
}

TEST(Save, UnicodeWritesTheEditorsCurrentText) {
    QTemporaryDir dir;
    Session s;
    s.editor().setText(QStringLiteral("ཀ་ཁ\r\nabc"));
    // workText holds different text on purpose. The save must take the editor's text, not this
    // field.
    s.doc.workText = QStringLiteral("stale text from before a conversion");
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    // A longer file of that name is replaced entirely.
    ASSERT_TRUE(WriteBytes(target, QByteArray(500, 'z')));
    // The chosen name "out" has no suffix. With entry 3 it becomes out.txt, the file pre-filled
    // with 500 bytes.
    const SaveOutcome r = SaveDocumentFile(s, dir.filePath(QStringLiteral("out")), SaveEntryFormat(3));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.path, target);
    // The expected bytes are the FF FE mark followed by the string's code units as utf16() stores
    // them. The exact equality also proves none of the 500 'z' bytes remain.
    QByteArray expected("\xFF\xFE", 2);
    const QString text = QStringLiteral("ཀ་ཁ\r\nabc");
    expected.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(ReadBytes(target), expected);
    // The status line is reported twice, in the outcome and in the session's status, and both must
    // agree.
    EXPECT_EQ(r.statusLine, 35);
    EXPECT_EQ(s.status.messageLine(), 35);
}

TEST(Save, CodePage936CountsWhatItCannotHold) {
    QTemporaryDir dir;
    Session s;
    // Code page 936 holds the Chinese character and the Latin letter but neither Tibetan one, so
    // lostCharacters must be 2.
    s.editor().setText(QStringLiteral("中ཀཁa"));
    const QString chosen = dir.filePath(QStringLiteral("plain"));
    const SaveOutcome r = SaveDocumentFile(s, chosen, SaveEntryFormat(4));
    ASSERT_TRUE(r.ok);
    // Entry 4 keeps the chosen name exactly, with no ".txt" appended.
    EXPECT_EQ(r.path, chosen);
    EXPECT_EQ(r.lostCharacters, 2);
    EXPECT_EQ(ReadBytes(chosen), QByteArray::fromHex("d6d03f3f61"));
    EXPECT_EQ(s.status.messageLine(), 33);
    // The status message shown ends with the lost count, here 2.
    EXPECT_TRUE(s.status.shown().endsWith(u'2'));
}

TEST(Save, TextFormatsReopenToTheSameText) {
    QTemporaryDir dir;
    const QString text = QStringLiteral("བོད་ཡིག\r\n中文 Latin");
    for (int entry : {3, 4}) {
        SCOPED_TRACE(entry);
        Session s;
        // For entry 4 the text is replaced by content that code page 936 can hold. Tibetan would
        // be lost, and the reopened text could never match.
        s.editor().setText(entry == 4 ? QStringLiteral("俺︽中文 Latin") : text);
        const QString original = s.editor().text();
        const SaveOutcome r = SaveDocumentFile(s, dir.filePath(QStringLiteral("t%1.txt").arg(entry)), SaveEntryFormat(entry));
        ASSERT_TRUE(r.ok);
        Session back;
        // Nothing tells OpenDocumentFile the entry used to save. It must recognise the format from
        // the file itself.
        ASSERT_TRUE(OpenDocumentFile(back, r.path).ok);
        EXPECT_EQ(back.editor().text(), original);
    }
}

TEST(Save, RtfReopensWithTheSameTextFontsAndSizes) {
    QTemporaryDir dir;
    Session s;
    StyledText doc;
    CharFormat tib{kHimalayaFont, 24};
    CharFormat bzd{QStringLiteral("BZDBT"), 12};
    CharFormat ded{QStringLiteral("Dedris-a"), 20};
    CharFormat latin{kTahoma, 9.5};
    doc.append(QStringLiteral("བོད་ཡིག"), tib);
    doc.append(QStringLiteral("俺︽\r\n"), bzd);
    doc.append(QStringLiteral("kha"), ded);
    doc.append(QStringLiteral(" Latin"), latin);
    s.editor().setContent(doc);
    const SaveOutcome r = SaveDocumentFile(s, dir.filePath(QStringLiteral("doc")), SaveEntryFormat(1));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).fileName(), QStringLiteral("doc.rtf"));
    Session back;
    const OpenOutcome o = OpenDocumentFile(back, r.path);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(o.statusLine, 57);
    const StyledText got = back.editor().content();
    EXPECT_EQ(got.plainText(), doc.plainText());
    // These positions are the first character of each run. The Tibetan run is 7 code units (0–6),
    // the BZD run with its "\r\n" is 4 (7–10), "kha" is 3 (11–13), and " Latin" starts at 14.
    for (int pos : {0, 7, 11, 14}) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(got.formatAt(pos).font, doc.formatAt(pos).font);
        EXPECT_EQ(got.formatAt(pos).size, doc.formatAt(pos).size);
    }
    EXPECT_EQ(back.choices.source(), Encoding::Himalaya);  // Unicode Tibetan in the prefix
}

TEST(Save, FailedSaveSaysSoAndLeavesNothing) {
    QTemporaryDir dir;
    Session s;
    s.editor().setText(QStringLiteral("text"));
    // The parent folders do not exist, so no format can create the file.
    const QString chosen = dir.filePath(QStringLiteral("no/such/folder/out"));
    for (int entry : {1, 3, 4}) {
        SCOPED_TRACE(entry);
        const SaveOutcome r = SaveDocumentFile(s, chosen, SaveEntryFormat(entry));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.statusLine, 29);
        EXPECT_EQ(s.status.messageLine(), 29);
        // Nothing may exist at the reported path, not even a partial file.
        EXPECT_FALSE(QFileInfo::exists(r.path));
    }
    // A failed save must not touch the editor's text.
    EXPECT_EQ(s.editor().text(), QStringLiteral("text"));
}

TEST(Save, DialogStateIsShared) {
    const QStringList open = OpenNameFilters();
    const QStringList save = SaveNameFilters();
    // The open list has one more entry than the save list. Entries past the end of the save list
    // must fall back, as checked below.
    ASSERT_EQ(open.size(), 7);
    ASSERT_EQ(save.size(), 6);
    EXPECT_EQ(open[2], QStringLiteral("Unicode(Big endian、UTF-8)(*.txt)"));
    EXPECT_EQ(save[2], QStringLiteral("Unicode(*.txt)"));
    EXPECT_EQ(save[4], QStringLiteral("Word 2007 (*.docx)"));
    EXPECT_EQ(open[5], QStringLiteral("OpenDocument (*.odt)"));
    EXPECT_EQ(open[6], QStringLiteral("PDF (*.pdf)"));
    // Reading a PDF is no format to save in: the save dialog falls back to its first.
    EXPECT_EQ(DialogState::NameFilter(save, 7), QStringLiteral("RichText(*.rtf)"));
    DialogState st;
    EXPECT_EQ(st.filterEntry, 1);
    // Remembering stores the path and the 1-based entry; entry 2 is the second filter.
    st.remember(QStringLiteral("/d/x.doc"), 2);
    // An entry chosen in one dialog is the next dialog's entry, in the other list too.
    EXPECT_EQ(DialogState::NameFilter(save, st.filterEntry), QStringLiteral("word(*.doc)"));
    // EntryOf answers with a 1-based entry as well: open[5] is entry 6. A filter not in the list
    // gives 1.
    EXPECT_EQ(DialogState::EntryOf(open, QStringLiteral("OpenDocument (*.odt)")), 6);
    EXPECT_EQ(DialogState::EntryOf(open, QStringLiteral("nonsense")), 1);
    st.remember(QString(), 0);  // a cancelled dialog changes nothing
    EXPECT_EQ(st.lastPath, QStringLiteral("/d/x.doc"));
    EXPECT_EQ(st.filterEntry, 2);
}
