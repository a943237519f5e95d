#pragma once
// Reading a document file into the session's editor: the one function the window's
// Open (after its file dialog) and the command-line converter share, so both see the
// same text, fonts, status message and detected encoding.
//
// The kind of file is decided in this order:
//   by name   .doc, .docx, .odt   Word / OpenDocument, read through LibreOffice
//             .rtf                 rich text
//   by bytes  marks, proof file, UTF-8, UTF-16 without mark, code page 936: see
//             ClassifyTextBytes (TextDecoding.h)
// The file is decoded completely before anything in the session changes: a failed
// open keeps the editor, WorkText and the detection state, and says why in the status
// line.
#include <QByteArray>
#include <QString>

#include "documents/Detection.h"
#include "documents/TextDecoding.h"
#include "session/Session.h"

namespace varnel {

// The window refuses larger files and points to varnel-convert.
inline constexpr qint64 kWindowOpenLimit = 100LL * 1024 * 1024;

struct OpenOptions {
    qint64 maxBytes = kWindowOpenLimit;  // 0: no limit (the command-line converter)
    int officeTimeoutMs = 120000;
};

struct OpenOutcome {
    bool ok = false;
    QString error;       // why it failed, for a message (the status line says it too)
    int statusLine = 0;  // interface line shown: the kind on success, the reason on failure
    bool rich = false;   // the document carries fonts (RTF, Word documents)
    Detected detected = Detected::Empty;  // what detection decided
    // Bytes of a text file that could not be decoded (shown as U+FFFD or dropped);
    // when there are any, the status line says how many (kUndecodableBytesLine)
    // instead of naming the kind.
    qsizetype undecodableBytes = 0;
};

// The whole Open after the dialog: kind, decoding, editor and WorkText, status
// message, FontCheckPending and source-encoding detection.
OpenOutcome OpenDocumentFile(Session& s, const QString& path, const OpenOptions& options);
inline OpenOutcome OpenDocumentFile(Session& s, const QString& path) {
    return OpenDocumentFile(s, path, OpenOptions{});
}

}  // namespace varnel
