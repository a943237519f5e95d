#pragma once
// The formats that converted text is set in.
#include <QString>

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

}  // namespace varnel
