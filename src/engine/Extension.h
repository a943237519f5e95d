#pragma once
// The conversions of the extension panel: extension set A (precomposed stacks on
// U+F300..U+F8FF) to and from Unicode Tibetan, and the swap between the two HG font
// variants "A-Tibetan" and "JBHGZWBZ", on text.
#include <QString>
#include <vector>

#include "engine/DedrisTrie.h"

namespace varnel {

// The "KZ2HIMA" table: each extension code point with its Unicode sequence.
class ExtensionTable {
public:
    // The sequence of an extension code unit; null when the unit has none.
    const QString* basicOf(char16_t c) const {
        if (c < low_ || c - low_ >= int(byUnit_.size())) return nullptr;
        const int i = byUnit_[size_t(c - low_)];
        return i < 0 ? nullptr : &values_[size_t(i)];
    }
    // The code unit whose sequence is the longest one that text[pos..end) begins with;
    // 0 when none, the sequence's length in *len.
    char16_t longestExtension(const char16_t* text, int pos, int end, int* len) const {
        const int i = trie_.longest(text, pos, end, len);
        return i < 0 ? 0 : keys_[size_t(i)];
    }
    int size() const { return int(keys_.size()); }

private:
    friend ExtensionTable LoadExtensionTable(const QString& resourceName);
    std::vector<char16_t> keys_;
    std::vector<QString> values_;
    char16_t low_ = 0;
    std::vector<int> byUnit_;  // unit - low_ -> line
    TibetanTrie trie_;
};

// Reads the table; a line without a one-unit first field and a non-empty second field
// is skipped. A unit that comes again keeps its first sequence, and a sequence that
// comes again its first unit.
ExtensionTable LoadExtensionTable(const QString& resourceName = QStringLiteral("KZ2HIMA"));

// Every extension code unit replaced by its sequence, in one pass.
QString ExtensionTextToBasic(const ExtensionTable& t, const QString& text);
// After Tibetan-block normalisation, at each position the longest sequence of the
// table is replaced by its extension code unit; other units are copied.
QString BasicTextToExtension(const ExtensionTable& t, const QString& text);

enum class HgVariant { ToJbhgzwbz, ToATibetan };
// Exchanges the nine characters that differ between the two HG fonts.
QString SwapHgVariantText(const QString& text, HgVariant direction);

}  // namespace varnel
