#include "RtfScript.h"

#include <array>

namespace varnel::rtf {
namespace {

struct ClassTable {
    std::array<CharClass, 65536> cls;
    void set(unsigned a, unsigned b, CharClass c) {
        for (unsigned u = a; u <= b; ++u) cls[u] = c;
    }
    ClassTable() {
        cls.fill(CharClass::Latin);
        set(0x00, 0x1F, CharClass::Control);
        cls[0x09] = CharClass::Weak;
        set(0x20, 0x40, CharClass::Weak);
        set(0x5B, 0x60, CharClass::Weak);
        set(0x7B, 0x7E, CharClass::Weak);
        cls[0x7F] = CharClass::Control;
        // 0x80..0x9F stay text: in the symbol fonts of the Tibetan font families they
        // are codes of the font's upper half, read from \'hh.
        set(0xA0, 0xBF, CharClass::Weak);
        cls[0xD7] = CharClass::Weak;
        cls[0xF7] = CharClass::Weak;
        set(0x2000, 0x206F, CharClass::Weak);   // general punctuation, spaces, marks
        set(0x20A0, 0x20CF, CharClass::Weak);   // currency
        set(0x2190, 0x21FF, CharClass::Weak);   // arrows
        set(0x2200, 0x22FF, CharClass::Weak);   // mathematical operators
        // Complex scripts: Hebrew to the Indic scripts, Thai, Lao, Tibetan, Myanmar,
        // Khmer, Mongolian and the presentation forms.
        set(0x0590, 0x08FF, CharClass::Complex);
        set(0x0900, 0x0DFF, CharClass::Complex);
        set(0x0E00, 0x0FFF, CharClass::Complex);
        set(0x1000, 0x109F, CharClass::Complex);
        set(0x1780, 0x18AF, CharClass::Complex);
        set(0x1900, 0x19FF, CharClass::Complex);
        set(0xFB1D, 0xFDFF, CharClass::Complex);
        set(0xFE70, 0xFEFE, CharClass::Complex);
        // East Asian: Hangul jamo, box drawing and blocks (legacy Tibetan encodings put
        // stacks there), CJK symbols, kana, ideographs, Yi, Hangul syllables, surrogates,
        // private use, compatibility ideographs and forms, full-width forms.
        set(0x1100, 0x11FF, CharClass::East);
        set(0x2500, 0x259F, CharClass::East);
        set(0x2E80, 0xA4CF, CharClass::East);
        set(0xA960, 0xA97F, CharClass::East);
        set(0xAC00, 0xD7FF, CharClass::East);
        set(0xD800, 0xDFFF, CharClass::East);
        set(0xE000, 0xF8FF, CharClass::East);
        set(0xF900, 0xFAFF, CharClass::East);
        set(0xFE30, 0xFE4F, CharClass::East);
        set(0xFF00, 0xFFEF, CharClass::East);
        cls[0xFEFF] = CharClass::Control;
    }
};

const ClassTable& Table() {
    static const ClassTable t;
    return t;
}

}  // namespace

CharClass ClassOf(char16_t c) { return Table().cls[c]; }

}  // namespace varnel::rtf
