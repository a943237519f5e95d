#pragma once
// Canonical decomposition (NFD) restricted to the Tibetan block U+0F00..U+0FFF: the
// tables hold decomposed sequences, so text holding U+0F73 or U+0F43 converts like
// its decomposed form. Other characters are left exactly as they are.
#include <QString>
#include <cstdint>

#include "text/StyledText.h"

namespace varnel {

QString NormaliseTibetan(const QString& text);

// The canonical combining class of each unit of U+0F00..U+0FFF (index unit - 0x0F00),
// or kTibetanDecomposes for a unit with a canonical decomposition: what a scan needs to
// tell that a text is already in NFD and can be used without copying.
inline constexpr uint8_t kTibetanDecomposes = 255;
const uint8_t* TibetanNfdClasses();
// Per run; each decomposed character keeps the format of the character it came from.
StyledText NormaliseTibetan(const StyledText& text);

}  // namespace varnel
