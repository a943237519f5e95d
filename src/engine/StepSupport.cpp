#include "StepSupport.h"

namespace varnel {

StyledText StepSourceRich(Session& s, const HandOver* from) {
    if (from && from->filled) return from->rich;
    DocumentBox& e = s.editor();
    return s.selectionOnly ? e.selContent() : e.content();
}

void PlaceResult(Session& s, const StyledText& result) {
    DocumentBox& e = s.editor();
    if (s.selectionOnly) e.replaceRange(e.selStart(), e.selLength(), result);
    else e.replaceRange(0, e.length(), result);
}

void HandOn(Session& s, HandOver* next, const StyledText& result) {
    next->rich = result;
    next->filled = true;
    s.workText = result.plainText();
}

QString DropTrailingCrLf(const QString& t) {
    return t.endsWith(QStringLiteral("\r\n")) ? t.left(t.size() - 2) : t;
}

}  // namespace varnel
