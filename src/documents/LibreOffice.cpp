/*
 * Runs soffice as a child process to convert one file and reports the outcome in one line.
 * ConvertWithLibreOffice finds the program and prepares a private profile folder with its own tmp.
 * It starts the process in a new session, registers it as a process group, and polls it in slices
 * of at most 100 ms. Between slices, the timeout or this thread's cancel check, installed by
 * OfficeCancelScope, can kill the whole group. RoundTripThroughOffice writes the caller's bytes
 * into a temporary folder, converts them there and reads the result back.
 */
#include "LibreOffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <csignal>
#include <unistd.h>

#include "documents/Messages.h"
#include "documents/OutputFile.h"
#include "documents/TempFiles.h"

namespace varnel {
namespace {

// The innermost scope's check on this thread, or null. Each scope saves the previous pointer and
// restores it when it ends, so scopes nest.
thread_local const OfficeCancelCheck* tCancelCheck = nullptr;

// LibreOffice's console output (javaldx warnings, its own temporary paths) means
// nothing to the user; a failure is said in one line of our own.
QString FailureLine(const QByteArray& console, int exitCode) {
    if (console.contains("source file could not be loaded"))
        return QStringLiteral("LibreOffice could not read the document");
    return QStringLiteral("LibreOffice could not convert the document (exit status %1)").arg(exitCode);
}

}  // namespace

OfficeCancelScope::OfficeCancelScope(OfficeCancelCheck check) : check_(std::move(check)), previous_(tCancelCheck) {
    tCancelCheck = &check_;
}

OfficeCancelScope::~OfficeCancelScope() { tCancelCheck = previous_; }

const OfficeCancelCheck* CurrentCancelCheck() { return tCancelCheck; }

QString FindSoffice() {
    // PATH is searched for soffice and then libreoffice; the fixed path is used only when neither
    // is found and it is executable.
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty()) return p;
    }
    const QString fallback = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo(fallback).isExecutable() ? fallback : QString();
}

bool LibreOfficeAvailable() { return !FindSoffice().isEmpty(); }

QString LibreOfficeMissingText() {
    return QStringLiteral("LibreOffice (soffice) not found; install the package libreoffice-writer-nogui");
}

