#pragma once
// The conversion tables in the form the mapping loops use, built once per conversion
// from the table resources: a flat array over all 65536 code units for the legacy ->
// Unicode direction (every key is one legacy character), and a trie of the Unicode
// sequences for the longest-match lookup of the Unicode -> legacy direction.
#include <QHash>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Report.h"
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
        const uint32_t e = entries_[c];
        *len = int(e & 0xFF);
        return values_.data() + (e >> 8);
    }
    int maxValueLength() const { return maxLen_; }

    // Appends the mapping of every unit of `in` to `out`. With a report, every unit
    // that has no row although it lies among the table's codes (a 256-unit page holding
    // keys, outside ASCII and the Tibetan block) is reported at its output position
    // plus `outputBase`.
    void mapInto(const char16_t* in, qsizetype n, QString& out, ConversionReport* report = nullptr,
                 qsizetype outputBase = 0) const;
    bool isCodeWithoutRow(char16_t c) const { return entries_[c] == 0 && codePages_[c >> 8]; }

private:
    std::vector<uint32_t> entries_;  // offset << 8 | length into values_, 0: unchanged
    std::vector<uint8_t> codePages_ = std::vector<uint8_t>(256, 0);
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


    // Longest key with a non-empty value that starts at p and ends at or before `end`;
    // returns its length (0: no match) and the value. p must be a Tibetan unit.
    int match(const char16_t* p, const char16_t* end, const char16_t** value, int* valueLen) const {
        const char16_t* const stop = end - p > kMaxKey ? p + kMaxKey : end;
        int node = rootChildren_[unsigned(*p) - 0x0F00u];
        int best = 0;
        uint32_t bestValue = 0;
        const char16_t* q = p;
        while (node > 0) {
            const uint32_t v = value_[size_t(node)];
            ++q;
            if (v) {
                best = int(q - p);
                bestValue = v;
            }
            if (q >= stop) break;
            node = child(node, *q);
        }
        if (best) {
            *value = values_.data() + (bestValue >> 8);
            *valueLen = int(bestValue & 0xFF);
        }
        return best;
    }
    int maxValueLength() const { return maxLen_; }

private:
    int child(int node, char16_t c) const {
        const Range& r = range_[size_t(node)];
        const unsigned k = unsigned(c) - r.lo;
        if (k < r.span) return children_[r.base + k];
        if (!r.other) return 0;
        return others_.value((quint64(node) << 16) | c, 0);
    }
    void build(const std::vector<std::pair<QString, QString>>& entries);

    // Node 0 is the root; a child id of 0 means "none". Each node keeps its children
    // in a dense slice of children_ over the range of their code units within the
    // Tibetan block; children outside the block (rare) go to others_.
    struct Range {
        uint32_t base = 0;
        uint16_t lo = 0;
        uint16_t span = 0;
        bool other = false;
    };
    std::vector<Range> range_;
    std::vector<uint32_t> value_;  // offset << 8 | length into values_, 0 none
    std::vector<int32_t> children_;
    int32_t rootChildren_[256] = {};
    QHash<quint64, int> others_;
    std::vector<char16_t> values_;
    int maxLen_ = 1;
};

}  // namespace varnel
