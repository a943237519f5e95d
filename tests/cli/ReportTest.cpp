// What did not convert: a summary on stderr and, with --report, a tab-separated list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "CliProcess.h"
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

// --report names a file of its own: never an input or an output, by any spelling or
// link; "-" is the standard output unless the conversion writes there.
TEST(ConvertReport, ReportPathIsCheckedLikeAnOutput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = QStringLiteral("མྣཱ་བཀྲ་ཤིས།\r\n");
    ASSERT_TRUE(WriteUtf8(dir.filePath("in.txt"), text));
    ASSERT_TRUE(WriteUtf8(dir.filePath("b.txt"), text));
    ASSERT_TRUE(QFile::link(dir.filePath("in.txt"), dir.filePath("link.txt")));
    ASSERT_TRUE(QFile::link(dir.filePath("new.txt"), dir.filePath("dangling.txt")));
    const QByteArray rtfInput = "{\\rtf1{\\fonttbl{\\f0 Microsoft Himalaya;}}\\f0 \\u3926?\\u3964?\\u3921?\\u3851?}";
    ASSERT_TRUE(clitest::WriteFileBytes(dir.filePath("in.rtf"), rtfInput));
    const QByteArray inBefore = clitest::ReadFileBytes(dir.filePath("in.txt"));
    const QByteArray cwd = QFile::encodeName(dir.path());
    struct Case {
        const char* what;
        QList<QByteArray> args;  // after --from Himalaya --to TY
        int code;
    };
    const Case cases[] = {
        {"the input", {"--report", "in.txt", "in.txt", "out.txt"}, 2},
        {"the input, another spelling", {"--report", "./sub/../in.txt", "in.txt", "out.txt"}, 2},
        {"the input through a link", {"--report", "link.txt", "in.txt", "out.txt"}, 2},
        {"the input of an RTF output", {"--report", "in.txt", "in.txt", "out.rtf"}, 2},
        {"an RTF input", {"--report", "in.rtf", "in.rtf", "out.rtf"}, 2},
        {"the output", {"--report", "out.txt", "in.txt", "out.txt"}, 2},
        {"the output, another spelling", {"--report", "./out.txt", "in.txt", "out.txt"}, 2},
        {"the output through a link that names nothing yet", {"--report", "dangling.txt", "in.txt", "new.txt"}, 2},
        {"- while the output is standard output", {"--report", "-", "in.txt", "-"}, 2},
        {"an input of a batch", {"--report", "b.txt", "--out-dir", "o", "in.txt", "b.txt"}, 2},
        {"an output of a batch", {"--report", "o/in.txt", "--out-dir", "o", "in.txt", "b.txt"}, 2},
        {"an output of a batch, another spelling", {"--report", "./o/../o/b.txt", "--out-dir", "o/", "in.txt", "b.txt"}, 2},
        {"a file of its own", {"--report", "r.tsv", "in.txt", "out.txt"}, 0},
    };
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.filePath("out.txt"));
        QFile::remove(dir.filePath("out.rtf"));
        const clitest::Result r =
            clitest::RunProcess(QList<QByteArray>{"--from", "Himalaya", "--to", "TY"} + c.args, clitest::InFolder(cwd));
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_EQ(clitest::ReadFileBytes(dir.filePath("in.txt")), inBefore);
        EXPECT_EQ(clitest::ReadFileBytes(dir.filePath("b.txt")), inBefore);
        EXPECT_EQ(clitest::ReadFileBytes(dir.filePath("in.rtf")), rtfInput);
        if (c.code == 0) continue;
        EXPECT_TRUE(r.err.contains(u"--report")) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")) || QFile::exists(dir.filePath("new.txt")) ||
                     QFile::exists(dir.filePath("o")));
        EXPECT_FALSE(QFile::exists(dir.filePath("-")));
    }
    // "--report -" with a file output: the list on standard output, the file as usual.
    const clitest::Result toStdout =
        clitest::RunProcess({"--from", "Himalaya", "--to", "TY", "--report", "-", "in.txt", "out.txt"}, clitest::InFolder(cwd));
    ASSERT_EQ(toStdout.code, 0) << toStdout.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(toStdout.out), QStringLiteral("item\tcode points\tcount\tfirst position\nམྣཱ\tU+0F58 U+0FA3 U+0F71\t1\t0\n"));
    EXPECT_TRUE(QFile::exists(dir.filePath("out.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("-")));
}

// A batch's report lists every file's items, led by the file's name, in the order of
// the inputs, whatever number of files is converted at once; a file that failed or
// converted everything adds no line.
TEST(ConvertReport, BatchReportListsEveryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray cwd = QFile::encodeName(dir.path());
    QList<QByteArray> inputs;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        // Every third file converts whole; the others leave i + 1 stacks of one kind.
        const QString text = i % 3 == 2 ? QStringLiteral("བཀྲ་ཤིས།\r\n")
                                        : QStringLiteral("མྣཱ་").repeated(i + 1) + QStringLiteral("ཐྐ་\r\n");
        ASSERT_TRUE(WriteUtf8(dir.filePath(name), text));
        inputs << QFile::encodeName(name);
    }
    inputs << "missing.txt";
    QString expected = QStringLiteral("file\titem\tcode points\tcount\tfirst position\n");
    for (int i = 0; i < 12; ++i) {
        if (i % 3 == 2) continue;
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        expected += QStringLiteral("%1\tམྣཱ\tU+0F58 U+0FA3 U+0F71\t%2\t0\n").arg(name).arg(i + 1);
        expected += QStringLiteral("%1\tཐྐ\tU+0F50 U+0F90\t1\t%2\n").arg(name).arg(4 * (i + 1));
    }
    for (const char* jobs : {"1", "4", "12"}) {
        SCOPED_TRACE(jobs);
        QDir(dir.filePath("out")).removeRecursively();
        const clitest::Result r = clitest::RunProcess(
            QList<QByteArray>{"--from", "Himalaya", "--to", "TY", "--report", "r.tsv", "-j", jobs, "--out-dir", "out"} + inputs,
            clitest::InFolder(cwd));
        EXPECT_EQ(r.code, 1) << r.err.toStdString();  // the missing file
        EXPECT_EQ(ReadUtf8(dir.filePath("r.tsv")), expected);
    }
}
