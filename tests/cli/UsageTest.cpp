/*
 * Runs the converter with --help and with a set of bad argument lists. Help must exit 0 and
 * mention every option, each value list shown and the exit status section; every bad list must
 * exit 2 and print something on standard error.
 */
#include <gtest/gtest.h>

#include "CliTestUtil.h"

TEST(CliUsage, HelpPrintsTheWholeContract) {
    const CliResult r = RunConvert({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    // Each fragment must appear verbatim in the help text on standard output.
    for (const char* part : {"--from ENC --to ENC", "--mode plain|scripts|encodings", "--dedris-variant",
                             "--selection START:LENGTH", "--out-dir DIR", "--detect INPUT", "--sort",
                             "--extension to-basic|to-extension|to-jbhgzwbz|to-a-tibetan", "--format F",
                             "utf16", "gbk", "--report FILE", "-j N", "Exit status"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(part))) << part;
}

TEST(CliUsage, BadArgumentsExitTwo) {
    // Cases: no arguments, --from without its partner, an unknown encoding, an encoding name given
    // in lower case, an unknown mode, --sort with one file, an unknown option and an unknown
    // format.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--from"), QStringLiteral("BZD")},
        {QStringLiteral("--from"), QStringLiteral("XYZ"), QStringLiteral("--to"), QStringLiteral("TY"),
         QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--from"), QStringLiteral("ty"), QStringLiteral("--to"), QStringLiteral("TY"),
         QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--from"), QStringLiteral("BZD"), QStringLiteral("--to"), QStringLiteral("TY"),
         QStringLiteral("--mode"), QStringLiteral("fast"), QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--sort"), QStringLiteral("only-one-file")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("--from"), QStringLiteral("BZD"), QStringLiteral("--to"), QStringLiteral("TY"),
         QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("a"), QStringLiteral("b")},
    };
    for (const QStringList& args : cases) {
        const CliResult r = RunConvert(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}
