// SIGINT, SIGTERM or SIGHUP while LibreOffice converts: LibreOffice ends, no temporary
// file or folder is left, and the output that existed before is untouched.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <memory>

#include "CliProcess.h"
#include "documents/LibreOffice.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

// Whether a running process has `needle` in its environment.
bool ProcessWithEnvironment(const QByteArray& needle) {
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString pid = it.next();
        QFile env(pid + QStringLiteral("/environ"));
        if (env.open(QIODevice::ReadOnly) && env.readAll().contains(needle)) {
            QFile stat(pid + QStringLiteral("/stat"));
            // A zombie has ended; it only waits to be reaped.
            if (stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ")) return true;
        }
    }
    return false;
}

// LibreOffice has started once its profile folder holds its "user" folder.
bool OfficeRunning(const QString& tmp) {
    for (const QString& d : QDir(tmp).entryList({QStringLiteral("varnel-*")}, QDir::Dirs))
        if (QDir(QDir(tmp).filePath(d)).exists(QStringLiteral("user"))) return true;
    return false;
}

}  // namespace

TEST(Interrupt, LibreOfficeEndsAndNothingIsLeftBehind) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
    struct Attempt {
        int signal;
        QTemporaryDir dir;
        clitest::Child child;
        QString tmp() const { return dir.filePath(QStringLiteral("tmp")); }
    };
    std::vector<std::unique_ptr<Attempt>> runs;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        auto r = std::make_unique<Attempt>();
        r->signal = sig;
        ASSERT_TRUE(QDir().mkpath(r->tmp()));
        QFile in(r->dir.filePath(QStringLiteral("in.rtf")));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly));
        in.write(rtf::WriteRtf(StyledText(QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།\r\n").repeated(200), CharFormat{kHimalayaFont, 24})));
        in.close();
        QFile old(r->dir.filePath(QStringLiteral("out.docx")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous");
        old.close();
        clitest::ProcessSetup setup;
        setup.cwd = QFile::encodeName(r->dir.path());
        setup.environment = {"TMPDIR=" + QFile::encodeName(r->tmp())};
        ASSERT_TRUE(r->child.start({"--from", "Himalaya", "--to", "BZD", "in.rtf", "out.docx"}, setup));
        runs.push_back(std::move(r));
    }
    for (auto& r : runs) {
        SCOPED_TRACE(r->signal);
        // Generous: LibreOffice starts slowly on a loaded machine.
        for (int i = 0; i < 3000 && !OfficeRunning(r->tmp()); ++i) ::usleep(50000);
        ASSERT_TRUE(OfficeRunning(r->tmp())) << "LibreOffice did not start";
        ASSERT_EQ(::kill(r->child.pid(), r->signal), 0);
    }
    for (auto& r : runs) {
        SCOPED_TRACE(r->signal);
        const clitest::Result result = r->child.wait(120000);
        EXPECT_EQ(result.code, 128 + r->signal) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(u"interrupted")) << result.err.toStdString();
        EXPECT_EQ(QDir(r->tmp()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        EXPECT_EQ(QDir(r->dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"in.rtf", "out.docx"}));
        QFile out(r->dir.filePath(QStringLiteral("out.docx")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), "previous");
        EXPECT_FALSE(ProcessWithEnvironment("TMPDIR=" + QFile::encodeName(r->tmp())));
    }
}

// A program started with these signals ignored (under nohup, or as a shell's
// background job) keeps them ignored: the conversion finishes and is put in place.
// Both programs: the quick front's own case, and the full program's streamed and
// document paths.
TEST(Interrupt, SignalsInheritedAsIgnoredStayIgnored) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile in(dir.filePath(QStringLiteral("in.txt")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    const QByteArray line = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ཀྲུང་གོ abc\r\n").toUtf8();
    for (int i = 0; i < 300000; ++i) in.write(line);
    in.close();
    struct Case {
        const char* what;
        QList<QByteArray> args;
        const char* output;
    };
    const Case cases[] = {
        {"quick front", {"in.txt", "out.txt"}, "out.txt"},
        {"full program, streamed", {"--format", "gbk", "in.txt", "out.gbk"}, "out.gbk"},
        {"full program, document", {"in.txt", "out.rtf"}, "out.rtf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clitest::ProcessSetup setup;
        setup.cwd = QFile::encodeName(dir.path());
        setup.ignoredSignals = {SIGHUP, SIGINT, SIGTERM};
        clitest::Child child;
        ASSERT_TRUE(child.start(QList<QByteArray>{"--from", "Himalaya", "--to", "BZD"} + c.args, setup));
        // The signals are sent while the output is being written (its temporary file
        // exists), or, on a machine fast enough to finish first, after the end.
        const QString output = dir.filePath(QString::fromUtf8(c.output));
        auto writing = [&] {
            return !QDir(dir.path()).entryList({QStringLiteral(".out*")}, QDir::Files | QDir::Hidden).isEmpty();
        };
        for (int i = 0; i < 120000 && !writing() && !QFile::exists(output); ++i) ::usleep(1000);
        for (int sig : {SIGHUP, SIGINT, SIGTERM}) ::kill(child.pid(), sig);
        const clitest::Result r = child.wait(300000);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(u"interrupted")) << r.err.toStdString();
        EXPECT_GT(QFileInfo(output).size(), 1000000);
        QFile::remove(output);
    }
}
