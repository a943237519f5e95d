#pragma once
// Extended Wylie and ACIP in documents: Unicode Tibetan text <-> transliteration through
// the text functions of Ewts.h and Acip.h, block by block (blocks end at a paragraph break, so that a
// syllable or a [ ] run of other text is never cut), with progress and a report.
#include <QString>
#include <vector>

#include "engine/Convert.h"

namespace varnel {

// The two ASCII transliterations; the document functions below work the same for both.
enum class Transliteration { Ewts, Acip };
// ACIP for Encoding::ACIP, EWTS for any other.
inline Transliteration TransliterationOf(Encoding e) {
    return e == Encoding::ACIP ? Transliteration::Acip : Transliteration::Ewts;
}

// Lengths of the blocks a text is cut into: each ends just after the first paragraph
// break (CR LF) at or beyond its 1000th unit, the last takes the rest (one empty block
// for an empty text). With
// `brackets`, a break inside an open [ of EWTS (escaped characters skipped) is no end.
std::vector<int> EwtsBlockLengths(QStringView text, bool brackets);

// Unicode -> EWTS. Plain: the whole text transliterated (other text kept inside
// [ ], so that it reads back as it was), set in the EWTS font (CanonicalFont) at 12
// points. Separating modes: each stretch of Tibetan (Tibetan-block units and the spaces
// between them) is transliterated and set in the EWTS font at its first character's
// size; other text keeps its font and size. All navy.
// ACIP writes what it has no spelling for as the Unicode it was, and lists each such
// place in the report.
StyledText ConvertUnicodeToEwts(const StyledText& input, ConversionMode mode, const CharFormat& fallback,
                                ProgressSink* progress, ConversionReport* report,
                                Transliteration scheme = Transliteration::Ewts);

// EWTS -> Unicode. Plain: the whole text read as EWTS, set in "Microsoft Himalaya" 24.
// Separating modes: only text in the marker font (CanonicalFont of EWTS when
// `markerFont` is empty) is read, each stretch of it set in "Microsoft Himalaya" at its
// first character's size; other text keeps its font and size. All navy. What cannot be
// read stays as it was, and every such place is listed in the report with its
// position in the output.
StyledText ConvertEwtsToUnicode(const StyledText& input, ConversionMode mode, const QString& markerFont,
                                const CharFormat& fallback, ProgressSink* progress, ConversionReport* report,
                                Transliteration scheme = Transliteration::Ewts);

}  // namespace varnel
