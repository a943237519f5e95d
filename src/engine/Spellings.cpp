#include "Spellings.h"

namespace varnel {
namespace {

constexpr char16_t kRa = 0x0F62;
constexpr char16_t kFixedRa = 0x0F6A;
constexpr char16_t kOmLigature = 0x0F00;
const char16_t kOmSyllable[] = {0x0F68, 0x0F7C, 0x0F7E};

// Subjoined letters under which RA keeps its full form.
bool RaStaysFull(char16_t subjoined) { return subjoined == 0x0FB1 || subjoined == 0x0FAD; }

}  // namespace

std::vector<QString> EquivalentSpellings(QStringView stack) {
    std::vector<QString> out;
    // RA over ya / wa, either way round; every such RA in the region is swapped.
    QString swapped;
    for (qsizetype i = 0; i + 1 < stack.size(); ++i) {
        const char16_t c = stack[i].unicode();
        if ((c == kRa || c == kFixedRa) && RaStaysFull(stack[i + 1].unicode())) {
            if (swapped.isEmpty()) swapped = stack.toString();
            swapped[i] = QChar(c == kRa ? kFixedRa : kRa);
        }
    }
    if (!swapped.isEmpty()) out.push_back(swapped);
    // OM, either way round.
    const QStringView syllable(kOmSyllable, 3);
    if (stack.contains(QChar(kOmLigature))) {
        QString s = stack.toString();
        s.replace(QChar(kOmLigature), syllable.toString());
        out.push_back(s);
    }
    if (stack.contains(syllable)) {
        QString s = stack.toString();
        s.replace(syllable.toString(), QString(QChar(kOmLigature)));
        out.push_back(s);
    }
    return out;
}

void UseStandardSpelling(QString& unicode) {
    for (qsizetype i = 0; i + 1 < unicode.size(); ++i)
        if (unicode[i].unicode() == kFixedRa && RaStaysFull(unicode[i + 1].unicode())) unicode[i] = QChar(kRa);
}

}  // namespace varnel
