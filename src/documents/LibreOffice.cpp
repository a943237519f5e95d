#include "LibreOffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace varnel {

QString FindSoffice() {
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty()) return p;
    }
    const QString fallback = QStringLiteral("/usr/lib/libreoffice/program/soffice");
    return QFileInfo(fallback).isExecutable() ? fallback : QString();
}

bool LibreOfficeAvailable() { return !FindSoffice().isEmpty(); }

OfficeResult ConvertWithLibreOffice(const QString& inputPath, const QString& filter,
                                    const QString& outDir, int timeoutMs) {
    OfficeResult r;
    const QString soffice = FindSoffice();
    if (soffice.isEmpty()) {
        r.error = QStringLiteral("LibreOffice (soffice) not found; install the package libreoffice-writer-nogui");
        return r;
    }
    QTemporaryDir profile;
    if (!profile.isValid()) {
        r.error = QStringLiteral("cannot create a temporary profile folder");
        return r;
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("HOME"), profile.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {
        QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
        QStringLiteral("--convert-to"), filter,
        QStringLiteral("--outdir"), outDir,
        QFileInfo(inputPath).absoluteFilePath()};
    const QString ext = filter.section(u':', 0, 0);
    const QString out = QDir(outDir).filePath(QFileInfo(inputPath).completeBaseName() + u'.' + ext);
    // An old file of that name must not pass for the result.
    if (QFileInfo::exists(out) && !QFile::remove(out)) {
        r.error = QStringLiteral("cannot replace ") + out;
        return r;
    }
#ifdef Q_OS_UNIX
    // soffice starts helper processes; in a session of its own they can all be ended
    // together when the timeout strikes.
    p.setChildProcessModifier([] { ::setsid(); });
#endif
    p.start(soffice, args);
    if (!p.waitForStarted(10000)) {
        r.error = QStringLiteral("LibreOffice could not be started");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
#ifdef Q_OS_UNIX
        if (p.processId() > 0) ::kill(-pid_t(p.processId()), SIGKILL);
#endif
        p.kill();
        p.waitForFinished(5000);
        r.error = QStringLiteral("LibreOffice did not finish in time");
        return r;
    }
    if (p.exitStatus() != QProcess::NormalExit || !QFileInfo::exists(out) || QFileInfo(out).size() == 0) {
        r.error = QStringLiteral("LibreOffice could not convert the file: ") +
                  QString::fromUtf8(p.readAll()).trimmed().left(300);
        return r;
    }
    r.ok = true;
    r.outputPath = out;
    return r;
}

}  // namespace varnel
