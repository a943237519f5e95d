#pragma once
// Help and font download open the program's own HTML manual with the desktop's default
// handler. The manual is found beside the program (manual/index.html, as the build
// leaves it) or where an install puts it, relative to the program's folder
// (../share/doc/varnel/manual in the usual layout). The handler is xdg-open where it
// is installed (its exit status says whether a program showed the manual), the
// toolkit's desktop services otherwise. The caller is told whether it worked, so that
// it can say so and give the manual's path.
#include <QString>
#include <QUrl>
#include <functional>

namespace varnel::ui {

// Opens a URL with the desktop's handler; returns whether a handler took it.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);  // empty restores the desktop's handler
// The folder that holds the manual; empty (the default) means the folders below.
void SetManualDir(const QString& dir);
// Where an install puts the manual, relative to the program's folder.
QString InstalledManualRelativeDir();
// The manual's index for a program in `programDir`: <programDir>/manual first, then
// the installed place; when neither holds it, the path beside the program.
QString FindManualIndex(const QString& programDir);
// The manual's index: the folder set by SetManualDir, or found beside the running program.
QString ManualIndexPath();
// The manual's address, with a section when `section` is not empty.
QUrl ManualUrl(const QString& section = QString());

inline const QString kFontsSection = QStringLiteral("fonts");

// Told once whether the manual was shown: false for a missing manual or when no
// program could show it. It may be told after the call returns.
using OpenResult = std::function<void(bool shown)>;
void OpenHelpFile(OpenResult done = {});
void OpenFontDownloadPage(OpenResult done = {});

}  // namespace varnel::ui
