// Unicode -> Sambhota (Dedris fonts) through the route step, on a headless session.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include "engine/DedrisFromUnicode.h"
#include "session/Steps.h"
#include "text/Encodings.h"

using namespace varnel;

namespace {

using test::Fmt;

CharFormat Out(const QString& font, double size) { return test::Navy(font, size); }

struct Run {
    const char* text;
    const char* font;
    double size;
};

StyledText Runs(std::initializer_list<Run> runs, bool navy) {
    StyledText t;
    for (const Run& r : runs) {
        const QString font = QString::fromUtf8(r.font);
        t.append(QString::fromUtf8(r.text), navy ? Out(font, r.size) : Fmt(font, r.size));
    }
    return t;
}

StyledText Convert(Session& s, const StyledText& source) {
    s.editor().setContent(source);
    s.choices.selectionOnly = false;
    CaptureText(s, s.editor());
    RunRoute(s, Encoding::Himalaya, Encoding::Sambhota);
    return s.editor().content();
}

StyledText Convert(const StyledText& source, bool separate = false, const QString& variant = "Ededris") {
    Session s;
    s.choices.setSeparateEncodings(separate);
    s.choices.setDedrisVariant(variant == u"Dedris" ? DedrisVariant::Dedris : DedrisVariant::Ededris);
    return Convert(s, source);
}

}  // namespace

TEST(SambhotaFromUnicode, StacksBecomeCharactersOfTheirFont) {
    const struct { const char* unicode; const char* variant; StyledText expected; } cases[] = {
        {"\u0F40", "Ededris", Runs({{"!", "ededris-a", 24}}, true)},
        {"\u0F40", "Dedris", Runs({{"!", "Dedris-a", 24}}, true)},
        {"\u0F40", "dedris", Runs({{"!", "ededris-a", 24}}, true)},
        {"\u0F0B", "Ededris", Runs({{"-", "ededris-a", 24}}, true)},
        {"\u0F0D", "Dedris", Runs({{",", "Dedris-vowa", 24}}, true)},
        {"\u0F53\u0FA1\u0FB7", "Ededris", Runs({{"k", "ededris-d", 24}}, true)},
        {"\u0F40\u0F74", "Ededris", Runs({{"!", "ededris-a1", 24}}, true)},
        // Two stacks of one font share a run; a stack of another font starts one.
        {"\u0F40\u0F0B\u0F40\u0F74", "Ededris", Runs({{"!-", "ededris-a", 24}, {"!", "ededris-a1", 24}}, true)},
    };
    for (const auto& c : cases) {
        const StyledText out = Convert(StyledText(QString::fromUtf8(c.unicode), Fmt(kHimalayaFont)), false, c.variant);
        EXPECT_EQ(out, c.expected) << c.unicode << " " << c.variant;
    }
}

TEST(SambhotaFromUnicode, PrecomposedLettersConvertLikeTheirDecomposedForm) {
    // U+0F43 is U+0F42 U+0FB7; U+0F73 is U+0F71 U+0F72. The Latin text after them keeps
    // its own font, so plain text and formats stayed aligned through the decomposition.
    StyledText src(QStringLiteral("\u0F43\u0F0B\u0F73"), Fmt(kHimalayaFont));
    src.append(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 10));
    StyledText decomposed(QStringLiteral("\u0F42\u0FB7\u0F0B\u0F71\u0F72"), Fmt(kHimalayaFont));
    decomposed.append(QStringLiteral("ab"), Fmt(QStringLiteral("Arial"), 10));
    const StyledText out = Convert(src, true);
    EXPECT_EQ(out, Convert(decomposed, true));
    EXPECT_EQ(out.runs().last(), (StyledRun{QStringLiteral("ab"), Out(QStringLiteral("Arial"), 10)}));
}

