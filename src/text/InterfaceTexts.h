#pragma once
#include <QString>
#include <QStringList>

namespace varnel {
// The 73 interface lines of "JM_HZ" (Chinese) or "JM_HIMA" (Tibetan); line n is
// element n - 1.
QStringList LoadInterfaceTexts(const QString& resourceName);
}  // namespace varnel
