/*
 * Finds and opens the HTML manual. Each open goes from ManualIndexPath to ManualUrl to an opener:
 * a UrlOpener set by SetUrlOpener first, otherwise xdg-open run as a child process, otherwise
 * QDesktopServices. Both settings live in function-local statics, so they hold for the rest of the
 * process until set again. The caller learns the outcome through OpenResult: at once, or when the
 * process ends if xdg-open is used.
 */
#include "Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace varnel::ui {

namespace {
UrlOpener& Opener() {
    static UrlOpener opener;
    return opener;
}
QString& ManualDirOverride() {
    static QString dir;
    return dir;
}

void Tell(const OpenResult& done, bool shown) {
    if (done) done(shown);
}

// xdg-open reports through its exit status whether a program took the address;
// QDesktopServices only whether xdg-open could be started.
void OpenWithXdg(const QString& xdg, const QUrl& url, const OpenResult& done) {
    // Parenting to the application object lets the process outlive this call; it deletes itself
    // once it finishes or fails to start.
    auto* p = new QProcess(QCoreApplication::instance());
    p->setProgram(xdg);
    p->setArguments({url.toString(QUrl::FullyEncoded)});
    // Discarding xdg-open's output keeps it out of the program's own terminal.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(p, &QProcess::finished, p, [p, done](int code, QProcess::ExitStatus status) {
        Tell(done, status == QProcess::NormalExit && code == 0);
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::errorOccurred, p, [p, done](QProcess::ProcessError e) {
        // Other errors, such as a crash, are still followed by finished, which reports them;
        // handling only FailedToStart keeps done to a single call.
        if (e != QProcess::FailedToStart) return;
        Tell(done, false);
        p->deleteLater();
    });
    p->start();
}

void OpenManual(const QString& section, const OpenResult& done) {
    // A missing index reports false without trying any handler.
    if (!QFileInfo::exists(ManualIndexPath())) {
        Tell(done, false);
        return;
    }
    const QUrl url = ManualUrl(section);
    // A set opener takes the place of both desktop routes and reports at once.
    if (Opener()) {
        Tell(done, Opener()(url));
        return;
    }
    const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdg.isEmpty()) OpenWithXdg(xdg, url, done);
    else Tell(done, QDesktopServices::openUrl(url));
}
}  // namespace

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }
void SetManualDir(const QString& dir) { ManualDirOverride() = dir; }

QString InstalledManualRelativeDir() { return QStringLiteral(VARNEL_MANUAL_FROM_PROGRAM); }

QString FindManualIndex(const QString& programDir) {
    const QDir program(programDir);
    const QString beside = QDir(program.filePath(QStringLiteral("manual"))).filePath(QStringLiteral("index.html"));
    if (QFileInfo::exists(beside)) return beside;
    const QString installed = QDir::cleanPath(
        QDir(program.filePath(InstalledManualRelativeDir())).filePath(QStringLiteral("index.html")));
    if (QFileInfo::exists(installed)) return installed;
    // When neither place holds the manual, the path beside the program is returned, so callers
    // always get a path.
    return beside;
}

QString ManualIndexPath() {
    if (!ManualDirOverride().isEmpty()) return QDir(ManualDirOverride()).filePath(QStringLiteral("index.html"));
    return FindManualIndex(QCoreApplication::applicationDirPath());
}

QUrl ManualUrl(const QString& section) {
    // absoluteFilePath turns a relative override into an absolute path before it becomes a file
    // URL.
    QUrl url = QUrl::fromLocalFile(QFileInfo(ManualIndexPath()).absoluteFilePath());
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}

void OpenHelpFile(OpenResult done) { OpenManual(QString(), done); }
void OpenFontDownloadPage(OpenResult done) { OpenManual(kFontsSection, done); }

}  // namespace varnel::ui
