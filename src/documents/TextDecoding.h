#pragma once
// What kind of text a file's bytes hold, and decoding them: the part of the Open that
// works on bytes alone, shared by the document opener and the command-line
// converter's streaming path.
#include <QByteArray>
#include <QString>

#include "text/InterfaceLines.h"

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
// The kind of a text file's bytes (not empty), decided in this order:
//   UTF-16 LE / BE or UTF-8 with a byte-order mark;
//   proof file: 0x80 0x86 at a character boundary of a code page 936 walk within the
//     first 502 bytes, unless the file is UTF-8 but for a few bytes;
//   UTF-8: well-formed, with at least one multi-byte character (zero bytes allowed);
//   UTF-16 without mark: its high bytes show at one parity over the whole file (zero
//     and 0x0F bytes for Latin and Tibetan text, the bytes of CJK and private-use
//     blocks with some zero bytes for other text); a stray zero byte is no evidence;
//   UTF-8 with a few ill-formed bytes: sixteen multi-byte characters or more for
//     every such byte, or four Tibetan characters (which code page 936 text read as
//     UTF-8 does not give), so that a short Tibetan text with a stray byte stays
//     UTF-8;
//   plain text in code page 936.
TextKind ClassifyTextBytes(const QByteArray& b);
// Decodes bytes of that kind: marks dropped, lone surrogates kept as they are. What
// cannot be decoded is counted in *undecodable (in bytes): a trailing odd byte of
// UTF-16 (dropped), each maximal ill-formed part of UTF-8 (one U+FFFD each), a code
// page 936 lead byte without its trail byte (U+FFFD).
QString DecodeTextBytes(const QByteArray& b, TextKind k, qsizetype* undecodable = nullptr);
// Drops every 0x80 0x86 pair, then decodes what remains as code page 936 with a byte
// of 0x80 or above always starting a two-byte character (U+FFFD where the pair is not
// a character, or for a last lone byte; those bytes are counted in *undecodable).
QString DecodeProofFile(const QByteArray& b, qsizetype* undecodable = nullptr);

// Interface line of the status message that follows an open whose file held bytes
// that could not be decoded; their number is appended.
inline constexpr int kUndecodableBytesLine = line::kUndecodableBytes;
// The same, for a message on the command line: "3 bytes could not be decoded ...".
QString UndecodableBytesMessage(qsizetype count);

}  // namespace varnel
