// The one output writer: a file appears whole or not at all, keeps the permissions of
// the file it replaces, follows or replaces links as asked, never replaces a file it
// must not, writes straight into FIFOs and devices, and says which file failed.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "DocumentTestSupport.h"
#include "documents/OutputFile.h"
#include "documents/WriteFile.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

QByteArray Native(const QString& p) { return QFile::encodeName(p); }

mode_t ModeOf(const QString& p) {
    struct stat st {};
    ::lstat(Native(p).constData(), &st);
    return st.st_mode;
}

// Files of the folder, hidden ones (temporary files) included.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

bool WriteAndCommit(const QString& path, const QByteArray& bytes, const OutputOptions& o, QString* error) {
    OutputFile out;
    if (!out.open(Native(path), o, error)) return false;
    out.write(bytes);
    return out.commit(error);
}

class OutputFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

}  // namespace

TEST_F(OutputFileTest, ReplacesWholeAndKeepsPermissions) {
    ASSERT_TRUE(WriteBytes(path("out.txt"), "old"));
    ASSERT_EQ(::chmod(Native(path("out.txt")).constData(), 0640), 0);
    QString error;
    {
        OutputFile out;
        ASSERT_TRUE(out.open(Native(path("out.txt")), OutputOptions{}, &error));
        out.write("new content");
        EXPECT_EQ(ReadBytes(path("out.txt")), "old");  // nothing changes before the commit
        EXPECT_EQ(Entries(dir.path()).size(), 2);      // the temporary file beside it
        ASSERT_TRUE(out.commit(&error)) << error.toStdString();
    }
    EXPECT_EQ(ReadBytes(path("out.txt")), "new content");
    EXPECT_EQ(ModeOf(path("out.txt")) & 07777, mode_t(0640));
    EXPECT_EQ(Entries(dir.path()), QStringList{"out.txt"});

    // A new file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteAndCommit(path("new.txt"), "x", {}, &error));
    EXPECT_EQ(ModeOf(path("new.txt")) & 07777, mode_t(0666 & ~mask));

    // A cancelled (or destroyed) output leaves the old file and no temporary file.
    {
        OutputFile out;
        ASSERT_TRUE(out.open(Native(path("out.txt")), OutputOptions{}, &error));
        out.write("lost");
    }
    EXPECT_EQ(ReadBytes(path("out.txt")), "new content");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"new.txt", "out.txt"}));
}

TEST_F(OutputFileTest, ExistingFilesAndLinks) {
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    ASSERT_TRUE(WriteBytes(path("elsewhere/target.txt"), "outside"));
    ASSERT_EQ(::symlink(Native(path("elsewhere/target.txt")).constData(), Native(path("link.txt")).constData()), 0);
    ASSERT_TRUE(WriteBytes(path("taken.txt"), "kept"));
    OutputOptions keep;
    keep.replaceExisting = false;
    keep.followLinks = false;
    QString error;
    // Not replaced: a file, a link.
    EXPECT_FALSE(WriteAndCommit(path("taken.txt"), "x", keep, &error));
    EXPECT_EQ(error, u"already exists");
    EXPECT_FALSE(WriteAndCommit(path("link.txt"), "x", keep, &error));
    EXPECT_EQ(ReadBytes(path("taken.txt")), "kept");
    // A file that appears while the output is written is not replaced either.
    {
        OutputFile out;
        ASSERT_TRUE(out.open(Native(path("late.txt")), keep, &error));
        out.write("mine");
        ASSERT_TRUE(WriteBytes(path("late.txt"), "theirs"));
        EXPECT_FALSE(out.commit(&error));
        EXPECT_EQ(error, u"already exists");
    }
    EXPECT_EQ(ReadBytes(path("late.txt")), "theirs");

    // Replaced without following: the link becomes a file, the file it named stays.
    OutputOptions replaceLink;
    replaceLink.followLinks = false;
    ASSERT_TRUE(WriteAndCommit(path("link.txt"), "in the folder", replaceLink, &error)) << error.toStdString();
    EXPECT_FALSE(QFileInfo(path("link.txt")).isSymLink());
    EXPECT_EQ(ReadBytes(path("link.txt")), "in the folder");
    EXPECT_EQ(ReadBytes(path("elsewhere/target.txt")), "outside");

    // Followed (the single-file default): the link stays and its file is replaced.
    ASSERT_EQ(::symlink(Native(path("elsewhere/target.txt")).constData(), Native(path("link2.txt")).constData()), 0);
    ASSERT_TRUE(WriteAndCommit(path("link2.txt"), "through", {}, &error));
    EXPECT_TRUE(QFileInfo(path("link2.txt")).isSymLink());
    EXPECT_EQ(ReadBytes(path("elsewhere/target.txt")), "through");
    EXPECT_TRUE(Entries(path("elsewhere")).size() == 1);

    // A folder is never an output.
    EXPECT_FALSE(WriteAndCommit(path("elsewhere"), "x", {}, &error));
    EXPECT_EQ(error, u"is a folder");
}

TEST_F(OutputFileTest, FifoAndDevicesAreWrittenStraightInto) {
    ASSERT_EQ(::mkfifo(Native(path("pipe")).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile f(path("pipe"));
        if (f.open(QIODevice::ReadOnly)) received = f.readAll();
    });
    QString error;
    const bool ok = WriteAndCommit(path("pipe"), QByteArray("through the pipe").repeated(100000), {}, &error);
    reader.join();
    EXPECT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(received, QByteArray("through the pipe").repeated(100000));
    EXPECT_TRUE(S_ISFIFO(ModeOf(path("pipe"))));
    EXPECT_EQ(Entries(dir.path()), QStringList{"pipe"});

    EXPECT_TRUE(WriteAndCommit(QStringLiteral("/dev/null"), "discarded", {}, &error));
    EXPECT_TRUE(S_ISCHR(ModeOf(QStringLiteral("/dev/null"))));

    // A device that is full says so.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        EXPECT_FALSE(WriteAndCommit(QStringLiteral("/dev/full"), "x", {}, &error));
        EXPECT_EQ(error, u"no space left on device");
    }
}

TEST_F(OutputFileTest, DocumentsOfEveryTextFormatMatchTheirEncoding) {
    // The encoder, fed the text in pieces that split surrogate pairs, writes what the
    // whole text encodes to.
    const QString text = QStringLiteral("བོད་ 中文 \U0001F600 end ") + QChar(0xD800) + QStringLiteral(" x");
    for (OutputFormat f : {OutputFormat::Utf8, OutputFormat::Utf16, OutputFormat::Gbk}) {
        SCOPED_TRACE(int(f));
        QString error;
        OutputFile whole, pieces;
        ASSERT_TRUE(whole.open(Native(path("whole")), {}, &error));
        ASSERT_TRUE(pieces.open(Native(path("pieces")), {}, &error));
        TextEncoder a(whole, f), b(pieces, f);
        a.add(text);
        for (qsizetype i = 0; i < text.size(); ++i) b.add(QStringView(text).mid(i, 1));
        a.finish();
        b.finish();
        EXPECT_EQ(a.lost(), b.lost());
        ASSERT_TRUE(whole.commit(&error));
        ASSERT_TRUE(pieces.commit(&error));
        EXPECT_EQ(ReadBytes(path("whole")), ReadBytes(path("pieces")));
        StyledText doc(text, CharFormat{});
        const WriteOutcome w = WriteDocumentFile(path("doc"), f, doc);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(ReadBytes(path("doc")), ReadBytes(path("whole")));
    }
}
