#pragma once
// Our own RTF reader and writer: RTF <-> StyledText.
//
// The reader leaves a format field unset (empty font, size 0, automatic colour) where
// the RTF names none, so that a caller inserting at a selection can fill them from the
// format set there. Paragraph breaks become CR LF.
#include <QByteArray>
#include <QString>

#include "text/StyledText.h"

namespace varnel::rtf {

// Groups nested deeper than this make the input unreadable (ReadResult.ok false).
inline constexpr int kMaxGroupDepth = 2000;

struct ReadResult {
    StyledText text;
    bool ok = true;      // false when the input is not RTF or cannot be read
    QString error;       // why, for a message
};

// RTF file bytes; bytes above 0x7F outside escapes are decoded with the current code page.
ReadResult ReadRtf(const QByteArray& bytes);
// RTF held as a string (what SelRTF and TextRTF take); characters above U+007F outside
// escapes are taken as they are.
ReadResult ReadRtf(const QString& rtf);

// A complete RTF document: font table, colour table, every run's font and size in all
// slots, styles, every non-ASCII code unit as \uN?.
QByteArray WriteRtf(const StyledText& text);

}  // namespace varnel::rtf
