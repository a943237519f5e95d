#include "Help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "EditorHost.h"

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
}  // namespace

void SetUrlOpener(UrlOpener opener) { Opener() = std::move(opener); }
void SetManualDir(const QString& dir) { ManualDirOverride() = dir; }

QString ManualIndexPath() {
    // The build copies the manual beside the program, and the install puts it in the
    // same place, so one rule finds it in both.
    const QString dir = ManualDirOverride().isEmpty()
                            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("manual"))
                            : ManualDirOverride();
    return QDir(dir).filePath(QStringLiteral("index.html"));
}

QUrl ManualUrl(const QString& section) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(ManualIndexPath()).absoluteFilePath());
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}

static void OpenManual(const QString& section) {
    // A missing manual or a desktop without a handler leaves everything as it was.
    if (!QFileInfo::exists(ManualIndexPath())) return;
    const QUrl url = ManualUrl(section);
    if (Opener()) Opener()(url);
    else QDesktopServices::openUrl(url);
}

void OpenHelpFile() { OpenManual(QString()); }
void OpenFontDownloadPage() { OpenManual(kFontsSection); }

}  // namespace varnel::ui
