#pragma once
// Table resources embedded in the program: UTF-16LE with byte-order mark, CR LF lines,
// TAB-separated fields. Names are matched without regard to case.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QList>

namespace varnel {

// Raw bytes of the named resource; empty when there is none.
QByteArray TableResourceBytes(const QString& name);
// The resource as text without the byte-order mark; empty when there is none.
QString TableResourceText(const QString& name);
// The lines of the resource: split at CR LF, the piece after the last CR LF ignored.
QStringList TableLines(const QString& name);
// Makes an extra resource available by name (tests use small tables of their own).
void RegisterTableResource(const QString& name, const QByteArray& bytes);
// Builds resource bytes from lines: FF FE, UTF-16LE, each line ended by CR LF.
QByteArray MakeTableBytes(const QStringList& lines);

}  // namespace varnel
