#pragma once
// Readable failure output for QString comparisons: text with line breaks shown as \r \n.
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    QString v = s;
    v.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    *os << '"' << v.toStdString() << '"';
}
