// Dictionary order of whole texts: the headword sample, real corpus text against a
// literal re-statement of the marking and ranking rules, texts of more than 100 000
// lines, and tables of other shapes than the embedded ones.
#include <gtest/gtest.h>

#include "SortTestPrint.h"

#include <QFile>
#include <QHash>
#include <algorithm>

#include "sort/TibetanSort.h"
#include "text/TableResource.h"

using namespace varnel;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

QString Corpus(const char* name) {
    return ReadUtf8(QStringLiteral(VARNEL_SHARED_DIR "/corpus/") + QString::fromLatin1(name));
}

QString ToCrLf(QString s) { return s.replace(u'\n', kCrLf); }

// The sort written the slow, literal way: mark the whole text with one replacement
// per mark, squeeze doubled "~", cut into lines and parts, key ranked lines by the
// concatenated rank texts and unranked ones by the number of their first code unit,
// then a stable sort of each block.
QString LiteralSort(const QString& text, const QStringList& rankLines, const QStringList& markLines) {
    QHash<QString, QString> table;
    for (const QString& l : rankLines) {
        const QStringList f = l.split(u'\t');
        bool number = false;
        if (f.size() >= 2) f[0].toUInt(&number);
        if (number && !f[1].isEmpty() && !table.contains(f[1])) table.insert(f[1], f[0]);
    }
    QString t = text;
    if (!t.endsWith(kCrLf)) t += kCrLf;
    QStringList lines = t.split(kCrLf);
    lines.removeLast();
    QString marked = t;
    for (const QString& m : markLines)
        if (!m.isEmpty()) marked.replace(m, QStringLiteral("~") + m + QStringLiteral("~"));
    marked.replace(QStringLiteral(" "), QStringLiteral("~ ~"));
    marked.replace(QStringLiteral("~~"), QStringLiteral("~"));
    const QStringList markedLines = marked.split(kCrLf);
    auto unit = [](const QString& part) {
        QString u;
        for (QChar c : part)
            if (c.unicode() >= 0x0F00 && c.unicode() <= 0x0FCF) u += c;
        return u.normalized(QString::NormalizationForm_D);
    };
    struct Rec {
        QString key;
        int line;
    };
    std::vector<Rec> ranked, unranked;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& m = markedLines[i];
        if (m.isEmpty()) continue;
        QString key;
        bool ok = true;
        if (m.contains(u'~') && m.size() > 1) {
            for (const QString& part : m.split(u'~')) {
                const QString u = unit(part);
                if (u.isEmpty()) continue;
                if (!table.contains(u)) {
                    ok = false;
                    break;
                }
                key += table.value(u);
            }
        } else {
            const QString u = unit(m);
            ok = !u.isEmpty() && table.contains(u);
            if (ok) key = table.value(u);
        }
        if (ok)
            ranked.push_back({key, i});
        else
            unranked.push_back({QString::number(qint16(lines[i][0].unicode())), i});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Rec& a, const Rec& b) { return a.key < b.key; });
    std::stable_sort(unranked.begin(), unranked.end(),
                     [](const Rec& a, const Rec& b) { return a.key.toInt() < b.key.toInt(); });
    QString out;
    for (const Rec& r : ranked) out += lines[r.line] + kCrLf;
    out += kCrLf + kCrLf;
    for (const Rec& r : unranked) out += lines[r.line] + kCrLf;
    return out;
}

