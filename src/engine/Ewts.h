#pragma once
// Extended Wylie (EWTS): Tibetan written in ASCII, one unit per letter, vowel or mark.
// Two pure conversions of plain UTF-16 text, both total: any input gives a result.
#include <QString>
#include <QStringView>
#include <vector>

namespace varnel {

// A place in EWTS input that could not be read: where it starts (UTF-16 units into the
// input) and the text, which the result keeps exactly as it was.
struct EwtsUnread {
    qsizetype position = 0;
    QString text;
    bool operator==(const EwtsUnread&) const = default;
};

struct EwtsDecoded {
    QString text;                     // Unicode Tibetan (decomposed letters, vowels in written order)
    std::vector<EwtsUnread> unread;   // in input order; adjacent unreadable characters form one place
    std::vector<qsizetype> unreadAt;  // where each unread place stands in `text`
};

// Unicode Tibetan -> EWTS. The text is first decomposed within the Tibetan block.
// Syllables are spelled the usual way (root guessed, `.` and `+` where the letters
// would otherwise read differently); tsheg becomes a space and a real space `_`.
// Tibetan characters without a unit are written as \uXXXX; other text is kept inside
// [ ] (with `[`, `]` and `\` escaped), line breaks and tabs as they are. Reading the
// result back with EwtsToUnicode gives the same text up to canonical order.
QString UnicodeToEwts(QStringView text);

// EWTS -> Unicode Tibetan. Letters, stacks and `+`, the root and prefixes, `.`,
// Sanskrit letters and marks, vowels joined with `+`, punctuation, digits, \u \U \x
// escapes and [ ] runs of other text. What cannot be read (a stray `+`, a letter that
// is no unit such as a capital B, a broken escape, an unmatched bracket, characters
// outside EWTS) is copied unchanged and listed in `unread`.
EwtsDecoded EwtsToUnicode(QStringView text);

}  // namespace varnel
