#pragma once
// The Save command after its dialog: the editor's content written in the format of
// the chosen filter entry.
//
//   entry 1  RTF                                  name with extension ".rtf"
//   entry 2  Word 97 document (DOC)               name with extension ".doc"
//   entry 3  UTF-16 little-endian with mark       name with extension ".txt"
//   entry 4  plain text in code page 936          the chosen name unchanged
//   entry 5  Word 2007 document (DOCX)            name with extension ".docx"
//   entry 6  OpenDocument text (ODT)              name with extension ".odt"
//   other    as entry 4
// Setting an extension replaces everything from the last "." of the file-name part, or
// appends it when that part has no ".". DOC, DOCX and ODT are converted by LibreOffice
// from an RTF written in a private temporary folder: no other file is written. The
// target is written whole or not at all.
//
// The final name can differ from the one the dialog confirmed: the window computes it
// first with SaveTargetPath and, when a file of that name exists, asks before calling
// SaveDocumentFile, which replaces it.
#include <QString>

#include "documents/WriteFile.h"
#include "session/Session.h"

namespace varnel {

// `extension` includes the dot: ".rtf".
QString SetExtension(const QString& path, const QString& extension);
// The format of a filter entry of the save dialog: the one place entry numbers mean
// something.
OutputFormat SaveEntryFormat(int filterEntry);
// The path SaveDocumentFile will write for this choice.
QString SaveTargetPath(const QString& chosenPath, OutputFormat format);

struct SaveOutcome {
    bool ok = false;
    QString path;            // the file written (or that failed)
    QString error;           // why it failed
    int statusLine = 0;      // the interface line shown
    int lostCharacters = 0;  // characters code page 936 could not hold, written as "?"
    QString rememberPath;    // the name the next dialog starts with
};

// Writes the editor's content (UTF-16: the editor's current text) and says in the
// status line what happened: saved, characters lost to code page 936 with their
// count, LibreOffice missing or failing, or the file not writable. Nothing in the
// document, the editor or the detection state changes.
SaveOutcome SaveDocumentFile(Session& s, const QString& chosenPath, OutputFormat format);

}  // namespace varnel
