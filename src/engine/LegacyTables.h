#pragma once
// The conversion tables in the form the mapping loops use, built once per conversion
// from the table resources: a flat array over all 65536 code units for the legacy ->
// Unicode direction (every key is one legacy character), and a trie of the Unicode
// sequences for the longest-match lookup of the Unicode -> legacy direction.
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

#include "text/MappingTable.h"

namespace varnel {

// Legacy character -> Unicode text. Keys of other lengths and empty values are left
// out: such a key is never looked up, and an empty value means "unchanged".
class ForwardTable {
public:
    ForwardTable();
    explicit ForwardTable(const MappingTable& forward);
    static ForwardTable Load(const QString& code);  // "BZD", "TY", "FZ", "HG"

    // The value of unit c, or null (len 0) when c stays unchanged.
    const char16_t* value(char16_t c, int* len) const {
        const Entry e = entries_[c];
        *len = e.len;
        return values_.data() + e.offset;
    }
    int maxValueLength() const { return maxLen_; }

    // Appends the mapping of every unit of `in` to `out`.
    void mapInto(const char16_t* in, qsizetype n, QString& out) const;

private:
    struct Entry {
        uint32_t offset = 0;
        uint32_t len = 0;
    };
    std::vector<Entry> entries_;
    std::vector<char16_t> values_;
    int maxLen_ = 1;
};

// Unicode sequence -> legacy text, looked up longest first from 7 code units down to
// 1. Only sequences that start with a Tibetan unit (U+0F00..U+0FCF) are ever looked
// up, and keys longer than 7 are never matched, so only those are kept.
class ReverseTable {
public:
    static constexpr int kMaxKey = 7;

    ReverseTable();
    explicit ReverseTable(const MappingTable& reverse);
    static ReverseTable Load(const QString& code);

    static bool IsTibetan(char16_t c) { return c >= 0x0F00 && c <= 0x0FCF; }

    // Longest key with a non-empty value that starts at p and ends at or before `end`;
    // returns its length (0: no match) and the value.
    int match(const char16_t* p, const char16_t* end, const char16_t** value, int* valueLen) const {
        int node = 0;
        int best = 0;
        const char16_t* const stop = end - p > kMaxKey ? p + kMaxKey : end;
        for (const char16_t* q = p; q < stop; ++q) {
            node = child(node, *q);
            if (node <= 0) break;
            const Node& nd = nodes_[node];
            if (nd.valueLen) {
                best = int(q - p) + 1;
                *value = values_.data() + nd.valueOffset;
                *valueLen = nd.valueLen;
            }
        }
        return best;
    }
    int maxValueLength() const { return maxLen_; }
    int keyCount() const { return keys_; }

private:
    struct Node {
        int32_t childBase = -1;  // into children_, 256 slots for U+0F00..U+0FFF
        uint32_t valueOffset = 0;
        uint16_t valueLen = 0;
        bool otherChildren = false;  // children outside U+0F00..U+0FFF (in others_)
    };
    int child(int node, char16_t c) const {
        const Node& nd = nodes_[node];
        const unsigned k = unsigned(c) - 0x0F00u;
        if (k < 256u) return nd.childBase < 0 ? 0 : children_[size_t(nd.childBase) + k];
        if (!nd.otherChildren) return 0;
        return others_.value((quint64(node) << 16) | c, 0);
    }
    void insert(const QString& key, const QString& value);

    std::vector<Node> nodes_;
    std::vector<int32_t> children_;
    QHash<quint64, int> others_;
    std::vector<char16_t> values_;
    int maxLen_ = 1;
    int keys_ = 0;
};

}  // namespace varnel
