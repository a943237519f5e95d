#pragma once
// What kind of text a file's bytes hold, and decoding them: the part of the Open that
// works on bytes alone, shared by the document opener and the command-line
// converter's streaming path.
#include <QByteArray>
#include <QString>

namespace varnel {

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

}  // namespace varnel
