// Extension set A <-> Unicode Tibetan and the HG variant swap.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "session/Steps.h"
#include "text/Encodings.h"
#include "text/RtfEscapes.h"
#include "text/TableResource.h"

using namespace varnel;

namespace {

using test::Fmt;

}  // namespace

TEST(Extension, TextConversionCases) {
    const ExtensionTable t = LoadExtensionTable();
    EXPECT_EQ(t.size(), 1536);
    const struct { const char* extension; const char* basic; } cases[] = {
        {"\uF300", "\u0F68\u0F72"},
        {"\uF305", "\u0F40\u0F71"},
        {"\uF30B", "\u0F40\u0FB1"},
        {"\uF30C", "\u0F40\u0FB1\u0F72"},  // the longest sequence wins, not U+F30B + U+0F72
        {"\uF606", "\u0F68\u0F72\u0F7E"},
        {"\uF8FF", "\u0F67\u0FAD\u0F7C"},
        {"\uF30C\u0F0B\uF30C", "\u0F40\u0FB1\u0F72\u0F0B\u0F40\u0FB1\u0F72"},
        {"a \u0F0B\u0F40 b", "a \u0F0B\u0F40 b"},  // no sequence of two or more: unchanged
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString ext = QString::fromUtf8(c.extension), basic = QString::fromUtf8(c.basic);
        EXPECT_EQ(ExtensionTextToBasic(t, ext), basic) << c.basic;
        EXPECT_EQ(BasicTextToExtension(t, basic), ext) << c.basic;
    }
    // Precomposed U+0F73 (U+0F71 U+0F72) is decomposed before the match.
    EXPECT_EQ(BasicTextToExtension(t, QStringLiteral("\u0F40\u0F73")),
              BasicTextToExtension(t, QStringLiteral("\u0F40\u0F71\u0F72")));
    // Units outside the table stay, whatever they are.
    EXPECT_EQ(ExtensionTextToBasic(t, QStringLiteral("\uF2FF\uF900x")), QStringLiteral("\uF2FF\uF900x"));
}

TEST(Extension, FirstLineWinsAndUnreadableLinesAreSkipped) {
    RegisterTableResource("EXT-TEST", MakeTableBytes({
        QStringLiteral("\uF300\t\u0F40\u0F72"),
        QStringLiteral("\uF301\t\u0F40\u0F72"),  // same sequence: the first line's unit wins
        QStringLiteral("\uF300\t\u0F41"),        // same unit: U+F300 keeps its first sequence
        QStringLiteral("\uF302"),                // no TAB
        QStringLiteral("\uF303\t"),              // empty sequence
        QStringLiteral("ab\t\u0F42"),            // key of two units
        QStringLiteral("\t"),
    }));
    const ExtensionTable t = LoadExtensionTable("EXT-TEST");
    EXPECT_EQ(ExtensionTextToBasic(t, QStringLiteral("\uF300\uF301\uF302\uF303ab")),
              QStringLiteral("\u0F40\u0F72\u0F40\u0F72\uF302\uF303ab"));
    // Each line still turns its own sequence into its unit, as a line-by-line pass would.
    EXPECT_EQ(BasicTextToExtension(t, QStringLiteral("\u0F40\u0F72\u0F41\u0F42")),
              QStringLiteral("\uF300\uF300\u0F42"));
}

TEST(Extension, WholeDocumentIsRewrittenInTheFontSwitchedForm) {
    Session s;
    StyledText doc(QStringLiteral("\uF30C"), Fmt(kSongTi, 12));
    doc.append(QStringLiteral(" x"), Fmt(QStringLiteral("Arial"), 9));
    s.editor().setContent(doc);
    ExtensionToBasic(s);
    EXPECT_FALSE(s.choices.selectionOnly);
    const QString result = QStringLiteral("\u0F40\u0FB1\u0F72 x");
    EXPECT_EQ(s.editor().text(), result);
    EXPECT_EQ(s.editor().content(), FontSwitchedRuns(result, s.editor().defaultFormat()));
    // WorkText keeps the text that was captured.
    EXPECT_EQ(s.doc.workText, QStringLiteral("\uF30C x"));
}

