#pragma once
#include <QString>
#include <QStringList>

namespace varnel {
// The interface lines of "JM_HZ" (Chinese) or "JM_HIMA" (Tibetan); line n is
// element n - 1. InterfaceLines.h names every line.
QStringList LoadInterfaceTexts(const QString& resourceName);
}  // namespace varnel
