#pragma once
// Extended Wylie in documents: Unicode Tibetan text <-> EWTS through the text
// functions of Ewts.h, block by block (blocks end at a paragraph break, so that a
// syllable or a [ ] run of other text is never cut), with progress and a report.
#include <QString>
#include <vector>

#include "engine/Convert.h"

namespace varnel {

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
StyledText ConvertUnicodeToEwts(const StyledText& input, ConversionMode mode, const CharFormat& fallback,
                                ProgressSink* progress, ConversionReport* report);

// EWTS -> Unicode. Plain: the whole text read as EWTS, set in "Microsoft Himalaya" 24.
// Separating modes: only text in the marker font (CanonicalFont of EWTS when
// `markerFont` is empty) is read, each stretch of it set in "Microsoft Himalaya" at its
// first character's size; other text keeps its font and size. All navy. What cannot be
// read stays as it was, and every such place is listed in the report with its
// position in the output.
StyledText ConvertEwtsToUnicode(const StyledText& input, ConversionMode mode, const QString& markerFont,
                                const CharFormat& fallback, ProgressSink* progress, ConversionReport* report);

}  // namespace varnel
