// varnel-convert --extension, run as a separate process.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "EngineTestSupport.h"

using namespace varnel::test;

// Runs each of the four extension modes through the CLI process on one text file; to-basic and
// to-extension mirror each other, as do the two HG swaps.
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
        // Each mode writes its own output file, so a result left by an earlier case cannot pass
        // the check, while the input file is rewritten each round.
        const QString out = dir.filePath(QStringLiteral("out-%1.txt").arg(c.mode));
        ASSERT_TRUE(WriteUtf8(in, QString::fromUtf8(c.input)));
        QString err;
        EXPECT_EQ(RunCli({"--extension", c.mode, "--format", "utf8", in, out}, &err), 0) << c.mode << err.toStdString();
        // Surrounding whitespace is trimmed, so only the converted characters are compared.
        EXPECT_EQ(ReadUtf8(out).trimmed(), QString::fromUtf8(c.output)) << c.mode;
    }
}

TEST(ExtensionCli, MissingInputFailsWithoutOutput) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QString err;
    // A missing input file gives exit code 1, an error message and no output file.
    EXPECT_EQ(RunCli({"--extension", "to-basic", dir.filePath("none.txt"), out}, &err), 1);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(QFile::exists(out));
    // An unknown mode gives exit code 2, not the missing-file code 1, even though the input is
    // also missing.
    EXPECT_EQ(RunCli({"--extension", "sideways", dir.filePath("none.txt"), out}), 2);
}
