// What varnel-convert refuses, and what it does not pass off as success: write errors
// of every file it writes, plain-text outputs for encodings that need their fonts,
// conversions that change nothing in a text of another encoding, files that are no
// text at all, and the smaller cases of option spelling and standard streams. Each
// goes through varnel-convert, the quick front, so that both programs are held to it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include "CliProcess.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using clitest::ProcessSetup;
using clitest::Result;
using clitest::RunProcess;

namespace {

const QString kLine = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཀྲུང་གོ abc\r\n");

QByteArray N(const QString& s) { return QFile::encodeName(s); }

class Refusal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(clitest::WriteFileBytes(path("u.txt"), kLine.repeated(20).toUtf8()));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray p(const char* name) const { return N(path(QString::fromUtf8(name))); }
    ProcessSetup inDir() const { return clitest::InFolder(N(dir.path())); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QTemporaryDir dir;
};

}  // namespace

// Every file the program writes (the output, the report) that cannot be written ends
// the run with a message and exit 1, and leaves no partial file.
TEST_F(Refusal, WriteErrorsOfEveryFileEndWithAMessage) {
    // Many distinct stacks without a row: the report is far larger than the output
    // (and than what stderr gets), so a file size limit between the two stops only it.
    QString stacks;
    for (int k = 2; k < 32; ++k) stacks += QStringLiteral("ཀ") + QString(k, QChar(0x0F7A)) + u' ';
    ASSERT_TRUE(clitest::WriteFileBytes(path("stacks.txt"), stacks.toUtf8()));
    struct Case {
        const char* what;
        QList<QByteArray> args;
        ProcessSetup::Stdout stdoutKind;
        rlim_t fileSizeLimit;
        const char* message;
    };
    using S = ProcessSetup::Stdout;
    const QList<QByteArray> conv = {"--from", "Himalaya", "--to", "BZD"};
    const Case cases[] = {
        {"report to /dev/full", conv + QList<QByteArray>{"--report", "/dev/full", "u.txt", "o.txt"}, S::File, 0,
         "no space left on device"},
        {"report to /dev/full, document path", conv + QList<QByteArray>{"--report", "/dev/full", "u.txt", "o.rtf"},
         S::File, 0, "no space left on device"},
        {"report over the file size limit",
         conv + QList<QByteArray>{"--report", "r.tsv", "stacks.txt", "o.txt"}, S::File, 3000, "cannot write the report"},
        {"batch report over the file size limit",
         conv + QList<QByteArray>{"--report", "r.tsv", "--out-dir", "out", "stacks.txt"}, S::File, 3000,
         "cannot write the report"},
        {"report to a closed standard output", conv + QList<QByteArray>{"--report", "-", "u.txt", "o.txt"}, S::Closed, 0,
         "closed"},
        {"output to /dev/full, streamed", conv + QList<QByteArray>{"u.txt", "/dev/full"}, S::File, 0,
         "no space left on device"},
        {"output to /dev/full, document", conv + QList<QByteArray>{"--format", "rtf", "u.txt", "/dev/full"}, S::File, 0,
         "no space left on device"},
        {"output to a closed standard output", conv + QList<QByteArray>{"u.txt", "-"}, S::Closed, 0, "closed"},
        {"output to a pipe nobody reads", conv + QList<QByteArray>{"u.txt", "-"}, S::BrokenPipe, 0, "closed the pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(path("out")).removeRecursively();
        ProcessSetup setup = inDir();
        setup.stdoutKind = c.stdoutKind;
        setup.fileSizeLimit = c.fileSizeLimit;
        const Result r = RunProcess(c.args, setup);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive)) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"Invalid argument")) << r.err.toStdString();
        // One message for the failure: a broken pipe stops the conversion at once.
        EXPECT_EQ(r.err.count(QString::fromUtf8(c.message), Qt::CaseInsensitive), 1) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path("o.txt")));
        EXPECT_FALSE(QFile::exists(path("o.rtf")));
        EXPECT_FALSE(QFile::exists(path("r.tsv")));
        for (const QString& e : entries()) EXPECT_FALSE(e.startsWith(u'.')) << e.toStdString();  // no temporary file
    }
}

