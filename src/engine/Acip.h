#pragma once
// ACIP: Tibetan transliterated in ASCII capitals, the input code of a large corpus of
// catalogued texts. Letters and vowels are capitals (KA, KHA, TZA ཙ, TSA ཚ, 'A འ),
// the Sanskrit retroflex letters lower case (tA ཊ, shA ཥ), a long vowel takes an
// apostrophe after its letter (K'A ཀཱ), lower-case i is the reversed gi-gu, V the wa-zur,
// m and : the anusvara and visarga, \ the virama; + stacks letters, - joins two letters
// side by side (G-YA གཡ); a space is the tsheg, a comma the shad, * the head mark.
// Two pure conversions of plain UTF-16 text, both total: any input gives a result.
#include <QString>
#include <QStringView>
#include <vector>

#include "engine/Ewts.h"

namespace varnel {

// ACIP -> Unicode Tibetan. Syllables, punctuation, digits; [ ] holds other text (copied
// without its brackets, \x taking x literally), @ with the letters and digits after it
// is a folio mark copied as it is, Unicode Tibetan is copied. A syllable that does not
// read and any other character are kept unchanged and listed in `unread`.
EwtsDecoded AcipToUnicode(QStringView text);

// A place of Unicode Tibetan that ACIP has no spelling for (a fixed-form letter, a mark
// without an ACIP sign, a space inside a line, a rare punctuation mark): it stays in
// the output as it was, at `position`.
struct AcipKept {
    qsizetype position = 0;
    QString text;
    bool operator==(const AcipKept&) const = default;
};

struct AcipEncoded {
    QString text;
    std::vector<AcipKept> kept;  // in output order
};

// Unicode Tibetan -> ACIP. Other text goes inside [ ] (with `[`, `]` and `\` escaped).
// Reading the result back with AcipToUnicode gives the same text up to canonical order.
AcipEncoded UnicodeToAcip(QStringView text);

// The EWTS spelling of one ACIP syllable (letters, vowels, marks, + and -), or a null
// string when it is no ACIP syllable. Detection uses it to tell ACIP from EWTS.
QString AcipSyllableToEwts(QStringView syllable);

}  // namespace varnel
