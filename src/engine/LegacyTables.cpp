/*
 * Builds the two in-memory forms of the legacy tables. ForwardTable packs, for each of the 65536
 * code units, an offset and a length into one shared array of value units; mapInto copies those
 * values into an output buffer sized in advance for the worst case. ReverseTable sorts its keys,
 * builds a temporary trie with child lists, and then flattens it: each node gets a dense slice
 * over the range of its Tibetan-block children, with a hash for children outside that block. A
 * 256-entry root array lets match() start at the first unit without a range test.
 */
#include "LegacyTables.h"

#include <algorithm>

#include "engine/Spellings.h"

namespace varnel {

// All entries start at 0, meaning unchanged. values_ starts with one unit, so a stored value never
// begins at offset 0.
ForwardTable::ForwardTable() : entries_(65536, 0), values_(1, 0) {}

ForwardTable::ForwardTable(const MappingTable& forward) : ForwardTable() {
    values_.reserve(size_t(forward.size()) * 3 + 1);
    for (auto it = forward.map().cbegin(); it != forward.map().cend(); ++it) {
        const QString& key = it.key();
        // Only one-unit keys can index entries_. An empty value leaves the entry at 0, so that
        // unit passes through unchanged.
        if (key.size() != 1 || it.value().isEmpty()) continue;
        // Converted text uses the spelling that text typed in Unicode has.
        QString value = it.value();
        UseStandardSpelling(value);
        // The length lives in the low 8 bits of the entry, so a value longer than 255 units is cut
        // to 255.
        const qsizetype len = std::min<qsizetype>(value.size(), 255);
        // For example, the first value stored sits at offset 1, so a one-unit value for it packs
        // as 1 << 8 | 1 = 0x101.
        entries_[key[0].unicode()] = uint32_t(values_.size()) << 8 | uint32_t(len);
        const char16_t page = key[0].unicode() >> 8;
        // Marks each 256-unit page that holds a key, except page 0x00 (ASCII and Latin-1) and 0x0F
        // (Tibetan); mapInto reports unmapped units only on marked pages.
        if (page != 0x00 && page != 0x0F) codePages_[page] = 1;
        values_.insert(values_.end(), value.utf16(), value.utf16() + len);
        // maxLen_ starts at 1 and bounds how many units any one input unit can produce, which
        // sizes the buffer in mapInto.
        maxLen_ = std::max(maxLen_, int(len));
    }
}

ForwardTable ForwardTable::Load(const QString& code) {
    return ForwardTable(LoadMappingTable(code, TableDirection::Forward));
}

void ForwardTable::mapInto(const char16_t* in, qsizetype n, QString& out, ConversionReport* report,
                           qsizetype outputBase) const {
    const qsizetype start = out.size();
    // Each input unit writes at most maxLen_ units (an unchanged unit writes one), so the writes
    // through w stay inside this size. The final resize trims the unused tail.
    out.resize(start + n * maxLen_);
    char16_t* w = reinterpret_cast<char16_t*>(out.data()) + start;
    const uint32_t* entries = entries_.data();
    const char16_t* vals = values_.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        const uint32_t e = entries[c];
        const uint32_t len = e & 0xFF;
        if (len == 0) {
            if (report && codePages_[c >> 8])
                report->add(QStringView(in + i, 1), outputBase + (w - reinterpret_cast<char16_t*>(out.data())));
            *w++ = c;
            continue;
        }
        const char16_t* v = vals + (e >> 8);
        w[0] = v[0];
        for (uint32_t k = 1; k < len; ++k) w[k] = v[k];
        w += len;
    }
    out.resize(w - reinterpret_cast<char16_t*>(out.data()));
}

// ---------------------------------------------------------------------------------

ReverseTable::ReverseTable() {
    // Node 0, the root, gets an empty range and no value; build() later reassigns both vectors.
    range_.emplace_back();
    value_.push_back(0);
    values_.push_back(0);  // offset 0 is never a value, so a packed 0 means "none"
}

