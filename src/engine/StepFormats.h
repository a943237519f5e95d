#pragma once
// The formats that converted text is set in.
#include <QString>
#include <cmath>

#include "text/Encodings.h"
#include "text/StyledText.h"

namespace varnel {

// Converted text is navy, in the given font and size.
inline CharFormat NavyFormat(const QString& font, double size) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = kNavy;
    return f;
}

// Sizes of legacy documents read by font: whole points, halves to even (the default
// rounding mode).
inline double RoundedSize(double size) { return std::nearbyint(size); }

// The BZD and TY fonts draw Tibetan about half as large as a Unicode font at the same
// size: their text doubles its size when it becomes Unicode.
inline bool DoublesSize(const QString& font) {
    return font.startsWith(u"BZD") || font == u"CHINATIBET" || font == u"TIBETBT";
}

}  // namespace varnel
