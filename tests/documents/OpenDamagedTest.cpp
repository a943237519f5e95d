// Damaged and unusual inputs: an RTF cut anywhere, Word names on garbage, names that
// are not files, content without a name.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

#include "DocumentTestSupport.h"
#include "documents/Messages.h"
#include "documents/OpenFile.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using namespace varnel::testing;

TEST(OpenDamaged, RtfCutAnywhereSaysWhatWasRead) {
    StyledText doc;
    doc.append(QStringLiteral("བོད་ཡིག་ "), CharFormat{kHimalayaFont, 24});
    doc.append(QStringLiteral("Latin words\r\n"), CharFormat{kTahoma, 10});
    const QByteArray rtf = rtf::WriteRtf(doc);
    const qsizetype textStart = rtf.indexOf("\\u" + QByteArray::number(doc.plainText()[0].unicode()));
    ASSERT_GT(textStart, 0);
    for (qsizetype cut = 1; cut <= rtf.size(); ++cut) {
        SCOPED_TRACE(cut);
        Session s;
        s.editor().setText(QStringLiteral("kept"));
        const OpenOutcome r = OpenDocumentBytes(s, rtf.left(cut), QStringLiteral("cut.rtf"), OpenOptions{});
        const bool complete = cut >= rtf.lastIndexOf('}') + 1;
        if (cut <= textStart) {
            // Nothing of the text was read: the open fails and the editor stays.
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.statusLine, 36);
            EXPECT_EQ(s.editor().text(), u"kept");
        } else if (!complete) {
            // Cut inside the first escape, the reader may or may not make a character
            // of what it got; past it, there is text.
            if (cut < textStart + 7 && !r.ok) continue;
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            EXPECT_TRUE(r.endedEarly);
            EXPECT_EQ(r.warning, EndedEarlyText());
            EXPECT_EQ(r.statusLine, 57);
            EXPECT_EQ(s.status.messageLine(), kEndedEarlyLine);
            if (cut >= textStart + 7) {
                EXPECT_TRUE(doc.plainText().startsWith(s.editor().text().chopped(1)));
            }
        } else {
            ASSERT_TRUE(r.ok);
            EXPECT_FALSE(r.endedEarly);
            EXPECT_TRUE(r.warning.isEmpty());
            EXPECT_EQ(s.status.messageLine(), 57);
        }
    }
    // A whole document without text opens, and says it holds none.
    Session s;
    const OpenOutcome empty =
        OpenDocumentBytes(s, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\par}", QStringLiteral("e.rtf"), OpenOptions{});
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.warning, NoTextText());
}

TEST(OpenDamaged, GarbageBehindAWordSignatureIsRefusedBeforeLibreOffice) {
    const QByteArray garbage =
        QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray("\x01\x23\x45\x67\x89\xAB\xCD\xEF").repeated(4096);
    Session s;
    s.editor().setText(QStringLiteral("kept"));
    const OpenOutcome r = OpenDocumentBytes(s, garbage, QStringLiteral("broken.doc"), OpenOptions{});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.statusLine, 55);
    EXPECT_EQ(s.editor().text(), u"kept");
}

TEST(OpenDamaged, ContentWithoutANameIsToldByItsBytes) {
    const QByteArray rtf = rtf::WriteRtf(StyledText(QStringLiteral("ཀ"), CharFormat{kHimalayaFont, 24}));
    OpenOptions sniff;
    sniff.kindFromContent = true;
    Session s;
    const OpenOutcome r = OpenDocumentBytes(s, rtf, QString(), sniff);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.rich);
    EXPECT_EQ(s.editor().content().formatAt(0).font, kHimalayaFont);
    // Without the option a nameless input is text, as a .txt name would make it.
    Session plain;
    ASSERT_TRUE(OpenDocumentBytes(plain, rtf, QString(), OpenOptions{}).ok);
    EXPECT_TRUE(plain.editor().text().startsWith(u"{\\rtf1"));
}

TEST(OpenDamaged, NamesThatAreNotFilesSayWhatTheyAre) {
    QTemporaryDir dir;
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* error;
    };
    const Case cases[] = {
        {dir.path(), "is a folder, not a file"},
        {dir.filePath(QStringLiteral("fifo")), "is a FIFO (named pipe), not a file; give - to read standard input"},
        {QStringLiteral("/dev/null"), "is a device, not a file"},
        {dir.filePath(QStringLiteral("missing.txt")), "no such file"},
        {dir.filePath(QString(300, u'n')), "the name is too long"},
        {dir.filePath(QStringLiteral("fifo/x.txt")), "a part of the path is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, c.path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        EXPECT_EQ(r.statusLine, 5);
    }
}
