/*
 * Finds a named table's bytes, first among those registered at run time (kept upper-cased under a
 * mutex), then among the files embedded under :/tables, matched without regard to case. The bytes
 * are then read as UTF-16 text without its first unit and cut into CR LF lines, and MakeTableBytes
 * builds bytes of that same shape.
 */
#include "TableResource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>

// Q_INIT_RESOURCE is called from outside the namespace.
static void InitTableResources() { Q_INIT_RESOURCE(varnel_tables); }

namespace varnel {
namespace {

QMutex& RegistryMutex() {
    static QMutex m;
    return m;
}

QHash<QString, QByteArray>& Registry() {
    static QHash<QString, QByteArray> r;
    return r;
}

QString ResourcePath(const QString& name) {
    // The embedded file names are listed once, on the first lookup that reaches here.
    static const QStringList entries = [] {
        InitTableResources();
        return QDir(QStringLiteral(":/tables")).entryList(QDir::Files);
    }();
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return QStringLiteral(":/tables/") + e;
    return {};
}

}  // namespace

void RegisterTableResource(const QString& name, const QByteArray& bytes) {
    QMutexLocker lock(&RegistryMutex());
    Registry().insert(name.toUpper(), bytes);
}

QByteArray TableResourceBytes(const QString& name) {
    {
        QMutexLocker lock(&RegistryMutex());
        auto it = Registry().constFind(name.toUpper());
        // A registered table shadows an embedded one of the same name.
        if (it != Registry().constEnd()) return *it;
    }
    const QString path = ResourcePath(name);
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString TableResourceText(const QString& name) {
    const QByteArray b = TableResourceBytes(name);
    if (b.size() < 2) return {};
    // Drop the first code unit (the byte-order mark); a trailing odd byte is ignored.
    const qsizetype units = b.size() / 2;
    // Six bytes give three units; the text is units 1 and 2.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()) + 1, units - 1);
}

QStringList TableLines(const QString& name) {
    QStringList pieces = TableResourceText(name).split(QStringLiteral("\r\n"));
    // "a\r\nb\r\n" splits to a, b and ""; dropping the empty piece leaves two lines, and empty
    // text gives no lines.
    if (!pieces.isEmpty()) pieces.removeLast();
    return pieces;
}

QByteArray MakeTableBytes(const QStringList& lines) {
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

}  // namespace varnel
