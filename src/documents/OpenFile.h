#pragma once
// Reading a document file into the session's editor: the one function the window's
// Open (after its file dialog) and the command-line converter share, so both see the
// same text, fonts, status message and detected encoding.
//
// The kind of file is decided in this order:
//   by name   .doc, .docx, .odt   Word / OpenDocument: a DOCX or ODT package is read
//                                  directly, a Word 97 document through LibreOffice
//             .rtf                 rich text
//             .pdf                 the PDF's text layer (also any file starting "%PDF-")
//   by bytes  marks, proof file, UTF-8, UTF-16 without mark, code page 936: see
//             ClassifyTextBytes (TextDecoding.h)
// The file is decoded completely before anything in the session changes: a failed
// open keeps the editor, WorkText and the detection state, and says why in the status
// line.
#include <QByteArray>
#include <QString>

#include <memory>

#include "documents/Detection.h"
#include "documents/TextDecoding.h"
#include "session/Session.h"

namespace varnel {
namespace rtf {
struct RtfLayout;
}

// The window refuses larger files and points to varnel-convert.
inline constexpr qint64 kWindowOpenLimit = 100LL * 1024 * 1024;


// The interface line of the status message for a document that ends early. (The
// interface tables have yet to carry it; until then its English words are shown.)
inline constexpr int kEndedEarlyLine = line::kEndedEarly;

enum class NameKind { Text, Rtf, Doc, Docx, Odt, Pdf };
// The kind a file's name gives it: ".doc", ".docx", ".odt", ".rtf", ".pdf" (any letter case);
// any other name is text.
NameKind KindByName(const QString& path);

struct OpenOptions {
    qint64 maxBytes = kWindowOpenLimit;  // 0: no limit
    int officeTimeoutMs = 120000;
    // No name to go by (the standard input): RTF, Word and OpenDocument content is
    // recognised by its first bytes.
    bool kindFromContent = false;
    // An RTF document is read with its layout (OpenOutcome::rtfLayout), so that a
    // converted text can be written back into it; its headers, footers and notes are
    // then part of the text.
    bool keepLayout = false;
    // The command-line converter has no size limit: it is where the window sends
    // files too large to open.
    static OpenOptions CommandLine() {
        OpenOptions o;
        o.maxBytes = 0;
        return o;
    }
};

struct OpenOutcome {
    bool ok = false;
    QString error;       // why it failed, for a message (the status line says it too)
    // Interface line of the kind on success, of the reason on failure. (For a document
    // that ends early the status line says so instead of naming the kind.)
    int statusLine = 0;
    bool rich = false;   // the document carries fonts (RTF, Word documents)
    Detected detected = Detected::Empty;  // what detection decided
    // Bytes of a text file that could not be decoded (shown as U+FFFD or dropped);
    // when there are any, the status line says how many (kUndecodableBytesLine)
    // instead of naming the kind.
    qsizetype undecodableBytes = 0;
    // Opened, but not all is well: the document ends early or holds no text.
    QString warning;
    bool endedEarly = false;
    // With OpenOptions::keepLayout, an RTF document's layout (null otherwise).
    std::shared_ptr<const rtf::RtfLayout> rtfLayout;
};

// The whole Open after the dialog: kind, decoding, editor and WorkText, status
// message, FontCheckPending and source-encoding detection. A document that ends
// before any of its text fails; one that ends early but has text opens with a warning.
OpenOutcome OpenDocumentFile(Session& s, const QString& path, const OpenOptions& options);
inline OpenOutcome OpenDocumentFile(Session& s, const QString& path) {
    return OpenDocumentFile(s, path, OpenOptions{});
}
// The same for bytes already read; `name` gives the kind by name (and the name in
// messages).
OpenOutcome OpenDocumentBytes(Session& s, QByteArray bytes, const QString& name, const OpenOptions& options);
// The last part of opening a text file: decoded text (breaks as CR LF) of that kind
// into the editor and WorkText, with detection and the status message.
OpenOutcome OpenDecodedText(Session& s, QString text, TextKind kind, qsizetype undecodableBytes = 0);

}  // namespace varnel
