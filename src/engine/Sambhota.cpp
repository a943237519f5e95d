/*
 * Wraps the Dedris conversions as route steps and shows the progress strip around each one; after
 * converting into Sambhota, it selects Sambhota as the source encoding.
 */
#include "Sambhota.h"

#include "engine/DedrisFromUnicode.h"
#include "engine/DedrisToUnicode.h"
#include "text/Encodings.h"

namespace varnel {

void ConvertSambhotaToUnicode(Session& s, HandOver* next) {
    // An empty document has nothing to convert.
    if (s.editor().length() == 0) return;
    s.ShowProgressStrip();
    ConvertDedrisToUnicode(s, next);
    s.HideProgressStrip();
}

void ConvertUnicodeToSambhota(Session& s, const HandOver* from) {
    s.ShowProgressStrip();
    ConvertUnicodeToDedris(s, from);
    s.setSourceChoice(EncodingIndex(Encoding::Sambhota));
    s.HideProgressStrip();
}

}  // namespace varnel
