#pragma once
// One UTF-8 character of two to four bytes, checked as the Open decodes text: shared by
// the document reader and the quick command-line converter (which does not link Qt).
#include <cstddef>

namespace varnel {

// The length of the well-formed UTF-8 sequence of two to four bytes at p[i] (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0 when there is none;
// then *bad is the length of the maximal ill-formed part that starts there (at least
// one byte), which a decoder replaces by one U+FFFD. p[i] is 0x80 or above; the bytes
// end at p[n].
inline int Utf8Sequence(const unsigned char* p, std::ptrdiff_t i, std::ptrdiff_t n, int* bad) {
    const unsigned char c = p[i];
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        *bad = 1;
        return 0;
    }
    int k = 1;
    for (; k < len && i + k < n; ++k) {
        const unsigned char d = p[i + k];
        const bool ok = k == 1 ? (d >= lo && d <= hi) : (d >= 0x80 && d <= 0xBF);
        if (!ok) break;
    }
    if (k == len) return len;
    *bad = k;
    return 0;
}

}  // namespace varnel
