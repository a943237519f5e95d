#pragma once
// The character classes of Tibetan text that every layer asks about, each kept once,
// with the range it means and why.
#include <cstdint>

namespace varnel {

// The whole Unicode Tibetan block. Normalisation and the count of what did not
// convert work on it.
inline bool IsTibetanBlock(char16_t c) { return c >= 0x0F00 && c <= 0x0FFF; }

// The part of the block that the conversion tables, the RTF forms and the sort treat
// as Tibetan: everything up to U+0FCF. The marks from U+0FD0 on are rare punctuation
// that the legacy fonts do not hold; they travel with the surrounding text's font.
inline bool IsTibetanLookupUnit(char16_t c) { return c >= 0x0F00 && c <= 0x0FCF; }

// Units at which a lookup in the Dedris table may start: the Tibetan block and the
// general punctuation up to U+2010 that the Dedris fonts draw.
inline bool IsDedrisLookupUnit(char16_t c) { return c >= 0x0F00 && c <= 0x2010; }

// Marks that belong to the stack before them: vowel signs and the other combining
// marks of the block (U+0F71..U+0F84 but the paluta-like U+0F85, U+0F86, U+0F87),
// the subjoined letters U+0F8D..U+0FBC, and the few combining signs U+0F18, U+0F19,
// U+0F35, U+0F37, U+0F39, U+0F3E, U+0F3F, U+0FC6. A stack is its first unit and the
// marks that follow it.
inline bool IsStackMark(char16_t c) {
    if (c < 0x0F18 || c > 0x0FC6) return false;
    if (c >= 0x0F71 && c <= 0x0F87) return c != 0x0F85;
    if (c >= 0x0F8D && c <= 0x0FBC) return true;
    return c == 0x0F18 || c == 0x0F19 || c == 0x0F35 || c == 0x0F37 || c == 0x0F39 || c == 0x0F3E ||
           c == 0x0F3F || c == 0x0FC6;
}

inline constexpr char16_t kTshegUnit = 0x0F0B;

}  // namespace varnel
