// varnel-convert --extension, run as a separate process.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

int RunCli(const QStringList& args, QString* err = nullptr) {
    QProcess p;
    p.start(QStringLiteral(VARNEL_CONVERT_EXE), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (err) *err = QString::fromUtf8(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString ReadUtf8(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<unreadable>");
    return QString::fromUtf8(f.readAll());
}

void WriteUtf8(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

}  // namespace

TEST(ExtensionCli, EachConversionOnATextFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct { const char* mode; const char* input; const char* output; } cases[] = {
        {"to-basic", "\uF30C\u0F0B\uF300", "\u0F40\u0FB1\u0F72\u0F0B\u0F68\u0F72"},
        {"to-extension", "\u0F40\u0FB1\u0F72\u0F0B\u0F68\u0F72", "\uF30C\u0F0B\uF300"},
        {"to-jbhgzwbz", "娥而x", "┼╄x"},
        {"to-a-tibetan", "┼╄x", "娥而x"},
    };
    for (const auto& c : cases) {
        const QString in = dir.filePath(QStringLiteral("in.txt"));
        const QString out = dir.filePath(QStringLiteral("out-%1.txt").arg(c.mode));
        WriteUtf8(in, QString::fromUtf8(c.input));
        QString err;
        EXPECT_EQ(RunCli({"--extension", c.mode, "--format", "utf8", in, out}, &err), 0) << c.mode << err.toStdString();
        EXPECT_EQ(ReadUtf8(out).trimmed(), QString::fromUtf8(c.output)) << c.mode;
    }
}

TEST(ExtensionCli, MissingInputFailsWithoutOutput) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QString err;
    EXPECT_EQ(RunCli({"--extension", "to-basic", dir.filePath("none.txt"), out}, &err), 1);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(RunCli({"--extension", "sideways", dir.filePath("none.txt"), out}), 2);
}
