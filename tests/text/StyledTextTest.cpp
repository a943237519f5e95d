#include <gtest/gtest.h>

#include "text/StyledText.h"

using namespace varnel;

namespace varnel {
static void PrintTo(const StyledRun& r, std::ostream* os) {
    *os << '"' << r.text.toStdString() << "\" in " << r.format.font.toStdString() << ' ' << r.format.size;
}
}  // namespace varnel

namespace {
CharFormat Fmt(const QString& font, double size = 12, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

// The runs as (text, format) values.
QList<StyledRun> Runs(const StyledText& t) { return t.runs(); }
}  // namespace

TEST(StyledText, RunsMergeAndCompareByContent) {
    StyledText a;
    a.append(QStringLiteral("ab"), Fmt("X"));
    a.append(QStringLiteral("c"), Fmt("X"));  // same format: one run
    a.append(QString(), Fmt("Z"));            // nothing appended
    a.append(QStringLiteral("d"), Fmt("Y"));
    EXPECT_EQ(Runs(a), (QList<StyledRun>{{"abc", Fmt("X")}, {"d", Fmt("Y")}}));
    EXPECT_EQ(a.length(), 4);

    // The same runs built another way, with the formats met in another order.
    StyledText b(QStringLiteral("d"), Fmt("Y"));
    StyledText c(QStringLiteral("abc"), Fmt("X"));
    c.append(b);
    EXPECT_EQ(c, a);
    EXPECT_EQ(a.mid(0, 2).runs().size(), 1);
    EXPECT_FALSE(a == StyledText(QStringLiteral("abcd"), Fmt("X")));
    EXPECT_FALSE(a == StyledText(QStringLiteral("abcd"), Fmt("Y")));

    c.append(c);  // a text appended to itself
    EXPECT_EQ(Runs(c), (QList<StyledRun>{{"abc", Fmt("X")}, {"d", Fmt("Y")}, {"abc", Fmt("X")}, {"d", Fmt("Y")}}));
}

TEST(StyledText, ManyFormatsKeepTheirRunsApart) {
    // Past a handful of formats the table is searched by hash: every format must still
    // find its own number, and a repeated one must not get a second.
    StyledText t;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < 40; ++i) t.append(QString(QChar(u'a' + i % 26)), Fmt(QStringLiteral("F%1").arg(i), 10 + round));
    EXPECT_EQ(t.runs().size(), 120);
    EXPECT_EQ(t.formatTable().size(), 120);
    for (int i = 0; i < 40; ++i) t.append(QStringLiteral("x"), Fmt(QStringLiteral("F%1").arg(i), 10));
    EXPECT_EQ(t.formatTable().size(), 120);  // all forty were there already
    EXPECT_EQ(t.runs()[120].format, Fmt("F0", 10));
    EXPECT_EQ(t.runs()[159].format, Fmt("F39", 10));
    EXPECT_EQ(t.formatAt(41), Fmt("F1", 11));
    int start = -1;
    EXPECT_EQ(t.runIndexAt(159, &start), 159);
    EXPECT_EQ(start, 159);
    EXPECT_EQ(t.runIndexAt(160, &start), -1);
    EXPECT_EQ(t.formatAt(500), Fmt("F39", 10));  // past the end: the last run's
}

TEST(StyledText, MidCutsRunsAtBothEnds) {
    StyledText t;
    t.append(QStringLiteral("aaa"), Fmt("A"));
    t.append(QStringLiteral("bbb"), Fmt("B"));
    t.append(QStringLiteral("ccc"), Fmt("C"));
    struct Case {
        int pos, len;
        QList<StyledRun> runs;
    } cases[] = {
        {2, 5, {{"a", Fmt("A")}, {"bbb", Fmt("B")}, {"c", Fmt("C")}}},
        {3, 3, {{"bbb", Fmt("B")}}},
        {4, 1, {{"b", Fmt("B")}}},
        {-5, 4, {{"aaa", Fmt("A")}, {"b", Fmt("B")}}},
        {7, 100, {{"cc", Fmt("C")}}},
        {9, 1, {}},
        {0, 0, {}},
        {0, 9, Runs(t)},
    };
    for (const Case& c : cases) {
        const StyledText m = t.mid(c.pos, c.len);
        EXPECT_EQ(Runs(m), c.runs) << c.pos << "," << c.len;
        StyledText built;
        for (const StyledRun& r : c.runs) built.append(r.text, r.format);
        EXPECT_EQ(m, built) << c.pos << "," << c.len;
    }
}

