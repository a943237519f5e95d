/*
 * Adapts the equivalent-spelling lookup to QString, and turns fixed-form RA into plain RA where
 * the next unit lets RA stay full.
 */
#include "Spellings.h"

namespace varnel {

std::vector<QString> EquivalentSpellings(QStringView stack) {
    std::vector<QString> out;
    for (const std::u16string& s :
         EquivalentSpellingsOf(std::u16string_view(reinterpret_cast<const char16_t*>(stack.utf16()), size_t(stack.size()))))
        out.push_back(QString::fromStdU16String(s));
    return out;
}

void UseStandardSpelling(QString& unicode) {
    // The loop stops one unit short of the end, because a final RA has no next unit to test.
    for (qsizetype i = 0; i + 1 < unicode.size(); ++i)
        if (unicode[i].unicode() == kFixedRaUnit && RaStaysFull(unicode[i + 1].unicode())) unicode[i] = QChar(kRaUnit);
}

}  // namespace varnel
