#pragma once
// Shared pieces of the document tests: fixture paths and readable QString output.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>
#include <ostream>

#include "text/Encodings.h"

// A source or target choice written as a panel row number, -1 for none.
inline std::optional<varnel::Encoding> Choice(int index) {
    if (index < 0) return std::nullopt;
    return varnel::EncodingByIndex(index);
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace varnel::testing {

inline QString Fixture(const char* name) {
    return QStringLiteral(VARNEL_TEST_DATA "/documents/") + QString::fromUtf8(name);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString& path, const QByteArray& b) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

}  // namespace varnel::testing