TEST(SambhotaFromUnicode, UnitsWithoutARowAreCopiedWithTheirFontAndSize) {
    // U+0FBC..U+2010 start no mapped sequence: they stay, in their own font and
    // (separating) size, like text that is not Tibetan. (U+0F00 converts as ཨོཾ.)
    const char* kept[] = {"\u0FBE", "\u1E00", "\u1EA1", "\u2010", "\u2011", "\u2014", "a"};
    for (const char* k : kept) {
        StyledText src(QStringLiteral("\u0F40"), Fmt(kHimalayaFont));
        src.append(QString::fromUtf8(k), Fmt(QStringLiteral("Tahoma"), 11));
        src.append(QStringLiteral("\u0F40"), Fmt(kHimalayaFont));
        const QString font = QStringLiteral("Tahoma");
        StyledText separate(QStringLiteral("!"), Out(QStringLiteral("ededris-a"), 24));
        separate.append(QString::fromUtf8(k), Out(font, 11));
        separate.append(QStringLiteral("!"), Out(QStringLiteral("ededris-a"), 24));
        EXPECT_EQ(Convert(src, true), separate) << k;
        EXPECT_EQ(Convert(src, false), separate) << k;  // the plain conversion keeps sizes too
    }
}

TEST(SambhotaFromUnicode, LatinWordKeepsItsFontAndEveryRunItsSize) {
    StyledText src(QStringLiteral("\u0F40"), Fmt(kHimalayaFont, 20));
    src.append(QStringLiteral(" Word "), Fmt(QStringLiteral("Times"), 10));
    src.append(QStringLiteral("\u0F40"), Fmt(kHimalayaFont, 30));
    for (bool separate : {false, true})
        EXPECT_EQ(Convert(src, separate),
                  Runs({{"!", "ededris-a", 20}, {" Word ", "Times", 10}, {"!", "ededris-a", 30}}, true));
    // A change of size starts a new run.
    StyledText sizes(QStringLiteral("\u0F40"), Fmt(kHimalayaFont, 20));
    sizes.append(QStringLiteral("\u0F40"), Fmt(kHimalayaFont, 22));
    EXPECT_EQ(Convert(sizes, true).runs().size(), 2);
    EXPECT_EQ(Convert(sizes, false).runs().size(), 2);
}

TEST(SambhotaFromUnicode, SeparateScriptsGivesThePlainConversion) {
    Session s;
    s.choices.setSeparateScripts(true);
    const StyledText out = Convert(s, StyledText(QStringLiteral("\u0F40"), Fmt(kHimalayaFont, 40)));
    EXPECT_EQ(out, Runs({{"!", "ededris-a", 40}}, true));
}

TEST(SambhotaFromUnicode, StateAfterwards) {
    Session s;
    s.choices.setSource(Encoding::Himalaya);
    s.doc.workText = QStringLiteral("\u0F40\u0F0B\r\n");
    s.editor().setContent(StyledText(QStringLiteral("\u0F40\u0F0B\r\n"), Fmt(kHimalayaFont)));
    RunRoute(s, Encoding::Himalaya, Encoding::Sambhota);
    EXPECT_EQ(s.editor().text(), QStringLiteral("!-\r\n"));  // the trailing break is kept
    EXPECT_EQ(s.doc.workText, s.editor().text());
    EXPECT_EQ(s.doc.fontBox(), "ededris-a");
    EXPECT_EQ(s.choices.source(), Encoding::Sambhota);
    // The caret follows the inserted result.
    EXPECT_EQ(s.editor().selStart(), s.editor().length());
    EXPECT_EQ(s.editor().selLength(), 0);
    EXPECT_FALSE(s.progress.visible());
}

