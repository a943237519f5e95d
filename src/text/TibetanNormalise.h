#pragma once
// Canonical decomposition (NFD) restricted to the Tibetan block U+0F00..U+0FFF: the
// tables hold decomposed sequences, so text holding U+0F73 or U+0F43 converts like
// its decomposed form. Other characters are left exactly as they are.
#include <QString>

#include "text/StyledText.h"

namespace varnel {

QString NormaliseTibetan(const QString& text);
// Per run; each decomposed character keeps the format of the character it came from.
StyledText NormaliseTibetan(const StyledText& text);

}  // namespace varnel
