/*
 * Starts the program with the arguments, waits up to the timeout in milliseconds, then reads
 * standard output and error as UTF-8; on timeout it kills the program and returns the defaults
 * with nothing read.
 */
#pragma once
// Runs varnel-convert as a separate process for the command-line tests.
#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

inline CliResult RunConvert(const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(QStringLiteral(VARNEL_CONVERT_EXE), args);
    CliResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // A crash reports -1, the same as a timeout.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