// Lines that reach every branch of the marking: head marks next to each other, marks
// outside the unit range, spaces, typed "~" runs, Latin, Chinese, U+0F0C, precomposed
// letters, half digits, marks at the start and end of a line.
const char16_t* const kTrickyLines[] = {
    u"༄༄༅། །ཀ་", u"༄༅༅", u"༄", u"~", u"~~", u"~~~", u"~ ~", u" ", u"  ཀ", u"ཀ~~~ཁ", u"~ཀ", u"ཀ~",
    u"“ཀ་”", u"〈ཁ〉ཀ", u"《》", u"a b", u"ab", u"中文", u"ཀ་中", u"中ཀ་", u"ཀ\u0F0Cཁ", u"ཀ\u0F73",
    u"\u0F43་", u"ཀ\u0F72\u0F71", u"༡༳༢", u"༢༡", u"ཀཿ", u"ཀ༔", u"༼ཀ༽", u"ཀ x ཁ", u"\u0FD0ཀ", u"ཀ\u0FC6",
    u"\u0F39", u"abc~", u"x", u"\U00010000ཀ", u"ཀ\r", u"\rཀ",
};

QString TrickyText() {
    QString s;
    for (const char16_t* l : kTrickyLines) s += QString::fromUtf16(l) + kCrLf;
    return s;
}

}  // namespace

TEST(TibetanSort, HeadwordSampleGivesTheSortedSample) {
    const QString input = Corpus("headwords-sample.txt");
    const QString expected = Corpus("headwords-sample.sorted.txt");
    ASSERT_FALSE(input.isEmpty());
    // The expected file is 300 lines, each ended by LF, nothing after the last.
    ASSERT_TRUE(expected.endsWith(u'\n'));
    ASSERT_FALSE(expected.endsWith(QStringLiteral("\n\n")));
    QStringList want = expected.split(u'\n');
    want.removeLast();
    ASSERT_EQ(want.size(), 300);
    ASSERT_NE(input, expected);

    const QString sorted = SortTibetanLines(ToCrLf(input));
    // All 300 are ranked: the ranked block and then two empty lines.
    QStringList got = sorted.split(kCrLf);
    ASSERT_EQ(got.size(), 303);
    EXPECT_EQ(got.mid(300), (QStringList{QString(), QString(), QString()}));
    got = got.mid(0, 300);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
}

TEST(TibetanSort, AgreesWithTheLiteralRulesOnCorpusAndTrickyLines) {
    const QStringList px = TableLines(QStringLiteral("px"));
    const QStringList dl = TableLines(QStringLiteral("dl"));
    const SortTables tables = SortTables::Load();
    QStringList texts = {TrickyText()};
    for (const char* name : {"kangyur-D1-vinaya-prose.txt", "kangyur-D12-astasahasrika-prose.txt",
                             "kangyur-D13-sancayagatha-verse.txt", "kangyur-D360-D361-namasamgiti-verse-mantra.txt",
                             "kangyur-D362-kalacakra-verse-digits.txt", "kangyur-D848-D884-dharani-sanskrit.txt"}) {
        const QString text = ToCrLf(Corpus(name));
        ASSERT_FALSE(text.isEmpty()) << name;
        texts << text;
        // Corpus lines cut at every shad and space as well: short lines, many of them ranked.
        texts << QString(text).replace(QStringLiteral("། "), QStringLiteral("།\r\n"));
    }
    int rankedSeen = 0, unrankedSeen = 0;
    for (const QString& text : texts) {
        const QString got = SortTibetanLines(text, tables);
        EXPECT_EQ(got, LiteralSort(text, px, dl));
        // Sorting again changes nothing.
        EXPECT_EQ(SortTibetanLines(got, tables), got);
        const qsizetype split = got.indexOf(QStringLiteral("\r\n\r\n\r\n"));
        rankedSeen += int(got.left(split).count(kCrLf));
        unrankedSeen += int(got.mid(split + 6).count(kCrLf));
    }
    // Both blocks were exercised.
    EXPECT_GT(rankedSeen, 1000);
    EXPECT_GT(unrankedSeen, 100);
}

