#pragma once
// Sambhota (the Dedris font family) to and from Unicode, as route steps.
#include "engine/Route.h"

namespace varnel {

// Sambhota -> Unicode; `next` null when final (the editor receives the result).
void ConvertSambhotaToUnicode(Session& s, HandOver* next);
// Unicode -> Sambhota from WorkText; formats from `from` when given, else the editor.
void ConvertUnicodeToSambhota(Session& s, const HandOver* from);

}  // namespace varnel
