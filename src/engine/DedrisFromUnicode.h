#pragma once
// Unicode Tibetan -> Sambhota: the font-family conversion (FamilyFromUnicode.h) on the
// Dedris table, under the names the Sambhota conversion has always used. The Dedris
// fonts are written in the family that `variant` names ("Ededris" or "Dedris").
#include "engine/DedrisTable.h"
#include "engine/FamilyFromUnicode.h"

namespace varnel {

inline QList<int> UnicodeToDedrisBlockLengths(QStringView plain) { return UnicodeToFamilyBlockLengths(plain); }

inline StyledText UnicodeTextToDedris(const DedrisTable& t, QStringView plain, const StyledText& rich, bool separate,
                                      const QString& variant, const CharFormat& fallback, qint64* unmatched = nullptr,
                                      ProgressSink* progress = nullptr, ConversionReport* report = nullptr) {
    return UnicodeTextToFamily(t, plain, rich, separate, variant, fallback, unmatched, progress, report);
}

}  // namespace varnel