TEST(Extension, SelectionIsConvertedAndTheRestKeepsItsFormat) {
    Session s;
    StyledText doc(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 9));
    doc.append(QStringLiteral("\u0F40\u0FB1\u0F72"), Fmt(kHimalayaFont));
    doc.append(QStringLiteral("cd"), Fmt(QStringLiteral("Arial"), 9));
    s.editor().setContent(doc);
    s.editor().setSelection(2, 3);
    BasicToExtension(s);
    EXPECT_TRUE(s.choices.selectionOnly);
    const StyledText out = s.editor().content();
    EXPECT_EQ(out.plainText(), QStringLiteral("ab\uF30Ccd"));
    EXPECT_EQ(out.mid(0, 2).runs().first().format, Fmt(QStringLiteral("Arial"), 9));
    EXPECT_EQ(out.formatAt(2).font, kSongTi);  // private use: the wide class
    EXPECT_EQ(out.formatAt(2).size, 12);
    EXPECT_EQ(out.formatAt(3).font, "Arial");
}

TEST(Extension, EmptyEditorConvertsTheTextLastPlacedInWorkText) {
    Session s;
    s.doc.workText = QStringLiteral("\uF30C");
    ExtensionToBasic(s);
    EXPECT_EQ(s.editor().text(), QStringLiteral("\u0F40\u0FB1\u0F72"));
}

TEST(Extension, HgVariantSwapBothWays) {
    const QString a = QStringLiteral("娥讹额厄扼遏鄂饿而");
    const QString j = QStringLiteral("┼┻┺┾┿╀╁╂╄");
    EXPECT_EQ(SwapHgVariantText(a, HgVariant::ToJbhgzwbz), j);
    EXPECT_EQ(SwapHgVariantText(j, HgVariant::ToATibetan), a);
    // Both forms in one text end in one form; other characters stay.
    EXPECT_EQ(SwapHgVariantText(QStringLiteral("娥┼x"), HgVariant::ToJbhgzwbz), QStringLiteral("┼┼x"));
    EXPECT_EQ(SwapHgVariantText(QStringLiteral("┼┼x"), HgVariant::ToATibetan), QStringLiteral("娥娥x"));
    EXPECT_EQ(SwapHgVariantText(QStringLiteral("娥┼x"), HgVariant::ToATibetan), QStringLiteral("娥娥x"));
}

TEST(Extension, HgSwapSetsTheWholeDocumentInOneFontAt24) {
    for (HgVariant d : {HgVariant::ToJbhgzwbz, HgVariant::ToATibetan}) {
        Session s;
        StyledText doc(QStringLiteral("娥\r\n"), Fmt(QStringLiteral("A-Tibetan"), 12));
        doc.append(QStringLiteral("┼"), Fmt(QStringLiteral("JBHGZWBZ"), 30));
        s.editor().setContent(doc);
        s.editor().setSelection(0, 1);  // the selection plays no part
        SwapHgVariant(s, d);
        const bool toJ = d == HgVariant::ToJbhgzwbz;
        const StyledText out = s.editor().content();
        ASSERT_EQ(out.runs().size(), 1);
        EXPECT_EQ(out.plainText(), toJ ? QStringLiteral("┼\r\n┼") : QStringLiteral("娥\r\n娥"));
        EXPECT_EQ(out.runs()[0].format.font, toJ ? "JBHGZWBZ" : "A-Tibetan");
        EXPECT_EQ(out.runs()[0].format.size, 24);
        EXPECT_EQ(s.editor().selStart(), 0);
        EXPECT_EQ(s.editor().selLength(), 0);
    }
}
