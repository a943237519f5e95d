#pragma once
// Sambhota (Dedris fonts) -> Unicode Tibetan: the font-family conversion
// (FamilyToUnicode.h) on the Dedris table, under the names the Sambhota conversion has
// always used.
#include "engine/DedrisTable.h"
#include "engine/FamilyToUnicode.h"

namespace varnel {

inline QList<int> DedrisBlockLengths(QStringView plain) { return FamilyBlockLengths(plain); }

// The whole conversion: `plain` and `rich` are the same text. The separating
// conversion also converts the other families' and the legacy fonts, each through its
// own table. Returns an empty text when the sink asks to stop.
inline StyledText DedrisTextToUnicode(const DedrisTable& t, QStringView plain, const StyledText& rich, bool separate,
                                      const CharFormat& fallback, ProgressSink* progress = nullptr,
                                      ConversionReport* report = nullptr) {
    return FamilyTextToUnicode(t, plain, rich, separate, fallback, progress, report);
}

}  // namespace varnel
