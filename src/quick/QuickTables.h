#pragma once
// The conversion tables of the quick converter as ready-made arrays, written at build
// time by quick_tables_gen from the tables the engine builds, so that the quick
// program parses nothing when it starts and touches only the pages it reads.
#include <cstdint>

namespace varnel::quick {

// Legacy character -> Unicode text over all 65536 units, in 256-unit pages: a page
// without entries shares block 0 (all zero).
struct ForwardData {
    const uint16_t* pageBlock;  // [256]: block of 256 entries for the page
    const uint32_t* entries;    // offset << 8 | length into values; 0: unchanged;
                                // kNoRow: a code without a row (reported by the engine)
    const char16_t* values;
    int maxValueLength;
};
inline constexpr uint32_t kNoRow = 1u << 8;  // offset 1, length 0

// A trie node: children in the Tibetan block in children[base .. base + span) by unit
// - lo; children outside the block in the sorted list of (node << 16 | unit) keys.
struct TrieNode {
    uint32_t value;  // offset << 8 | length into values; 0: no value
    uint32_t base;
    uint16_t lo;
    uint16_t span;
    uint32_t hasOther;
};

// Unicode sequence (up to 7 units, starting with U+0F00..U+0FCF) -> legacy text.
struct ReverseData {
    const int32_t* rootChildren;  // [256], by unit - 0x0F00
    const TrieNode* nodes;
    const int32_t* children;
    const uint64_t* otherKeys;
    const int32_t* otherKids;
    uint32_t otherCount;
    const char16_t* values;
    int maxValueLength;
    // Units other than the first that some key holds (a cut after one could split a
    // key), as 65536 bits.
    const uint64_t* insideKeys;
};

struct EncodingTables {
    ForwardData forward;
    ReverseData reverse;
};

// BZD, TY, FZ, HG in that order.
extern const EncodingTables kEncodingTables[4];

// Canonical decomposition within U+0F00..U+0FFF: per unit (index unit - 0x0F00) its
// canonical combining class, and for a unit that decomposes, its full decomposition
// in nfdUnits[nfdOffset[i] .. nfdOffset[i + 1]).
inline constexpr uint8_t kDecomposes = 255;
extern const uint8_t kNfdClass[256];      // as the engine's scan sees it: kDecomposes or the class
extern const uint8_t kCombiningClass[256];
extern const uint16_t kNfdOffset[257];
extern const char16_t kNfdUnits[];

}  // namespace varnel::quick
