// What did not convert: a summary on stderr and, with --report, a tab-separated list.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "CliTestUtil.h"

namespace {

QString ReadUtf8(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool WriteUtf8(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

}  // namespace

TEST(ConvertReport, UnconvertibleStacksAreListedWithCountAndFirstPosition) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // མྣཱ has no row in TY; it stays whole, twice, first at the start of the output.
    const QString in = dir.filePath("in.txt"), out = dir.filePath("out.txt"), tsv = dir.filePath("r.tsv");
    ASSERT_TRUE(WriteUtf8(in, QStringLiteral("མྣཱ་བཀྲ་ཤིས། མྣཱ\r\n")));
    const CliResult r = RunConvert({"--from", "Himalaya", "--to", "TY", "--report", tsv, in, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("2 unconverted (1 distinct, 6 code units)"))) << r.err.toStdString();
    const QStringList lines = ReadUtf8(tsv).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("item\tcode points\tcount\tfirst position"));
    EXPECT_EQ(lines[1], QStringLiteral("མྣཱ\tU+0F58 U+0FA3 U+0F71\t2\t0"));

    // Everything converts: no summary, and the report holds its heading alone.
    ASSERT_TRUE(WriteUtf8(in, QStringLiteral("བཀྲ་ཤིས།\r\n")));
    const CliResult ok = RunConvert({"--from", "Himalaya", "--to", "TY", "--report", tsv, in, out});
    ASSERT_EQ(ok.exitCode, 0);
    EXPECT_FALSE(ok.err.contains(QStringLiteral("unconverted")));
    EXPECT_EQ(ReadUtf8(tsv).split(u'\n', Qt::SkipEmptyParts).size(), 1);
    // A report file that cannot be written fails the run.
    const CliResult bad = RunConvert({"--from", "Himalaya", "--to", "TY", "--report", dir.filePath("no/such/dir/r.tsv"), in, out});
    EXPECT_EQ(bad.exitCode, 1);
}

// A text converted to a text streams; it says and lists what did not convert as the
// document route does, positions in the output text. Extended Wylie streams too.
TEST(ConvertReport, StreamedTextReportsAsTheDocumentRouteDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath("in.txt"), tsv = dir.filePath("r.tsv");
    struct Case {
        const char *from, *to;
        QString text;
        const char* summary;
    };
    const QString line = QStringLiteral("མྣཱ་བཀྲ་ཤིས། ཐྐ་མྣཱ\r\n");
    const QList<Case> cases = {
        {"Himalaya", "TY", line.repeated(3000), "9000 unconverted (2 distinct"},
        {"EWTS", "Himalaya", QStringLiteral("bkra shis B\r\n").repeated(2000), "2000 unconverted (1 distinct"},
        {"EWTS", "BZD", QStringLiteral("bkra shis B\r\n").repeated(2000), "2000 unconverted (1 distinct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        ASSERT_TRUE(WriteUtf8(in, c.text));
        const CliResult streamed = RunConvert({"--from", c.from, "--to", c.to, "--report", tsv, in, dir.filePath("o.txt")});
        ASSERT_EQ(streamed.exitCode, 0) << streamed.err.toStdString();
        EXPECT_TRUE(streamed.err.contains(QString::fromUtf8(c.summary))) << streamed.err.toStdString();
        const QString streamedTsv = ReadUtf8(tsv);
        const CliResult document = RunConvert({"--from", c.from, "--to", c.to, "--report", tsv, in, dir.filePath("o.rtf")});
        ASSERT_EQ(document.exitCode, 0) << document.err.toStdString();
        EXPECT_EQ(streamed.err.section(u':', 1), document.err.section(u':', 1));
        EXPECT_EQ(streamedTsv, ReadUtf8(tsv));
        EXPECT_GT(streamedTsv.count(u'\n'), 1);
    }
}
