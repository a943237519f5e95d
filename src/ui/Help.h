#pragma once
// Help and font download open the program's own HTML manual, installed beside the
// program as manual/index.html, with the desktop's default handler.
#include <QString>
#include <QUrl>
#include <functional>

namespace varnel::ui {

// Opens a URL with the desktop's handler; returns whether a handler took it.
using UrlOpener = std::function<bool(const QUrl&)>;
void SetUrlOpener(UrlOpener opener);  // empty restores QDesktopServices::openUrl
// The folder that holds the manual; empty (the default) means <program folder>/manual.
void SetManualDir(const QString& dir);
QString ManualIndexPath();
// The manual's address, with a section when `section` is not empty.
QUrl ManualUrl(const QString& section = QString());

inline const QString kFontsSection = QStringLiteral("fonts");

}  // namespace varnel::ui
