#pragma once
// The Dedris font family and the HIMA-DEDRIS table: which Unicode Tibetan each
// (font, ASCII character) pair shows. Sambhota text has meaning only through its
// fonts, so both conversions key on the font as well as the character.
#include <QHash>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "engine/DedrisTrie.h"

namespace varnel {

// The name a conversion compares: upper case, with the first letter dropped from names
// of the "Ededris" family, so that "Ededris-a1" and "Dedris-a1" both give DEDRIS-A1.
QString DedrisFontKey(const QString& fontName);
// The font that Unicode -> Dedris writes for a font name of the table ("Dedris-f3"):
// unchanged when the variant is exactly "Dedris", otherwise "ed" + the name from its
// second character on ("ededris-f3").
QString DedrisOutputFont(const QString& tableFont, const QString& variant);

enum class DedrisDirection { ToUnicode, FromUnicode };

// The table's rows with the lookups of one direction, built once per conversion.
class DedrisTable {
public:
    struct Row {
        char16_t character;
        QString unicode;
        int font;  // index into fonts()
        int at;    // the Unicode sequence again, at units()[at], `unicode.size()` long
    };

    const std::vector<Row>& rows() const { return rows_; }
    // Font names as the table spells them, in order of first appearance.
    const QStringList& fonts() const { return fonts_; }

    // --- Dedris -> Unicode ------------------------------------------------------------
    // Index of the font whose key is `fontKey` (DEDRIS-A ...), -1 when no row has it.
    int fontIndexOfKey(const QString& fontKey) const { return keyToFont_.value(fontKey, -1); }
    // The row shown by `c` in font `font`, -1 when none (c outside U+0021..U+007E too).
    int rowAt(int font, char16_t c) const {
        if (font < 0 || c < 0x21 || c > 0x7E) return -1;
        return cells_[size_t(font) * kCells + (c - 0x21)];
    }
    // Every row's Unicode sequence, one after the other (rows' `at`).
    const char16_t* units() const { return units_.data(); }
    // The map of the table's description: key = font key, a space, the character.
    QString value(const QString& key) const;

    // --- Unicode -> Dedris -------------------------------------------------------------
    // The row of the first line that shows exactly `sequence`, -1 when none.
    int rowOfSequence(QStringView sequence) const { return trie_.find(sequence); }
    // The row of the longest sequence that text[pos..end) begins with (at most 7 units).
    int longestRow(const char16_t* text, int pos, int end, int* len) const {
        return trie_.longest(text, pos, end, len);
    }
    // The two maps of the table's description, read through the same first row.
    QString fontFor(const QString& sequence) const;
    QString characterFor(const QString& sequence) const;

private:
    friend DedrisTable LoadDedrisTable(DedrisDirection direction);
    static constexpr int kCells = 0x7E - 0x21 + 1;

    std::vector<Row> rows_;
    std::u16string units_;
    QStringList fonts_;
    QHash<QString, int> keyToFont_;
    std::vector<int> cells_;  // font * kCells + (c - 0x21) -> row
    TibetanTrie trie_;
};

// Reads "HIMA-DEDRIS" and builds the lookups of the direction. Lines with fewer than
// three fields are skipped; a pair of font and character, or a Unicode sequence, that
// comes again keeps its first row.
DedrisTable LoadDedrisTable(DedrisDirection direction);

}  // namespace varnel