TEST(TibetanSort, MoreThanAHundredThousandLinesAllSortedStably) {
    QString sample = Corpus("headwords-sample.sorted.txt");
    QStringList headwords = sample.split(u'\n');
    headwords.removeLast();
    ASSERT_EQ(headwords.size(), 300);
    // Line k: a headword (shuffled by a stride) and its number after a space, which
    // adds no rank; every seventh line is unranked Latin. Equal keys must come out in
    // line order, so a line number that wraps or compares as text would show.
    const int count = 123457;
    QString text;
    std::vector<std::vector<int>> byHeadword(300);
    std::vector<int> latin;
    for (int k = 0; k < count; ++k) {
        if (k % 7 == 0) {
            text += QStringLiteral("x") + QString::number(k) + kCrLf;
            latin.push_back(k);
        } else {
            const int h = int((std::int64_t(k) * 211) % 300);
            text += headwords[h] + u' ' + QString::number(k) + kCrLf;
            byHeadword[h].push_back(k);
        }
    }
    QString expected;
    for (int h = 0; h < 300; ++h)
        for (int k : byHeadword[h]) expected += headwords[h] + u' ' + QString::number(k) + kCrLf;
    expected += kCrLf + kCrLf;
    for (int k : latin) expected += QStringLiteral("x") + QString::number(k) + kCrLf;
    const QString got = SortTibetanLines(text);
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
}

TEST(TibetanSort, ProgressCountsLinesAndEntries) {
    const SortTables tables = SortTables::Load();
    std::vector<std::pair<qsizetype, qsizetype>> read, written;
    SortProgress p;
    p.lineRead = [&](qsizetype i, qsizetype m) { read.push_back({i, m}); };
    p.entryWritten = [&](qsizetype j, qsizetype r) { written.push_back({j, r}); };
    // Four lines (one empty), three entries.
    SortTibetanLines(QStringLiteral("ཁ་\r\n\r\nabc\r\nཀ་"), tables, &p);
    EXPECT_EQ(read, (std::vector<std::pair<qsizetype, qsizetype>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
    EXPECT_EQ(written, (std::vector<std::pair<qsizetype, qsizetype>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST(TibetanSort, TablesOfOtherShapes) {
    // Ranks above 65535 (six digits each, so text order is number order), a repeated
    // unit (the first row wins), rows that cannot be read, and marks that overlap each
    // other or hold a space, which the one-pass marking cannot take.
    const QStringList px = {
        QStringLiteral("100001\tཀ"),   QStringLiteral("100002\t་"),  QStringLiteral("100003\tཁ"),
        QStringLiteral("100004\tཀཁ"),  QStringLiteral("100000\tཁ"),  QStringLiteral("bad\tག"),
        QStringLiteral("100005"),      QStringLiteral("100006\t"),   QStringLiteral("100007\tཀ\u0F71\u0F72"),
        QStringLiteral("100008\t།"),   QStringLiteral("099999\tབ"),
    };
    const SortTables plain = SortTables::FromLines(px, {QStringLiteral("་"), QStringLiteral("།")});
    EXPECT_EQ(plain.rank(u"ཁ"), 100003);
    EXPECT_EQ(plain.rank(u"ག"), -1);
    EXPECT_EQ(plain.unitCount(), 7);
    const QStringList markSets[] = {
        {QStringLiteral("་"), QStringLiteral("།")},
        {QStringLiteral("ཀཁ"), QStringLiteral("ཁ"), QStringLiteral("་")},
        {QStringLiteral("x y"), QStringLiteral("་")},
        {QStringLiteral("~"), QStringLiteral("་")},
    };
    const QString text = QStringLiteral(
        "ཁ་ཀ་\r\nཀཁ་\r\nཀ་\r\nབ་ཀ\r\nཀ\u0F73\r\nཀ\u0F73་\r\nག་\r\nx yཀ\r\nཀ~ཁ\r\nཀཁཁ\r\n~\r\n~~~\r\nཀ།ཁ\r\n");
    for (const QStringList& dl : markSets) {
        const SortTables t = SortTables::FromLines(px, dl);
        EXPECT_EQ(SortTibetanLines(text, t), LiteralSort(text, px, dl)) << dl.join(u' ').toStdString();
    }
}
