// The font families used outside China are told by the fonts a document uses.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "session/Session.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

CharFormat Font(const char* name, double size = 24) {
    CharFormat f;
    f.font = QString::fromUtf8(name);
    f.size = size;
    return f;
}

// Each family with a few characters of its text and a font of it (twins included).
const struct {
    const char* code;
    const char* font;
    const char16_t* text;
} kFamilies[] = {
    {"TMW", "TibetanMachineWeb1", u"V-!o-"},
    {"TM", "TibetanMachineSkt1", u"!\u00A5-\u201A-"},
    {"Sambhota1", "Esamb", u"@-\u20AC-"},
    {"LTibetan", "LMantra", u"Q$-\u0081-"},
    {"TCRC", "TCRC Youtsoweb", u"A-;\u0152-"},
};

}  // namespace

TEST(FamilyDetection, TheFontsOfADocumentNameTheFamily) {
    for (const auto& f : kFamilies) {
        SCOPED_TRACE(f.code);
        // The family's font first, or only behind a space in a Latin font: the fonts
        // that carry most of the text decide, and the font box shows the family's.
        for (bool latinFirst : {false, true}) {
            Session s;
            StyledText doc;
            if (latinFirst) doc.append(QStringLiteral(" "), Font("Calibri", 11));
            doc.append(QString::fromUtf16(f.text).repeated(3), Font(f.font));
            s.editor().setContent(doc);
            s.doc.setFontBox(s.editor().selFontName());
            s.doc.workText = s.editor().text();
            EXPECT_EQ(DetectedName(DetectLoadedDocument(s)), f.code) << latinFirst;
            EXPECT_EQ(s.doc.fontBox(), f.font);
        }
        // The editor's font alone.
        Session s;
        s.editor().setContent(StyledText(QStringLiteral("abc"), Font(f.font)));
        s.doc.fontCheckPending = true;
        EXPECT_EQ(DetectedName(CheckEditorFont(s)), f.code);
        // Pasted text while a font of the family is current.
        Session p;
        p.doc.setFontBox(QString::fromUtf8(f.font));
        EXPECT_EQ(DetectedName(Change(p, QStringLiteral("abc"))), f.code);
        EXPECT_EQ(p.doc.fontBox(), f.font);
    }
}

TEST(FamilyDetection, AnRtfDocumentOpensAsItsFamily) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& f : kFamilies) {
        StyledText doc(QStringLiteral("Page 1\r\n"), Font("Times New Roman", 12));
        doc.append(QString::fromUtf16(f.text).repeated(4), Font(f.font));
        const QString path = dir.filePath(QString::fromUtf8(f.code) + QStringLiteral(".rtf"));
        ASSERT_TRUE(varnel::testing::WriteBytes(path, rtf::WriteRtf(doc)));
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(DetectedName(r.detected), f.code);
        EXPECT_EQ(s.doc.fontBox(), f.font) << f.code;
    }
}

TEST(FamilyDetection, OtherFontsAreNoFamily) {
    for (const char* font : {"Tibetan Machine Uni", "TibetanMachineWeb10", "Samd", "Arial"}) {
        Session s;
        s.editor().setContent(StyledText(QStringLiteral("abc"), Font(font)));
        s.doc.fontCheckPending = true;
        EXPECT_EQ(CheckEditorFont(s), Detected::None) << font;
    }
}