OfficeResult ConvertWithLibreOffice(const QString& inputPath, const QString& filter,
                                    const QString& outDir, int timeoutMs) {
    OfficeResult r;
    const QString soffice = FindSoffice();
    if (soffice.isEmpty()) {
        r.error = LibreOfficeMissingText();
        return r;
    }
    if (!QFileInfo(inputPath).isFile()) {
        r.error = QStringLiteral("LibreOffice was given no document to convert");
        return r;
    }
    // The profile, and every temporary file LibreOffice makes, in one private folder.
    TemporaryFolder profile;
    if (!profile.isValid() || !QDir().mkpath(profile.filePath(QStringLiteral("tmp")))) {
        r.error = QStringLiteral("cannot create a temporary profile folder");
        return r;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The locale is fixed to C.UTF-8. HOME and TMPDIR point into the private profile, so what
    // soffice writes there stays out of the user's home and the shared temp dir.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), profile.path());
    env.insert(QStringLiteral("TMPDIR"), profile.filePath(QStringLiteral("tmp")));
    p.setProcessEnvironment(env);
    // Merged channels let readAll() on failure return both stdout and stderr, which FailureLine
    // searches for its phrase.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
        QStringLiteral("--convert-to"), filter,
        QStringLiteral("--outdir"), outDir,
        QFileInfo(inputPath).absoluteFilePath()};
    // soffice names its result after the input's complete base name plus the filter's part before
    // the first colon. For example, "docx:MS Word 2007 XML" applied to "document.doc" gives
    // "<outDir>/document.docx".
    const QString ext = filter.section(u':', 0, 0);
    const QString out = QDir(outDir).filePath(QFileInfo(inputPath).completeBaseName() + u'.' + ext);
    // An old file of that name must not pass for the result.
    if (QFileInfo::exists(out) && !QFile::remove(out)) {
        r.error = QStringLiteral("cannot replace ") + out;
        return r;
    }
    // soffice starts helper processes; in a session of their own they can all be ended
    // together when the timeout strikes or the program is interrupted. The signals that
    // the command line blocks (or ignores) for its own handling are restored for them.
    p.setChildProcessModifier([] {
        ::setsid();
        const sigset_t set = InterruptSignals();
        sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
    });
    qint64 leader = 0;
    {
        // Starting the process and registering its group both happen while LockTemporaries is
        // held. The unregistration below takes the same lock.
        auto lock = LockTemporaries();
        p.start(soffice, args);
        if (!p.waitForStarted(10000)) {
            r.error = QStringLiteral("LibreOffice could not be started");
            return r;
        }
        // Because the child called setsid, its process id is also its process group id.
        leader = p.processId();
        RegisterProcessGroup(leader);
    }
    // Waits in short slices, so that a user's cancel ends the run as the timeout does.
    const OfficeCancelCheck* cancel = CurrentCancelCheck();
    QElapsedTimer waited;
    waited.start();
    bool finished = false, cancelled = false;
    while (!finished && waited.elapsed() < timeoutMs) {
        // Each slice is the time left, capped at 100 ms and never below 1 ms. With a 120000 ms
        // timeout and 119950 ms elapsed, it waits 50 ms.
        finished = p.waitForFinished(int(std::min<qint64>(100, std::max<qint64>(1, timeoutMs - waited.elapsed()))));
        // Qt's waitForFinished returns false when the process is no longer running, so a process
        // that has already stopped is taken as finished rather than waited on until the timeout.
        if (!finished && p.state() == QProcess::NotRunning) finished = true;
        if (!finished && cancel && (*cancel)()) {
            cancelled = true;
            break;
        }
    }
    if (!finished) {
        // A negative pid signals the whole group, so the helper processes die along with the
        // leader.
        if (leader > 0) ::kill(-pid_t(leader), SIGKILL);
        p.kill();
        p.waitForFinished(5000);
    }
    {
        auto lock = LockTemporaries();
        UnregisterProcessGroup(leader);
    }
    if (!finished) {
        r.cancelled = cancelled;
        r.error = cancelled ? QStringLiteral("cancelled") : QStringLiteral("LibreOffice did not finish in time");
        return r;
    }
    // Success needs a normal exit and a non-empty output file. Anything else becomes a single line
    // from FailureLine instead of soffice's console text.
    if (p.exitStatus() != QProcess::NormalExit || !QFileInfo::exists(out) || QFileInfo(out).size() == 0) {
        r.error = FailureLine(p.readAll(), p.exitCode());
        return r;
    }
    r.ok = true;
    r.outputPath = out;
    return r;
}

OfficeRoundTrip RoundTripThroughOffice(const QString& inputExtension,
                                       const std::function<void(OutputFile&)>& writeInput,
                                       const QString& filter, int timeoutMs) {
    OfficeRoundTrip r;
    if (!LibreOfficeAvailable()) {
        r.missing = true;
        r.error = LibreOfficeMissingText();
        return r;
    }
    TemporaryFolder dir;
    if (!dir.isValid()) {
        r.error = QStringLiteral("cannot create a temporary folder");
        return r;
    }
    // The input is always named "document.<ext>" inside the private folder. This is also the base
    // name that ConvertWithLibreOffice derives the result's name from.
    const QString input = dir.filePath(QStringLiteral("document.") + inputExtension);
    OutputFile file;
    QString error;
    bool written = file.open(input, &error);
    if (written) {
        writeInput(file);
        written = file.commit(&error);
    }
    if (!written) {
        r.error = QStringLiteral("cannot write the temporary copy for LibreOffice (%1): %2")
                      .arg(DisplayName(input), error);
        return r;
    }
    const QString outDir = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    const OfficeResult converted = ConvertWithLibreOffice(input, filter, outDir, timeoutMs);
    if (!converted.ok) {
        r.cancelled = converted.cancelled;
        r.error = converted.error;
        return r;
    }
    QFile result(converted.outputPath);
    if (!result.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot read LibreOffice's result: ") + result.errorString();
        return r;
    }
    r.bytes = result.readAll();
    // An empty result counts as a failure even though soffice reported success.
    r.ok = !r.bytes.isEmpty();
    if (!r.ok) r.error = QStringLiteral("LibreOffice wrote an empty file");
    return r;
}

}  // namespace varnel