TEST(StyledText, WithFormatsMergesRunsThatBecomeEqual) {
    StyledText t;
    t.append(QStringLiteral("a"), Fmt("A", 12, kNavy));
    t.append(QStringLiteral("b"), Fmt("A", 12));
    t.append(QStringLiteral("c"), Fmt("B", 12, kNavy));
    const StyledText plain = t.withFormats([](const CharFormat& f) {
        CharFormat g = f;
        g.color = kAutoColor;
        return g;
    });
    EXPECT_EQ(Runs(plain), (QList<StyledRun>{{"ab", Fmt("A")}, {"c", Fmt("B")}}));
    EXPECT_EQ(plain.plainText(), t.plainText());
}

TEST(StyledText, LoneBreaksBecomeParagraphsAcrossRuns) {
    struct Case {
        QList<StyledRun> in, out;
    } cases[] = {
        // A CR ending one run and an LF starting the next are one break.
        {{{"a\r", Fmt("A")}, {"\nb", Fmt("B")}}, {{"a\r\n", Fmt("A")}, {"b", Fmt("B")}}},
        {{{"a\n", Fmt("A")}, {"\rb", Fmt("B")}}, {{"a\r\n", Fmt("A")}, {"\r\nb", Fmt("B")}}},
        {{{"a\r\nb", Fmt("A")}, {"c\n", Fmt("B")}}, {{"a\r\nb", Fmt("A")}, {"c\r\n", Fmt("B")}}},
        {{{"\n", Fmt("A")}}, {{"\r\n", Fmt("A")}}},
    };
    for (const Case& c : cases) {
        StyledText in;
        for (const StyledRun& r : c.in) in.append(r.text, r.format);
        EXPECT_EQ(Runs(StyledText::NormaliseBreaks(in)), c.out) << c.in.first().text.toStdString();
    }
    // Nothing to do: the same storage comes back.
    StyledText ok(QStringLiteral("a\r\nb"), Fmt("A"));
    EXPECT_EQ(StyledText::NormaliseBreaks(ok).plainText().constData(), ok.plainText().constData());
}

TEST(StyledText, WriterBuildsWhatAppendBuilds) {
    // Far more characters and runs than the writer was given room for, so that both
    // its text and its run list are moved while it writes.
    StyledText before(QStringLiteral("head"), Fmt("F1", 24, kNavy));
    StyledText written = before;
    StyledText expected = before;
    {
        StyledText::Writer w(written, 2, 1);
        const int f[3] = {w.format(Fmt("F0", 24, kNavy)), w.format(Fmt("F1", 24, kNavy)), w.format(Fmt("F2"))};
        EXPECT_EQ(w.current(), f[1]);  // the last run stays open
        for (int i = 0; i < 100000; ++i) {
            const int k = (i / 3 + 1) % 3;  // three characters per run, F1 first
            const QChar c(u'A' + i % 26);
            if (i % 7 == 0) {
                const QChar pair[2] = {c, u'-'};
                w.put(pair, 2, f[k]);
            } else {
                w.put(c, f[k]);
            }
            expected.append(i % 7 == 0 ? QString(c) + u'-' : QString(c), Fmt(k == 2 ? "F2" : k ? "F1" : "F0", k == 2 ? 12 : 24, k == 2 ? kAutoColor : kNavy));
        }
        w.put(nullptr, 0, f[2]);  // nothing
    }
    EXPECT_EQ(written.length(), expected.length());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.runs().first().text, u"headA-BC");  // continued the open run
    EXPECT_EQ(before.plainText(), u"head");               // the copy it came from is untouched
}
