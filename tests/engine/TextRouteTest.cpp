// The streamed text route: its report of what did not convert, Extended Wylie
// streamed both ways, and the same text and report as the document route.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Ewts.h"
#include "engine/LegacyTables.h"
#include "engine/TextRoute.h"
#include "text/MappingTable.h"

using namespace varnel;
using namespace varnel::test;

namespace {

struct Streamed {
    QString text;
    ConversionReport report;
};

Streamed Stream(const QString& text, Encoding from, Encoding to) {
    Streamed s;
    EXPECT_TRUE(RunTextRoute(text, from, to, TextMode::Plain, [&](QStringView p) { s.text += p; }, {}, &s.report));
    return s;
}

// The items of a report, each with the text that stands at its first position in
// `output`, so that a wrong position shows.
QStringList Listed(const ConversionReport& r, const QString& output) {
    QStringList out;
    for (const UnconvertedItem& u : r.items())
        out << QStringLiteral("%1 x%2 @%3 [%4]")
                   .arg(Hex(u.text))
                   .arg(u.count)
                   .arg(u.firstPosition)
                   .arg(Hex(output.mid(u.firstPosition, u.text.size())));
    for (const UnreadPlace& p : r.places()) out << QStringLiteral("place %1 @%2").arg(Hex(p.text)).arg(p.position);
    return out;
}

QString CorpusText(qsizetype units) {
    QString all;
    for (const QString& f : CorpusFiles()) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
        if (all.size() >= units) break;
    }
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return all.left(units);
}

}  // namespace

// Text -> text streams for Extended Wylie too, both ways and through a legacy
// encoding, longer than the pieces the stream gathers: the text and the report are
// the document route's. Unconvertible stacks, legacy codes without a row and
// unreadable Wylie appear early and late in the text.
TEST(TextRoute, StreamGivesTheDocumentRoutesTextAndReport) {
    const QString corpus = CorpusText(300000);
    ASSERT_GT(corpus.size(), 200000) << "no corpus under " VARNEL_SHARED_DIR;
    const QString odd = QStringLiteral("མྣཱ་ཐྐ་ abc [x] 12\r\n");
    const QString unicode = odd + corpus + odd + QStringLiteral("\r\n\r\n");
    // A BZD code without a row, early and late.
    const ForwardTable table = ForwardTable::Load(QStringLiteral("BZD"));
    char16_t noRow = 0x4E00;
    while (noRow < 0xFFFF && !table.isCodeWithoutRow(noRow)) ++noRow;
    ASSERT_LT(noRow, 0xFFFF);
    QString bzd = Convert(StyledText(unicode, Fmt(kHimalayaFont, 24)), Options(Encoding::Himalaya, Encoding::BZD))
                      .text.plainText();
    bzd.insert(250000, QChar(noRow)).prepend(QChar(noRow));
    // Unreadable Wylie (a capital B, a stray +) early and late.
    const QString ewts = QStringLiteral("Bka +\r\n") + UnicodeToEwts(corpus) + QStringLiteral("\r\nbkra B shis\r\n");
    struct Case {
        Encoding from, to;
        const QString& text;
    };
    const Case cases[] = {
        {Encoding::Himalaya, Encoding::EWTS, unicode}, {Encoding::EWTS, Encoding::Himalaya, ewts},
        {Encoding::BZD, Encoding::EWTS, bzd},          {Encoding::EWTS, Encoding::TY, ewts},
        {Encoding::Himalaya, Encoding::TY, unicode},   {Encoding::BZD, Encoding::Himalaya, bzd},
        {Encoding::BZD, Encoding::FZ, bzd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PairCode(c.from, c.to).toStdString());
        const Streamed s = Stream(c.text, c.from, c.to);
        const ConversionResult doc = Convert(StyledText(c.text, Fmt(kHimalayaFont, 24)), Options(c.from, c.to));
        const QString docText = doc.text.plainText();
        ASSERT_EQ(s.text.size(), docText.size());
        EXPECT_TRUE(s.text == docText);
        EXPECT_EQ(Listed(s.report, s.text), Listed(doc.report, docText));
        EXPECT_EQ(s.report.summary(), doc.report.summary());
    }
}

// In a route through Unicode, a legacy code without a row passes both steps unchanged;
// it is listed where it stands in the output, even when the target writes the same
// code for a stack earlier in the text (where a search for its first occurrence would
// stop).
TEST(TextRoute, FirstStepLeftoversAreListedWhereTheyStand) {
    const ForwardTable bzd = ForwardTable::Load(QStringLiteral("BZD"));
    const MappingTable ty = LoadMappingTable(QStringLiteral("TY"), TableDirection::Reverse);
    QString stack;
    char16_t code = 0;
    for (auto it = ty.map().cbegin(); it != ty.map().cend() && !code; ++it) {
        if (it.key().isEmpty() || it.key()[0].unicode() < 0x0F40 || it.key()[0].unicode() > 0x0F6C) continue;
        for (QChar c : it.value())
            if (bzd.isCodeWithoutRow(c.unicode())) {
                code = c.unicode();
                stack = it.key();
                break;
            }
    }
    if (!code) GTEST_SKIP() << "TY writes no code that BZD lacks a row for";
    const QString bzdStack = Convert(StyledText(stack, Fmt(kHimalayaFont, 24)), Options(Encoding::Himalaya, Encoding::BZD)).text.plainText();
    const QString text = bzdStack + QStringLiteral(" ") + QChar(code) + QStringLiteral(" ") + QChar(code);
    const Streamed s = Stream(text, Encoding::BZD, Encoding::TY);
    const qsizetype expected = s.text.indexOf(u' ') + 1;
    ASSERT_EQ(s.report.distinct(), 1);
    EXPECT_EQ(s.report.items()[0].count, 2);
    EXPECT_EQ(s.report.items()[0].firstPosition, expected) << Hex(s.text).toStdString();
    EXPECT_EQ(s.text.mid(expected, 1), QString(QChar(code)));
}
