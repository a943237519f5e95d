#include "StepSupport.h"

namespace varnel {

StyledText StepSourceRich(Session& s, const HandOver* from) {
    if (from && from->filled) return from->rich;
    DocumentBox& e = s.editor();
    return s.selectionOnly ? e.selContent() : e.content();
}

void HandOn(Session& s, HandOver* next, const StyledText& result) {
    next->rich = result;
    next->filled = true;
    s.workText = result.plainText();
}

namespace {
int TrailingBreaks(QStringView t) {
    int n = 0;
    while (t.endsWith(u"\r\n")) {
        t.chop(2);
        ++n;
    }
    return n;
}

// See PlaceResult: adds back the breaks that ended the selection and that `result` no
// longer ends with.
void KeepSelectionBreaks(Session& s, StyledText& result) {
    if (!s.selectionOnly) return;
    DocumentBox& e = s.editor();
    const int selEnd = e.selStart() + e.selLength();
    if (e.selLength() < 2) return;
    // Only the end of the selection matters: read its last breaks, not the whole text.
    int had = 0;
    for (int pos = selEnd; pos - 2 >= e.selStart() && e.contentRange(pos - 2, 2).plainText() == u"\r\n"; pos -= 2)
        ++had;
    // Counted on the whole text: a CR LF may have its CR and LF in runs of different formats.
    const int has = TrailingBreaks(result.plainText());
    if (had <= has) return;
    CharFormat f = result.isEmpty() ? e.insertionFormat() : result.runFormat(result.runCount() - 1);
    QString breaks;
    for (int i = has; i < had; ++i) breaks += QStringLiteral("\r\n");
    result.append(breaks, f);
}

}  // namespace

void PlaceResult(Session& s, StyledText result) {
    KeepSelectionBreaks(s, result);
    DocumentBox& e = s.editor();
    if (s.selectionOnly) e.replaceRange(e.selStart(), e.selLength(), result);
    else e.replaceRange(0, e.length(), result);
}

void YieldEvery1024(Session* s, int& sinceYield, int units) {
    if (!s) return;
    sinceYield += units;
    if (sinceYield < 1024) return;
    sinceYield = 0;
    s->Yield();
}

CharFormat NavyFormat(const QString& font, double size) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = kNavy;
    return f;
}

}  // namespace varnel
