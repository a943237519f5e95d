#pragma once
// Evidence for a text's source encoding taken from the text itself, for when the
// marker rules of detection find nothing, or find Unicode Tibetan that is only a small
// part of the text (a legacy text holding a stack another converter left as Unicode).
//
// Two kinds of evidence, over the first kEvidenceWindow code units:
//   tables  a legacy table explains a character when it maps it and the character
//           falls in a known Tibetan syllable of the result (or maps to Tibetan marks
//           alone); a wrong table gives unknown syllables or merges them, Chinese text
//           read through any table gives no known syllables. Unicode Tibetan explains
//           itself.
//   fonts   the characters set in a font of a font family (Dedris, TMW ...), or in
//           a legacy font (those that are not ASCII), as the font names them.
// Characters that are white space or controls are not counted.
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

#include "text/Encodings.h"
#include "text/StyledText.h"

namespace varnel {

inline constexpr qsizetype kEvidenceWindow = 4096;

struct EncodingEvidence {
    qsizetype counted = 0;                // characters counted
    std::array<qsizetype, kAllEncodingCount> byTable{};  // explained by each encoding's table
    std::array<qsizetype, kAllEncodingCount> byFont{};   // carried by each encoding's fonts
    QHash<QString, qsizetype> familyFonts;  // characters carried by each font-family font
};

// The font of `family` that carries most characters (of equals, the first by name);
// empty when none does.
QString FamilyFont(const EncodingEvidence& e, Encoding family);

// Table evidence of a plain text.
EncodingEvidence TextEvidence(QStringView text);
// Table and font evidence of a document.
EncodingEvidence DocumentEvidence(const StyledText& document);

// Whether Unicode Tibetan makes up less than half of the counted characters of the
// text's window (then another encoding may explain it better).
bool TibetanExplainsLittle(QStringView text);

// Whether a text reads as Extended Wylie: ASCII only (no Tibetan code points), most of
// its words valid Tibetan syllables as Wylie spells them (prefix, superscript, root,
// subscripts, vowel, suffixes; stacks joined with +), the words short and separated
// as tshegs separate syllables. English and other Latin-letter text does not: its
// words end in letters no syllable ends in, or hold letters Wylie lacks.
bool ReadsAsEwts(QStringView text);
// ASCII text whose words nearly all read as ACIP syllables: capital letters (with the
// lower-case retroflex letters, reversed gi-gu and marks) and ACIP's punctuation.
// Ordinary capitals that happen to spell syllables are not enough: most words must be
// syllables, and at least one must show ACIP's own spelling (a vowel, as every ACIP
// syllable writes one).
bool ReadsAsAcip(QStringView text);

// The encoding the evidence shows: a table that explains more than half of the
// characters, at least eight of them; else the fonts that carry more than half of
// them. None when neither does.
std::optional<Encoding> DecideByEvidence(const EncodingEvidence& e);

}  // namespace varnel