TEST(SambhotaFromUnicode, SelectionOnlyReplacesTheSelectionAndShowsTheResultsFirstFont) {
    Session s;
    StyledText doc(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    doc.append(QStringLiteral("\u0F40\u0F0B"), Fmt(kHimalayaFont));
    s.editor().setContent(doc);
    s.editor().setSelection(2, 2);
    s.choices.selectionOnly = true;
    CaptureText(s, s.editor());
    RunRoute(s, Encoding::Himalaya, Encoding::Sambhota);
    StyledText expected(QStringLiteral("xx"), Fmt(QStringLiteral("Arial"), 10));
    expected.append(QStringLiteral("!-"), Out(QStringLiteral("ededris-a"), 24));
    EXPECT_EQ(s.editor().content(), expected);
    EXPECT_EQ(s.doc.fontBox(), "ededris-a");  // the converted result's, not the editor's "Arial"
}

TEST(SambhotaFromUnicode, SeparatingStepReadsFormatsFromItsInput) {
    StyledText in(QStringLiteral("\u0F40 "), Fmt(kHimalayaFont, 18));
    in.append(QStringLiteral("字"), Fmt(kSongTi, 12));
    const StyledText out = ConvertUnicodeToSambhota(in, ConversionMode::SeparateEncodings, DedrisVariant::Ededris,
                                                    Fmt(kHimalayaFont, 24), nullptr, nullptr);
    // The step itself marks nothing: Convert colours converted text when asked to.
    EXPECT_EQ(out, Runs({{"!", "ededris-a", 18}, {" ", "Microsoft Himalaya", 18}, {"字", "宋体", 12}}, false));
}

TEST(SambhotaFromUnicode, BlocksEndAfterATshegAtOrBeyondThe1000thUnit) {
    QString text(2500, QChar(0x0F40));
    text[999] = QChar(0x0F0B);   // exactly the 1000th unit
    text[2100] = QChar(0x0F0B);
    EXPECT_EQ(UnicodeToDedrisBlockLengths(text), (QList<int>{1000, 1101, 399}));
    QString later(2500, QChar(0x0F40));
    later[1200] = QChar(0x0F0B);
    later[998] = QChar(0x0F0B);  // before the 1000th unit: not a cut
    EXPECT_EQ(UnicodeToDedrisBlockLengths(later), (QList<int>{1201, 0, 1299}));
    // No tsheg at all: every block but the last is empty.
    EXPECT_EQ(UnicodeToDedrisBlockLengths(QString(2500, QChar(0x0F40))), (QList<int>{0, 0, 2500}));
    EXPECT_EQ(UnicodeToDedrisBlockLengths(QString()), (QList<int>{0}));

    // Progress counts the units done after each block: the empty blocks leave it where
    // it was, and it ends at the total.
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        test::RecordingProgress p;
        const StyledText out = ConvertUnicodeToSambhota(StyledText(later, Fmt(kHimalayaFont)), mode,
                                                        DedrisVariant::Ededris, Fmt(kHimalayaFont), &p, nullptr);
        EXPECT_EQ(p.begins, (QList<qint64>{2500})) << int(mode);
        EXPECT_EQ(p.advances, (QList<qint64>{1201, 1201, 2500})) << int(mode);
        EXPECT_EQ(out.plainText().size(), 2500);
    }
    Session s;
    s.editor().setContent(StyledText(QString(2500, QChar(0x0F40)), Fmt(kHimalayaFont)));
    RunRoute(s, Encoding::Himalaya, Encoding::Sambhota);
    EXPECT_EQ(s.editor().text(), QString(2500, u'!'));
    EXPECT_EQ(s.progress.total, 2500);
    EXPECT_EQ(s.progress.pos, 2500);
}

TEST(SambhotaFromUnicode, AStackIsNotSplitByABlockCut) {
    // With the cut after a tsheg, the walk of the next block starts on a stack.
    QString text;
    while (text.size() < 2300) text += QStringLiteral("\u0F66\u0F90\u0FB1\u0F0B");
    StyledText src(text, Fmt(kHimalayaFont));
    const StyledText whole = Convert(src);
    QString expected;
    const DedrisTable t = LoadDedrisTable(DedrisDirection::FromUnicode);
    const QString ch = t.characterFor(QStringLiteral("\u0F66\u0F90\u0FB1"));
    ASSERT_FALSE(ch.isEmpty());
    for (int i = 0; i < text.size() / 4; ++i) expected += ch + QStringLiteral("-");
    EXPECT_EQ(whole.plainText(), expected);
}

TEST(SambhotaFromUnicode, ShortTextIsOneBlock) {
    test::RecordingProgress p;
    const StyledText out = ConvertUnicodeToSambhota(StyledText(QStringLiteral("\u0F40\u0F74\u0F0B\u0F40"),
                                                               Fmt(kHimalayaFont)),
                                                    ConversionMode::Plain, DedrisVariant::Ededris, Fmt(kHimalayaFont),
                                                    &p, nullptr);
    EXPECT_EQ(p.begins, (QList<qint64>{4}));
    EXPECT_EQ(p.advances, (QList<qint64>{4}));
    EXPECT_EQ(out.plainText(), QStringLiteral("!-!"));
}
