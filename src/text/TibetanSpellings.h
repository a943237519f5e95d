#pragma once
// Stacks that Unicode spells in more than one way, and where a lookup leaves a stack
// unfinished: the rules every lookup from Unicode text follows, written without Qt so
// that the quick command-line converter follows the very same ones.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text/TibetanChars.h"

namespace varnel {

inline constexpr char16_t kRaUnit = 0x0F62;
inline constexpr char16_t kFixedRaUnit = 0x0F6A;
inline constexpr char16_t kOmLigatureUnit = 0x0F00;
inline constexpr char16_t kOmSyllableUnits[] = {0x0F68, 0x0F7C, 0x0F7E};

// Subjoined letters (ya, wa) under which RA keeps its full form.
inline bool RaStaysFull(char16_t subjoined) { return subjoined == 0x0FB1 || subjoined == 0x0FAD; }

// The other spellings of `stack` (text in NFD within the Tibetan block) under the
// equivalences below, each written whole; empty when it has none. The equivalences:
//  - RA heading a stack over ya or wa keeps its full form, so U+0F62 and the
//    fixed-form U+0F6A spell the same letter there (ཨཱརྱ is written either way);
//    every such RA in the stack is swapped.
//  - OM is the ligature U+0F00 or the syllable ཨོཾ (U+0F68 U+0F7C U+0F7E).
// Canonical equivalence is already taken care of by normalising to NFD first.
inline std::vector<std::u16string> EquivalentSpellingsOf(std::u16string_view stack) {
    std::vector<std::u16string> out;
    std::u16string swapped;
    for (size_t i = 0; i + 1 < stack.size(); ++i) {
        const char16_t c = stack[i];
        if ((c == kRaUnit || c == kFixedRaUnit) && RaStaysFull(stack[i + 1])) {
            if (swapped.empty()) swapped = stack;
            swapped[i] = c == kRaUnit ? kFixedRaUnit : kRaUnit;
        }
    }
    if (!swapped.empty()) out.push_back(std::move(swapped));
    const std::u16string_view syllable(kOmSyllableUnits, 3);
    if (stack.find(kOmLigatureUnit) != std::u16string_view::npos) {
        std::u16string t;
        for (char16_t c : stack) {
            if (c == kOmLigatureUnit) t += syllable;
            else t += c;
        }
        out.push_back(std::move(t));
    }
    if (stack.find(syllable) != std::u16string_view::npos) {
        std::u16string t;
        for (size_t i = 0; i < stack.size();) {
            if (stack.substr(i, 3) == syllable) {
                t += kOmLigatureUnit;
                i += 3;
            } else {
                t += stack[i++];
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// The region a match of length m at p leaves unfinished: from p to the end of the stack
// that the match stops inside; p + m when it stops at a stack boundary.
inline std::ptrdiff_t UnfinishedRegionEnd(const char16_t* s, std::ptrdiff_t p, std::ptrdiff_t m, std::ptrdiff_t end) {
    std::ptrdiff_t q = p + (m > 0 ? m : 1);
    if (m > 0 && (q >= end || !IsStackMark(s[q]))) return p + m;
    while (q < end && IsStackMark(s[q])) ++q;
    return q;
}

}  // namespace varnel
