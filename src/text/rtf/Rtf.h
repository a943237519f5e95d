#pragma once
// Our own RTF reader and writer: RTF <-> StyledText.
//
// The reader leaves a format field unset (empty font, size 0, automatic colour) where
// the RTF names none, so that a caller inserting at a selection can fill them from the
// format set there. Paragraph breaks (\par, \line, and CR or LF written as escapes)
// become CR LF.
//
// Each character takes the font, size, bold and italic of its script's slot: Tibetan
// and the other complex scripts the \rtlch slot (\af, \afs, \ab, \ai after \rtlch),
// CJK, legacy-encoded and private-use characters the \dbch slot, everything else the
// Latin slot (\f, \fs, \b, \i, or \af after \loch/\hich); a slot left unset falls back
// to the Latin one, and that one to \deff. Spaces, digits and punctuation take the
// Latin slot in a left-to-right run (after \ltrch, or with no direction given) and the
// complex slot in a right-to-left one (after \rtlch), whatever stands before them; in
// a run whose own group makes \dbch the character type they take the \dbch slot.
// \'hh bytes are decoded with the code page of the current font's \fcharset (or \cpg),
// else \ansicpg; font names with their own entry's code page.
//
// Reading ends when the document's outermost group closes, so text that follows the
// closed \rtf1 group inside an outer group ("{{\rtf1}\U3904?}") is read.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "text/StyledText.h"

namespace varnel::rtf {

struct RtfLayout;

// Groups nested deeper than this make the input unreadable (ReadResult.ok false).
inline constexpr int kMaxGroupDepth = 2000;

struct ReadResult {
    StyledText text;     // what was read; partial when !ok
    bool ok = true;      // false when the input is not RTF or cannot be read
    QString error;       // why, for a message
    bool endedEarly = false;  // the input ended before the document's outermost group closed
    // ReadRtfKeepingLayout: everything the document holds beyond the text.
    std::shared_ptr<const RtfLayout> layout;
};

// RTF file bytes; bytes above 0x7F outside escapes are decoded with the current code page.
ReadResult ReadRtf(const QByteArray& bytes);
// The same, keeping the document's layout: the text also holds the text of headers,
// footers and notes, each run carries its hole's number (RtfLayout.h) as keep, and
// the result's `layout` lets WriteRtf write a converted text back into the document.
ReadResult ReadRtfKeepingLayout(const QByteArray& bytes);
// RTF held as a string (what SelRTF and TextRTF take); characters above U+007F outside
// escapes are taken as they are.
ReadResult ReadRtf(const QString& rtf);

// A complete RTF document, pure ASCII: font table (non-ASCII names in code page 936
// when it holds them, else as \uN?), colour table, one group per run with its font and
// size in every slot (\f and \af, \fs and \afs, \b with \ab, \i with \ai), every
// non-ASCII code unit as \uN?, paragraph breaks as \par. ReadRtf(WriteRtf(t)) == t.
QByteArray WriteRtf(const StyledText& text);
// The same bytes handed to `sink` in pieces of about a megabyte as they are written,
// so that a large document never exists whole as RTF in memory.
using RtfSink = std::function<void(const char* data, qsizetype size)>;
void WriteRtf(const StyledText& text, const RtfSink& sink);

// `text` (the layout's text, converted) written into the document the layout was read
// from: everything but the text of the holes is written back byte for byte, the font
// and colour tables gain what the text needs, a hole whose text is unchanged is written
// as it was, and a changed hole's runs are written in groups of their own format, its
// breaks and tabs as the words that made them. Text whose runs carry no hole's number
// (typed in) goes to the hole before it.
QByteArray WriteRtf(const StyledText& text, const RtfLayout& layout);
void WriteRtf(const StyledText& text, const RtfLayout& layout, const RtfSink& sink);

}  // namespace varnel::rtf