// Sambhota and the font families outside China put glyphs on codes that mean nothing
// without the font: a plain-text output for them is refused; a batch writes RTF.
TEST_F(Refusal, FontKeyedTargetsAreNeverWrittenAsPlainText) {
    for (const char* to : {"Sambhota", "TMW", "TM", "Sambhota1", "LTibetan", "TCRC"}) {
        SCOPED_TRACE(to);
        const QList<QList<QByteArray>> refused = {
            {"u.txt", "o.txt"},
            {"--format", "utf16", "u.txt", "o.rtf"},
            {"--format", "GBK", "u.txt", "o.txt"},
            {"--out-dir", "out", "--format", "utf8", "u.txt"},
        };
        for (const QList<QByteArray>& args : refused) {
            SCOPED_TRACE(args.join(' ').toStdString());
            const Result r = RunProcess(QList<QByteArray>{"--from", "Himalaya", "--to", to} + args, inDir());
            EXPECT_EQ(r.code, 2) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(u"RTF, DOCX or ODT")) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(path("o.txt")) || QFile::exists(path("o.rtf")) || QFile::exists(path("out/u.txt")));
        }
        // A batch of plain texts writes RTF for them by default, with the fonts.
        QDir(path("out")).removeRecursively();
        const Result batch = RunProcess({"--from", "Himalaya", "--to", to, "--out-dir", "out", "u.txt"}, inDir());
        ASSERT_EQ(batch.code, 0) << batch.err.toStdString();
        EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList{"u.rtf"});
        const rtf::ReadResult back = rtf::ReadRtf(clitest::ReadFileBytes(path("out/u.rtf")));
        ASSERT_TRUE(back.ok);
        ASSERT_GT(back.text.runCount(), 0);
        EXPECT_NE(back.text.runFormat(0).font, QString());
        QDir(path("out")).removeRecursively();
    }
}

// A conversion that leaves the text as it was while the text reads as another
// encoding (a wrong --from) says what it found and writes nothing, unless --force.
TEST_F(Refusal, NothingConvertedInATextOfAnotherEncodingFails) {
    ASSERT_EQ(RunProcess({"--from", "Himalaya", "--to", "BZD", "u.txt", "bzd.txt"}, inDir()).code, 0);
    ASSERT_TRUE(clitest::WriteFileBytes(path("w.txt"), "bkra shis bde legs\r\n"));
    ASSERT_TRUE(clitest::WriteFileBytes(path("ascii.txt"), "only latin letters\r\n"));
    ASSERT_TRUE(clitest::WriteFileBytes(path("u.rtf"), rtf::WriteRtf(StyledText(kLine, CharFormat{kHimalayaFont, 24}))));
    struct Case {
        const char *from, *to, *input, *output;
        const char* found;  // what the message names; null: the conversion succeeds
    };
    const Case cases[] = {
        {"BZD", "Himalaya", "u.txt", "o.txt", "Himalaya"},     // the quick front's case
        {"BZD", "Himalaya", "u.txt", "o.rtf", "Himalaya"},     // the document path
        {"TY", "Himalaya", "u.rtf", "o.rtf", "Himalaya"},      // fonts of its own
        {"HG", "Himalaya", "u.txt", "o.txt", "Himalaya"},
        {"Himalaya", "TY", "bzd.txt", "o.txt", "BZD"},
        {"BZD", "Himalaya", "w.txt", "o.txt", "EWTS"},
        {"BZD", "Himalaya", "ascii.txt", "o.txt", nullptr},    // nothing to convert, nothing else found
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.input + " -> " + c.output);
        QFile::remove(path(c.output));
        const Result r = RunProcess({"--from", c.from, "--to", c.to, c.input, c.output}, inDir());
        if (!c.found) {
            EXPECT_EQ(r.code, 0) << r.err.toStdString();
            continue;
        }
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(u"nothing was converted")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("reads as %1").arg(QLatin1String(c.found)))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(path(c.output)));
        const Result forced = RunProcess({"--from", c.from, "--to", c.to, "--force", c.input, c.output}, inDir());
        EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
        EXPECT_TRUE(QFile::exists(path(c.output)));
    }
}

