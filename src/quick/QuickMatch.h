#pragma once
// The longest-match lookup in the reverse arrays, the same rule as the engine's
// ReverseTable::match: used by the quick converter, and by the generator to check the
// arrays it writes against the engine.
#include <algorithm>
#include <cstdint>

#include "quick/QuickTables.h"

namespace varnel::quick {

inline int ReverseChild(const ReverseData& t, int node, char16_t c) {
    const TrieNode& r = t.nodes[node];
    const unsigned k = unsigned(c) - r.lo;
    if (k < r.span) return t.children[r.base + k];
    if (!r.hasOther) return 0;
    const uint64_t key = (uint64_t(node) << 16) | c;
    const uint64_t* end = t.otherKeys + t.otherCount;
    const uint64_t* f = std::lower_bound(t.otherKeys, end, key);
    return f != end && *f == key ? t.otherKids[f - t.otherKeys] : 0;
}

// The longest key with a value at p (a unit of U+0F00..U+0FCF) that ends at or before
// `end` and holds at most 7 units; returns its length (0: none) and its value.
inline int ReverseMatch(const ReverseData& t, const char16_t* p, const char16_t* end, const char16_t** value,
                        int* valueLen) {
    const char16_t* const stop = end - p > 7 ? p + 7 : end;
    int node = t.rootChildren[unsigned(*p) - 0x0F00u];
    int best = 0;
    uint32_t bestValue = 0;
    const char16_t* q = p;
    while (node > 0) {
        const uint32_t v = t.nodes[node].value;
        ++q;
        if (v) {
            best = int(q - p);
            bestValue = v;
        }
        if (q >= stop) break;
        node = ReverseChild(t, node, *q);
    }
    if (best) {
        *value = t.values + (bestValue >> 8);
        *valueLen = int(bestValue & 0xFF);
    }
    return best;
}

}  // namespace varnel::quick
