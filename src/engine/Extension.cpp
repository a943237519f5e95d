/*
 * Reads a table that maps single extension code units to Unicode Tibetan sequences, then converts
 * text in both directions with it: one way expands each extension unit through a direct index, the
 * other collapses normalised text into extension units by longest match in a trie over the
 * sequences. LoadExtensionTable builds every structure the two converters read, so it must run
 * first. Separately, nine fixed character pairs are exchanged between the two HG font variants.
 */
#include "Extension.h"

#include <algorithm>

#include "engine/TextMapping.h"
#include "text/TableResource.h"
#include "text/TibetanChars.h"

namespace varnel {
namespace {

// "A-Tibetan" character, "JBHGZWBZ" character.
constexpr char16_t kHgPairs[9][2] = {
    {0x5A25, 0x253C}, {0x8BB9, 0x253B}, {0x989D, 0x253A}, {0x5384, 0x253E}, {0x627C, 0x253F},
    {0x904F, 0x2540}, {0x9102, 0x2541}, {0x997F, 0x2542}, {0x800C, 0x2544},
};

}  // namespace

ExtensionTable LoadExtensionTable(const QString& resourceName) {
    ExtensionTable t;
    for (const QString& line : TableLines(resourceName)) {
        const int tab = int(line.indexOf(u'\t'));
        // The first field must be exactly one unit, so the first tab must sit at index 1.
        if (tab != 1) continue;
        const int tab2 = int(line.indexOf(u'\t', 2));
        const QString value = tab2 < 0 ? line.mid(2) : line.mid(2, tab2 - 2);
        if (value.isEmpty()) continue;
        t.keys_.push_back(line.at(0).unicode());
        t.values_.push_back(value);
    }
    // Trie entry i stands for values_[i], which is why longestExtension can return keys_[i].
    t.trie_.build(int(t.values_.size()), [&](int i) { return QStringView(t.values_[size_t(i)]); });
    if (t.keys_.empty()) return t;
    const auto [low, high] = std::minmax_element(t.keys_.begin(), t.keys_.end());
    t.low_ = *low;
    // One slot per unit in the span of keys, e.g. keys 0xF300 and 0xF305 give six slots, with -1
    // where no line has that unit.
    t.byUnit_.assign(size_t(*high - *low) + 1, -1);
    for (size_t i = 0; i < t.keys_.size(); ++i) {
        int& slot = t.byUnit_[size_t(t.keys_[i] - t.low_)];
        if (slot < 0) slot = int(i);
    }
    return t;
}

QString ExtensionTextToBasic(const ExtensionTable& t, const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 2);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QString* v = t.basicOf(p[i].unicode());
        if (!v) continue;
        out.append(p + copied, i - copied);
        out.append(*v);
        copied = i + 1;
    }
    // Nothing was replaced, so the input is returned as it is.
    if (copied == 0) return text;
    out.append(p + copied, n - copied);
    return out;
}

QString BasicTextToExtension(const ExtensionTable& t, const QString& source) {
    const QString text = NormaliseForLookup(source);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const int n = int(text.size());
    QString out;
    out.reserve(n);
    int i = 0;
    while (i < n) {
        int len = 0;
        // A match may only start on a Tibetan-block unit; 0 means none.
        const char16_t key = IsTibetanBlock(p[i]) ? t.longestExtension(p, i, n, &len) : 0;
        if (key) {
            out.append(QChar(key));
            i += len;
        } else {
            out.append(QChar(p[i]));
            ++i;
        }
    }
    return out;
}

QString SwapHgVariantText(const QString& text, HgVariant direction) {
    // Column 0 is the A-Tibetan character, so going to JBHGZWBZ reads column 0 and writes column
    // 1.
    const int from = direction == HgVariant::ToJbhgzwbz ? 0 : 1;
    QString out = text;
    QChar* d = nullptr;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out.at(i).unicode();
        for (const auto& pair : kHgPairs) {
            if (c != pair[from]) continue;
            // out.data() is taken only at the first swap, so text without any of these characters
            // does not detach from the input.
            if (!d) d = out.data();
            d[i] = QChar(pair[1 - from]);
            break;
        }
    }
    return out;
}

}  // namespace varnel