// Images, PostScript, archives and programs given as text are refused by their first bytes
// (a PDF is a document the Open reads),
// with what they look like; a text that merely starts with such letters is not.
TEST_F(Refusal, BinaryFilesGivenAsTextAreRefused) {
    const QByteArray tail = kLine.toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* kind;  // null: read as the text it is
    };
    const Case cases[] = {
        {"image.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) + tail, "PNG image"},
        {"photo.txt", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF", 10) + tail, "JPEG image"},
        {"anim", QByteArray("GIF89a\x01\0\x01\0", 10) + tail, "GIF image"},
        {"paper.txt", "%!PS-Adobe-3.0\n" + tail, "PostScript document"},
        {"archive.txt", QByteArray("PK\3\4\x14\0\0\0", 8) + tail, "ZIP archive"},
        {"data.gz", QByteArray("\x1F\x8B\x08\0", 4) + tail, "gzip archive"},
        {"program", QByteArray("\x7F" "ELF\x02\x01\x01\0", 8) + tail, "ELF executable"},
        {"setup.txt", QByteArray("MZ\x90\0\x03\0\0\0", 8) + tail, "Windows executable"},
        {"word.txt", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + tail, "Word 97-2003"},
        {"letters.txt", "MZ and PK are letters; %PDF too\r\n" + tail, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clitest::WriteFileBytes(path(QString::fromUtf8(c.name)), c.bytes));
        for (const char* output : {"o.txt", "o.rtf"}) {
            QFile::remove(path(QString::fromUtf8(output)));
            const Result r = RunProcess({"--from", "Himalaya", "--to", "BZD", c.name, output}, inDir());
            if (!c.kind) {
                EXPECT_EQ(r.code, 0) << r.err.toStdString();
                continue;
            }
            EXPECT_EQ(r.code, 1) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.kind))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(path(QString::fromUtf8(output))));
        }
    }
    // Standard input: what the Open reads by content (a zipped or Word document) is
    // left to it; an image is refused.
    const Result piped = RunProcess({"--from", "Himalaya", "--to", "BZD", "-", "o.txt"},
                                    clitest::InFolder(N(dir.path()), cases[0].bytes));
    EXPECT_EQ(piped.code, 1);
    EXPECT_TRUE(piped.err.contains(u"standard input: looks like a PNG image")) << piped.err.toStdString();
    // A batch says it for the file and goes on with the others.
    const Result batch = RunProcess({"--from", "Himalaya", "--to", "BZD", "--out-dir", "out", "image.txt", "u.txt"}, inDir());
    EXPECT_EQ(batch.code, 1);
    EXPECT_TRUE(batch.err.contains(u"image.txt: looks like a PNG image")) << batch.err.toStdString();
    EXPECT_EQ(QDir(path("out")).entryList(QDir::Files), QStringList{"u.txt"});
}

// Option values in any letter case; standard input that is the output file; a
// document with no text.
TEST_F(Refusal, SmallerCases) {
    ASSERT_TRUE(clitest::WriteFileBytes(path("u.rtf"), rtf::WriteRtf(StyledText(kLine, CharFormat{kHimalayaFont, 24}))));
    struct Case {
        const char* what;
        QList<QByteArray> args;
        int code;
    };
    const Case cases[] = {
        {"--mode in capitals", {"--from", "Himalaya", "--to", "BZD", "--mode", "SCRIPTS", "u.txt", "o.txt"}, 0},
        {"--mode, mixed case, quick front's case", {"--from", "Himalaya", "--to", "BZD", "--mode", "Plain", "u.txt", "o.txt"}, 0},
        {"--dedris-variant in lower case", {"--from", "Himalaya", "--to", "Sambhota", "--dedris-variant", "dedris", "u.rtf", "o.rtf"}, 0},
        {"--extension in capitals", {"--extension", "TO-BASIC", "u.txt", "o.txt"}, 0},
        {"an empty RTF", {"--from", "BZD", "--to", "Himalaya", "empty.rtf", "o.rtf"}, 1},
        {"an empty text", {"--from", "BZD", "--to", "Himalaya", "empty.txt", "o.txt"}, 1},
    };
    ASSERT_TRUE(clitest::WriteFileBytes(path("empty.rtf"), "{\\rtf1}"));
    ASSERT_TRUE(clitest::WriteFileBytes(path("empty.txt"), ""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path("o.txt"));
        QFile::remove(path("o.rtf"));
        const Result r = RunProcess(c.args, inDir());
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(path("o.txt")) || QFile::exists(path("o.rtf")), c.code == 0);
    }
    // The Dedris variant is written in its own spelling whatever the letter case given.
    ASSERT_EQ(RunProcess({"--from", "Himalaya", "--to", "Sambhota", "--dedris-variant", "DEDRIS", "u.rtf", "o.rtf"}, inDir()).code, 0);
    EXPECT_TRUE(clitest::ReadFileBytes(path("o.rtf")).contains("Dedris"));
    EXPECT_FALSE(clitest::ReadFileBytes(path("o.rtf")).contains("DEDRIS"));

    // "- u.txt < u.txt": the standard input is the output file; it is refused as the
    // input named by itself is, and the file keeps its text.
    const QByteArray before = clitest::ReadFileBytes(path("u.txt"));
    // A shell gives the program the file itself as its standard input.
    const QByteArray script = "exec \"$0\" --from Himalaya --to BZD - u.txt < u.txt";
    const Result self = RunProcess({"-c", script, VARNEL_CONVERT_EXE}, [&] {
        ProcessSetup s = inDir();
        s.program = "/bin/sh";
        return s;
    }());
    EXPECT_EQ(self.code, 2) << self.err.toStdString();
    EXPECT_TRUE(self.err.contains(u"is the input")) << self.err.toStdString();
    EXPECT_EQ(clitest::ReadFileBytes(path("u.txt")), before);
}
