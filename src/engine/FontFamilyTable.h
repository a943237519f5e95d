#pragma once
// The table of a font family (the Dedris fonts of Sambhota, Tibetan Machine Web,
// Tibetan Machine, Sambhota 1.0, LTibetan, TCRC Bod-Yig): which Unicode Tibetan each
// (font, character) pair shows. Text in such a family has meaning only through its
// fonts, so both conversions key on the font as well as the character.
//
// A table line is: the character, the Unicode text, the font name, separated by TABs.
// The character stands for the byte the document stores: up to 0x7E the ASCII
// character, from 0x80 the character code page 1252 gives for the byte (the five bytes
// it leaves undefined as U+0081, U+008D, U+008F, U+0090, U+009D).
#include <QHash>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "engine/DedrisTrie.h"
#include "text/Encodings.h"

namespace varnel {

enum class FamilyDirection { ToUnicode, FromUnicode };

// The byte that a character of a family's text stands for: characters up to U+00FF
// are their own byte (a Latin-1 or symbol-font reading of the byte), the characters
// that code page 1252 puts at 0x80..0x9F their byte; -1 for any other character.
int ByteOfCharacter(char16_t c);

// The table resource of a font family: "HIMA-DEDRIS", "HIMA-TMW", "HIMA-TM",
// "HIMA-SAMA", "HIMA-LTIBETAN", "HIMA-TCRC"; empty for an encoding that is no family.
QString FamilyTableName(Encoding family);

// The table's rows with the lookups of one direction, built once per conversion.
class FontFamilyTable {
public:
    struct Row {
        char16_t character;
        QString unicode;
        int font;  // index into fonts()
        int at;    // the Unicode sequence again, at units()[at], `unicode.size()` long
    };
    // fontIndexOfName's answers for a font without rows.
    static constexpr int kNoRows = -1;        // a font outside the family
    static constexpr int kFamilyNoRows = -2;  // a name of the family that no row uses

    Encoding family() const { return family_; }
    const std::vector<Row>& rows() const { return rows_; }
    // Font names as the table spells them, in order of first appearance.
    const QStringList& fonts() const { return fonts_; }
    // Only the Dedris fonts' typists put a space after a tsheg for the line to break.
    bool dropsSpaceAfterTsheg() const { return family_ == Encoding::Sambhota; }

    // --- to Unicode --------------------------------------------------------------------
    // Index of the font whose key is `fontKey` (FamilyFontKey: DEDRIS-A, SAMA ...), -1
    // when no row has it.
    int fontIndexOfKey(const QString& fontKey) const { return keyToFont_.value(fontKey, -1); }
    // Index of the font a document's font name selects, kFamilyNoRows or kNoRows.
    int fontIndexOfName(const QString& fontName) const;
    // The row shown by `c` in font `font`, -1 when none.
    int rowAt(int font, char16_t c) const {
        if (font < 0) return -1;
        int b = c;
        if (c > 0xFF) {
            // A symbol font read through Unicode gives its bytes at U+F000..U+F0FF.
            b = symbolArea_ && c >= 0xF000 && c <= 0xF0FF ? c - 0xF000 : ByteOfCharacter(c);
            if (b < 0) return -1;
        }
        return cells_[size_t(font) * kCells + size_t(b)];
    }
    // Every row's Unicode sequence, one after the other (rows' `at`).
    const char16_t* units() const { return units_.data(); }
    // The map key -> Unicode of the table's description: key = font key, a space, the
    // character.
    QString value(const QString& key) const;

    // --- from Unicode ------------------------------------------------------------------
    // The row of the first line that shows exactly `sequence`, -1 when none.
    int rowOfSequence(QStringView sequence) const { return trie_.find(sequence); }
    // The row of the longest sequence that text[pos..end) begins with (at most 7 units).
    int longestRow(const char16_t* text, int pos, int end, int* len) const {
        return trie_.longest(text, pos, end, len);
    }
    // The font and the character of the first row that shows `sequence`.
    QString fontFor(const QString& sequence) const;
    QString characterFor(const QString& sequence) const;

private:
    friend FontFamilyTable LoadFontFamilyTable(const QString&, Encoding, FamilyDirection);
    static constexpr int kCells = 256;

    Encoding family_ = Encoding::Sambhota;
    bool symbolArea_ = false;
    std::vector<Row> rows_;
    std::u16string units_;
    QStringList fonts_;
    QHash<QString, int> keyToFont_;
    std::vector<int> cells_;  // font * kCells + byte -> row
    TibetanTrie trie_;
};

// Reads a family's table resource and builds the lookups of the direction. Lines with
// fewer than three fields, a first field that is not one character, or an empty
// Unicode text are skipped; a pair of font and byte, or a Unicode sequence, that comes
// again keeps its first row. Converted text gets the spelling that typed Unicode uses
// (Spellings.h).
FontFamilyTable LoadFontFamilyTable(const QString& resource, Encoding family, FamilyDirection direction);
inline FontFamilyTable LoadFontFamilyTable(Encoding family, FamilyDirection direction) {
    return LoadFontFamilyTable(FamilyTableName(family), family, direction);
}

// The font that Unicode -> family writes for a font name of the table: the name as the
// table spells it, except for Sambhota, whose variant decides (DedrisOutputFont).
QString FamilyOutputFont(Encoding family, const QString& tableFont, const QString& dedrisVariant);

// The Dedris fonts' own rules.
// DedrisFontKey: upper case, the first letter dropped from names of the "Ededris"
// family, so that "Ededris-a1" and "Dedris-a1" both give DEDRIS-A1.
QString DedrisFontKey(const QString& fontName);
// The font that Unicode -> Dedris writes for a font name of the table ("Dedris-f3"):
// unchanged when the variant is exactly "Dedris", otherwise "ed" + the name from its
// second character on ("ededris-f3").
QString DedrisOutputFont(const QString& tableFont, const QString& variant);

}  // namespace varnel
