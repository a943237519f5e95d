#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "Cli.h"
#include "documents/OpenFile.h"

namespace varnel::cli {

void Error(const QString& message) {
    std::fputs(("varnel-convert: " + message + "\n").toUtf8().constData(), stderr);
}

int Usage(const QString& message) {
    Error(message);
    std::fputs("Try 'varnel-convert --help'.\n", stderr);
    return kExitUsage;
}

bool LoadInput(Session& s, const QString& path, QString* error) {
    if (!QFileInfo(path).isFile()) {
        *error = path + QStringLiteral(": no such file");
        return false;
    }
    // The converter has no size limit: it is where the window sends files too large to open.
    OpenOptions options;
    options.maxBytes = 0;
    const OpenOutcome r = OpenDocumentFile(s, path, options);
    if (!r.ok) *error = path + QStringLiteral(": ") + r.error;
    return r.ok;
}

bool WriteOutput(Session& s, const QString& path, const Options& o, QString* error) {
    const OutputFormat f = o.format ? *o.format : FormatFromPath(path);
    const WriteOutcome w = WriteDocumentFile(path, f, s.editor().content());
    if (!w.ok) {
        *error = path + QStringLiteral(": ") + w.error;
        return false;
    }
    if (w.lostCharacters > 0)
        Error(QStringLiteral("%1: %2 characters cannot be held by code page 936 and were written as \"?\"")
                  .arg(path).arg(w.lostCharacters));
    return true;
}

}  // namespace varnel::cli
