#pragma once
// Reading a document file into the session's editor: the one function the window's
// Open (after its file dialog) and the command-line converter share, so both see the
// same text, fonts, status message and detected encoding.
//
// The kind of file is decided in this order:
//   by name   .doc, .docx, .odt   Word / OpenDocument, read through LibreOffice
//             .rtf                 rich text
//   by bytes  UTF-16 LE / BE or UTF-8 with a byte-order mark
//             proof file           0x80 0x86 at a character boundary of a code page
//                                  936 walk within the first 502 bytes
//             UTF-16 without mark  zero bytes among the first 1024; the byte order
//                                  whose high bytes explain those bytes best
//             UTF-8 without mark   strictly valid and holding a multi-byte sequence
//             plain text           code page 936
// The file is decoded completely before anything in the session changes: a failed
// open keeps the editor, WorkText and the detection state, and says why in the status
// line.
#include <QByteArray>
#include <QString>

#include "documents/Detection.h"
#include "session/Session.h"

namespace varnel {

// The window refuses larger files and points to varnel-convert.
inline constexpr qint64 kWindowOpenLimit = 100LL * 1024 * 1024;

enum class TextKind {
    Proof,         // typesetting proof file, turned into plain text
    Utf16LeMark,
    Utf16BeMark,
    Utf8Mark,
    Utf16Le,       // without mark
    Utf16Be,       // without mark
    Utf8,          // without mark
    Gbk,           // plain text in code page 936
};

// Interface line naming the kind in the status line (51/52 for proof files depend on
// the detected font; Proof gives 52 here).
int TextKindStatusLine(TextKind k);
// The kind of a text file's bytes (not empty).
TextKind ClassifyTextBytes(const QByteArray& b);
// Decodes bytes of that kind: marks dropped, a trailing odd byte of UTF-16 ignored,
// lone surrogates kept as they are, invalid code page 936 or UTF-8 as U+FFFD.
QString DecodeTextBytes(const QByteArray& b, TextKind k);
// Drops every 0x80 0x86 pair, then decodes what remains as code page 936 with a byte
// of 0x80 or above always starting a two-byte character (U+FFFD where the pair is not
// a character, or for a last lone byte).
QString DecodeProofFile(const QByteArray& b);

// The interface line of the status message for a document that ends early. (The
// interface tables have yet to carry it; until then its English words are shown.)
inline constexpr int kEndedEarlyLine = 74;

enum class NameKind { Text, Rtf, Doc, Docx, Odt };
// The kind a file's name gives it: ".doc", ".docx", ".odt", ".rtf" (any letter case);
// any other name is text.
NameKind KindByName(const QString& path);

struct OpenOptions {
    qint64 maxBytes = kWindowOpenLimit;  // 0: no limit
    int officeTimeoutMs = 120000;
    // No name to go by (the standard input): RTF, Word and OpenDocument content is
    // recognised by its first bytes.
    bool kindFromContent = false;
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
    // Opened, but not all is well: the document ends early or holds no text.
    QString warning;
    bool endedEarly = false;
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
OpenOutcome OpenDecodedText(Session& s, QString text, TextKind kind);

}  // namespace varnel
