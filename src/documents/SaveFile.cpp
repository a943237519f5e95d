/*
 * Works out the Save command's target name from a filter entry and writes the editor's content
 * there, reporting the result in the status line. SaveEntryFormat and SaveTargetPath give the
 * format and final name that SaveDocumentFile then writes. The content is copied before s.Run, and
 * the outcome reaches the status line only after the run returns.
 */
#include "SaveFile.h"

#include <QFileInfo>

#include "documents/LibreOffice.h"
#include "text/InterfaceLines.h"

namespace varnel {

QString SetExtension(const QString& path, const QString& extension) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot counts only after the last slash, so "dir.v/notes" gets ".rtf" appended as
    // "dir.v/notes.rtf", while "a/b.txt" becomes "a/b.rtf"; with neither present both indexes are
    // -1 and the extension is appended.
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
    // Entry 4 and every unlisted number, including 0 and negatives, fall through to code page 936
    // text.
    default: return OutputFormat::Gbk;
    }
}

QString SaveTargetPath(const QString& chosenPath, OutputFormat f) {
    // Code page 936 text keeps the name as chosen; every other format gets its
    // extension.
    return f == OutputFormat::Gbk ? chosenPath : SetExtension(chosenPath, u'.' + FormatExtension(f));
}

SaveOutcome SaveDocumentFile(Session& s, const QString& chosenPath, OutputFormat format) {
    SaveOutcome r;
    r.path = SaveTargetPath(chosenPath, format);
    const bool office = format == OutputFormat::Doc || format == OutputFormat::Docx ||
                        format == OutputFormat::Odt;
    // Office formats remember the name with its extension; text formats remember the name exactly
    // as the dialog returned it.
    r.rememberPath = office ? r.path : chosenPath;
    const QString name = QFileInfo(r.path).fileName();
    // A path ending in "/" has an empty file-name part.
    if (name.isEmpty()) {
        r.error = QStringLiteral("no file name");
        r.statusLine = line::kCannotSave;
        s.status.showMessage(line::kCannotSave, chosenPath);
        return r;
    }
    // The content is taken here; writing it (and LibreOffice's conversion) may run
    // on a worker while the window keeps answering.
    const StyledText content = s.editor().content();
    WriteOutcome w;
    bool cancelled = false;
    s.Run([&](ProgressSink& progress) {
        const OfficeCancelScope cancel([&progress] { return progress.cancelled(); });
        w = WriteDocumentFile(r.path, format, content);
        // A cancel request counts only when the write also failed, so a write that finished
        // despite a late request is reported as saved.
        cancelled = !w.ok && progress.cancelled();
    });
    if (!w.ok) {
        r.error = w.error;
        if (cancelled) {
            // Stopped on request: the target was not written.
            r.statusLine = line::kCancelled;
            s.status.showMessage(line::kCancelled);
        } else if (w.officeMissing) {
            r.statusLine = line::kNoLibreOffice;
            s.status.showMessage(line::kNoLibreOffice);
        } else if (w.officeFailed) {
            r.statusLine = line::kLibreOfficeFailed;
            s.status.showMessage(line::kLibreOfficeFailed, w.error);
        } else {
            r.statusLine = line::kCannotSave;
            s.status.showMessage(line::kCannotSave, name + QStringLiteral(" (") + w.error + u')');
        }
        return r;
    }
    r.ok = true;
    r.lostCharacters = w.lostCharacters;
    // A save that lost characters reports their count instead of the path.
    if (w.lostCharacters > 0) {
        r.statusLine = line::kLostToGbk;
        s.status.showMessage(line::kLostToGbk, QString::number(w.lostCharacters));
    } else {
        r.statusLine = line::kSaved;
        s.status.showMessage(line::kSaved, r.path);
    }
    return r;
}

}  // namespace varnel
