#include "SaveFile.h"

#include <QFileInfo>

namespace varnel {

QString SetExtension(const QString& path, const QString& extension) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot > slash) return path.left(dot) + extension;
    return path + extension;
}

OutputFormat SaveEntryFormat(int filterEntry) {
    switch (filterEntry) {
    case 1: return OutputFormat::Rtf;
    case 2: return OutputFormat::Doc;
    case 3: return OutputFormat::Utf16;
    case 5: return OutputFormat::Docx;
    case 6: return OutputFormat::Odt;
    default: return OutputFormat::Gbk;
    }
}

QString SaveTargetPath(const QString& chosenPath, int filterEntry) {
    // Code page 936 text keeps the name as chosen; every other entry gets its format's
    // extension.
    const OutputFormat f = SaveEntryFormat(filterEntry);
    return f == OutputFormat::Gbk ? chosenPath : SetExtension(chosenPath, u'.' + FormatExtension(f));
}

SaveOutcome SaveDocumentFile(Session& s, const QString& chosenPath, int filterEntry) {
    SaveOutcome r;
    const OutputFormat format = SaveEntryFormat(filterEntry);
    r.path = SaveTargetPath(chosenPath, filterEntry);
    const bool office = format == OutputFormat::Doc || format == OutputFormat::Docx ||
                        format == OutputFormat::Odt;
    r.rememberPath = office ? r.path : chosenPath;
    const QString name = QFileInfo(r.path).fileName();
    if (name.isEmpty()) {
        r.error = QStringLiteral("no file name");
        r.statusLine = 29;
        s.ShowStatusMessage(29, chosenPath);
        return r;
    }
    const WriteOutcome w = WriteDocumentFile(r.path, format, s.editor().content());
    if (!w.ok) {
        r.error = w.error;
        if (w.officeMissing) {
            r.statusLine = 31;
            s.ShowStatusMessage(31);
        } else if (w.officeFailed) {
            r.statusLine = 32;
            s.ShowStatusMessage(32, w.error);
        } else {
            r.statusLine = 29;
            s.ShowStatusMessage(29, name + QStringLiteral(" (") + w.error + u')');
        }
        return r;
    }
    r.ok = true;
    r.lostCharacters = w.lostCharacters;
    if (w.lostCharacters > 0) {
        r.statusLine = 33;
        s.ShowStatusMessage(33, QString::number(w.lostCharacters));
    } else {
        r.statusLine = 35;
        s.ShowStatusMessage(35, r.path);
    }
    return r;
}

}  // namespace varnel
