// Documents set in fonts known under other names (faces sharing a family's layout,
// subset prefixes, rewritten names) are told as the family they belong to.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "DocumentTestSupport.h"
#include "documents/Detection.h"
#include "documents/OpenFile.h"
#include "session/Session.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

// Builds a character format of the given font and point size; the size defaults to 24, and the RTF
// test passes 12 for its Latin page line.
CharFormat Font(const QString& name, double size = 24) {
    CharFormat f;
    f.font = name;
    f.size = size;
    return f;
}

// Each alias font with the family code detection must report for it and a few characters of that
// family's text; several rows share one code, and some names carry a subset prefix before a plus
// sign or a style after a comma.
const struct {
    const char* code;
    const char* font;
    const char16_t* text;
} kAliases[] = {
    {"TM", "TibetanChogyal", u"!\u00A5-"},
    {"TM", "TibetanClassicSkt1", u"!\u00A5-\u201A-"},
    {"TM", "DzongkhaCalligraphic", u"!\u00A5-"},
    {"TMW", "ABCDEF+TibetanMachineWeb1", u"V-!o-"},
    {"TMW", "Tibetan Machine Web,Bold", u"!o-"},
    {"Sambhota", "Khamdris-a1", u"Ka-"},
    {"Sambhota", "ABCDEF+Dedris-a", u"Ka-"},
    {"Sambhota1", "ESAMB-Regular", u"@-\u20AC-"},
    {"TCRC", "TCRCBodYig", u"A-;\u0152-"},
};

}  // namespace

TEST(FontAliasDetection, DocumentsInAliasFontsNameTheirFamily) {
    for (const auto& a : kAliases) {
        SCOPED_TRACE(a.font);
        const QString font = QString::fromUtf8(a.font);
        Session s;
        // Three repeats, so the alias font carries the document's text.
        s.editor().setContent(StyledText(QString::fromUtf16(a.text).repeated(3), Font(font)));
        // Sets up the session as a loaded document would be: the font box from the selection's
        // font, the work text from the editor, both read by DetectLoadedDocument.
        s.doc.setFontBox(s.editor().selFontName());
        s.doc.workText = s.editor().text();
        EXPECT_EQ(DetectedName(DetectLoadedDocument(s)), a.code);
        // The font box keeps the alias name as written, not the family's base font.
        EXPECT_EQ(s.doc.fontBox(), font);
        // The editor's font alone.
        Session f;
        // With plain Latin text, only the font name can lead CheckEditorFont to the family.
        f.editor().setContent(StyledText(QStringLiteral("abc"), Font(font)));
        f.doc.fontCheckPending = true;
        EXPECT_EQ(DetectedName(CheckEditorFont(f)), a.code);
    }
}

TEST(FontAliasDetection, AnRtfDocumentInAnAliasOpensAsItsFamily) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& a : kAliases) {
        StyledText doc(QStringLiteral("Page 1\r\n"), Font(QStringLiteral("Times New Roman"), 12));
        doc.append(QString::fromUtf16(a.text).repeated(4), Font(QString::fromUtf8(a.font)));
        // Every alias writes the same file name, so each pass overwrites the last file before
        // opening it.
        const QString path = dir.filePath(QStringLiteral("alias.rtf"));
        ASSERT_TRUE(varnel::testing::WriteBytes(path, rtf::WriteRtf(doc)));
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, path);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(DetectedName(r.detected), a.code) << a.font;
    }
}

TEST(FontAliasDetection, NamesOfNoKnownLayoutStayUndetected) {
    // Near misses of the aliases: a numbered face absent from the list, a shortened name, a subset
    // prefix on a Latin font and a style suffix on an unlisted face.
    for (const char* font : {"TibetanChogyalSkt5", "Khamdri", "ABCDEF+Arial", "TibetanMachineWeb10,Bold"}) {
        Session s;
        s.editor().setContent(StyledText(QStringLiteral("abc"), Font(QString::fromUtf8(font))));
        s.doc.fontCheckPending = true;
        EXPECT_EQ(CheckEditorFont(s), Detected::None) << font;
    }
}
