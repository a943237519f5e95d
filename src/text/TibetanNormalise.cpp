#include "TibetanNormalise.h"

#include <array>

#include "text/TibetanChars.h"

namespace varnel {
namespace {
inline bool IsTibetan(char16_t c) { return IsTibetanBlock(c); }
}  // namespace

QString NormaliseTibetan(const QString& text) {
    const int n = int(text.size());
    // Fast path: nothing to do for text whose Tibetan is already decomposed and
    // ordered is rare to detect cheaply, so normalise each Tibetan segment.
    QString out;
    bool changed = false;
    int i = 0;
    int copiedUpTo = 0;
    while (i < n) {
        if (!IsTibetan(text[i].unicode())) {
            ++i;
            continue;
        }
        int j = i + 1;
        while (j < n && IsTibetan(text[j].unicode())) ++j;
        const QString seg = text.mid(i, j - i);
        const QString nfd = seg.normalized(QString::NormalizationForm_D);
        if (nfd != seg) {
            if (!changed) {
                out.reserve(n + 16);
                changed = true;
            }
            out += QStringView(text).mid(copiedUpTo, i - copiedUpTo);
            out += nfd;
            copiedUpTo = j;
        }
        i = j;
    }
    if (!changed) return text;
    out += QStringView(text).mid(copiedUpTo);
    return out;
}

StyledText NormaliseTibetan(const StyledText& text) {
    // Every part of a normalised text is normalised: when the whole is, so is each run.
    if (NormaliseTibetan(text.plainText()).constData() == text.plainText().constData()) return text;
    StyledText out;
    for (const RunView r : text.runs()) out.append(NormaliseTibetan(r.text.toString()), r.format);
    return out;
}

const uint8_t* TibetanNfdClasses() {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const char16_t c = char16_t(0x0F00 + i);
            t[size_t(i)] = QChar::decompositionTag(c) == QChar::Canonical ? kTibetanDecomposes
                                                                          : uint8_t(QChar::combiningClass(c));
        }
        return t;
    }();
    return table.data();
}

}  // namespace varnel