ReverseTable::ReverseTable(const MappingTable& reverse) : ReverseTable() {
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(size_t(reverse.size()));
    for (auto it = reverse.map().cbegin(); it != reverse.map().cend(); ++it) {
        const QString& key = it.key();
        // Keys longer than kMaxKey are never matched, and empty values are treated as no entry.
        if (key.isEmpty() || key.size() > kMaxKey || it.value().isEmpty()) continue;
        // match() enters the trie through rootChildren_, indexed by the first unit, so keys that
        // start elsewhere are left out.
        if (!IsTibetanLookupUnit(key[0].unicode())) continue;
        entries.emplace_back(key, it.value());
    }
    build(entries);
}

ReverseTable ReverseTable::Load(const QString& code) {
    return ReverseTable(LoadMappingTable(code, TableDirection::Reverse));
}

void ReverseTable::build(const std::vector<std::pair<QString, QString>>& entries) {
    // First a plain trie with child lists, then the dense per-node slices.
    struct Temp {
        std::vector<std::pair<char16_t, int>> kids;
        uint32_t value = 0;
    };
    // Keys in order: each key shares the path of its common prefix with the key before
    // it and adds new nodes after that, so no child list is ever searched.
    std::vector<const std::pair<QString, QString>*> sorted;
    sorted.reserve(entries.size());
    for (const auto& e : entries) sorted.push_back(&e);
    // QString ordering compares UTF-16 units, so a key comes before every longer key it is a
    // prefix of.
    std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    std::vector<Temp> temp(1);
    temp.reserve(entries.size() * 2 + 1);
    std::vector<int> path{0};  // path[k]: the node reached after k units of the previous key
    QStringView previous;
    for (const auto* entry : sorted) {
        const QString& key = entry->first;
        const QString& value = entry->second;
        qsizetype common = 0;
        while (common < key.size() && common < previous.size() && key[common] == previous[common]) ++common;
        path.resize(size_t(common) + 1);
        for (qsizetype k = common; k < key.size(); ++k) {
            const int next = int(temp.size());
            temp[size_t(path.back())].kids.emplace_back(key[k].unicode(), next);
            temp.emplace_back();
            path.push_back(next);
        }
        // The view points into entry->first, and entries outlives this loop.
        previous = key;
        const int node = path.back();
        const qsizetype len = std::min<qsizetype>(value.size(), 255);
        // The value goes on the key's last node, which may also be an inner node on the path of
        // longer keys.
        temp[size_t(node)].value = uint32_t(values_.size()) << 8 | uint32_t(len);
        values_.insert(values_.end(), value.utf16(), value.utf16() + len);
        maxLen_ = std::max(maxLen_, int(len));
    }
    range_.assign(temp.size(), Range{});
    value_.resize(temp.size());
    for (size_t n = 0; n < temp.size(); ++n) {
        value_[n] = temp[n].value;
        // lo and hi end up bounding this node's children in U+0F00..U+0FFF; if there are none, lo
        // stays above hi and no slice is made.
        unsigned lo = 0xFFFF, hi = 0;
        for (const auto& [c, kid] : temp[n].kids)
            if (c >= 0x0F00 && c <= 0x0FFF) {
                lo = std::min<unsigned>(lo, c);
                hi = std::max<unsigned>(hi, c);
            }
        Range& r = range_[n];
        // For example, children at U+0F40 and U+0F42 give lo 0x0F40 and span 3. The middle slot
        // stays 0, so child() reports no child there.
        if (lo <= hi) {
            r.base = uint32_t(children_.size());
            r.lo = uint16_t(lo);
            r.span = uint16_t(hi - lo + 1);
            // The slots are zero-filled, so codes between the real children read as "none".
            children_.resize(children_.size() + r.span, 0);
        }
        for (const auto& [c, kid] : temp[n].kids) {
            if (c >= 0x0F00 && c <= 0x0FFF) {
                children_[r.base + (c - r.lo)] = kid;
            } else {
                r.other = true;
                // other tells child() to consult the hash only for nodes that have such children;
                // the key is the node id shifted up 16 bits, ORed with the unit.
                others_.insert((quint64(n) << 16) | c, kid);
            }
        }
    }
    // This is filled after all ranges are set: the root's child for each unit of U+0F00..U+0FFF,
    // or 0.
    for (int k = 0; k < 256; ++k) rootChildren_[k] = child(0, char16_t(0x0F00 + k));
}

}  // namespace varnel
