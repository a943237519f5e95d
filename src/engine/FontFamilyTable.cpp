/*
 * Loads a font family's tab-separated table into rows, a list of font names and a flat array of
 * every row's Unicode units, then builds the lookups of one direction. A ToUnicode load fills
 * keyToFont_ and a grid of 256 cells per font that maps a stored byte to a row, which rowAt,
 * fontIndexOfKey and value read. A FromUnicode load builds only the trie, which rowOfSequence,
 * fontFor and characterFor read, so a table answers only the lookups of the direction it was
 * loaded for. The free functions name a family's table resource and apply the Dedris font-name
 * rules.
 */
#include "FontFamilyTable.h"

#include "engine/Spellings.h"
#include "text/TableResource.h"
#include "text/rtf/RtfCodePage.h"

namespace varnel {

// Above U+00FF the byte comes from rtf::SymbolByteOf; rowAt and the loader treat a negative answer
// as no byte.
int ByteOfCharacter(char16_t c) { return c <= 0xFF ? c : rtf::SymbolByteOf(c); }

// The empty name for any other encoding is what the two-argument LoadFontFamilyTable passes on as
// the resource.
QString FamilyTableName(Encoding family) {
    switch (family) {
    case Encoding::Sambhota: return QStringLiteral("HIMA-DEDRIS");
    case Encoding::TMW: return QStringLiteral("HIMA-TMW");
    case Encoding::TM: return QStringLiteral("HIMA-TM");
    case Encoding::Sambhota1: return QStringLiteral("HIMA-SAMA");
    case Encoding::LTibetan: return QStringLiteral("HIMA-LTIBETAN");
    case Encoding::TCRC: return QStringLiteral("HIMA-TCRC");
    default: return {};
    }
}

QString DedrisFontKey(const QString& fontName) {
    QString key = fontName.toUpper();
    // The key is already upper case, so the prefix test matches any casing of the name:
    // "ededris-a1" becomes "EDEDRIS-A1", then "DEDRIS-A1".
    if (key.startsWith(u"EDEDRIS")) key.remove(0, 1);
    return key;
}

QString DedrisOutputFont(const QString& tableFont, const QString& variant) {
    // The comparison is case-sensitive, so a variant of "dedris" still gets the "ed" form.
    if (variant == u"Dedris") return tableFont;
    return QStringLiteral("ed") + tableFont.mid(1);
}

QString FamilyOutputFont(Encoding family, const QString& tableFont, const QString& dedrisVariant) {
    return family == Encoding::Sambhota ? DedrisOutputFont(tableFont, dedrisVariant) : tableFont;
}

int FontFamilyTable::fontIndexOfName(const QString& fontName) const {
    // keyToFont_ is filled only by a ToUnicode load, so on a FromUnicode table every name falls
    // through to the family test below.
    const QString key = FamilyFontKey(fontName);
    const int index = fontIndexOfKey(key);
    if (index >= 0) return index;
    // A name of the Dedris family is one whose key begins so; the other families name
    // their fonts exactly.
    const bool own = family_ == Encoding::Sambhota ? key.startsWith(u"DEDRIS") : FamilyFontRule(fontName) == family_;
    return own ? kFamilyNoRows : kNoRows;
}

QString FontFamilyTable::value(const QString& key) const {
    // With "DEDRIS-A k" (ten units) the last space is at 8, which is size - 2, so the font key is
    // "DEDRIS-A" and the character is 'k'. Any other shape gives an empty string, and an unknown
    // font key reaches rowAt as -1, which also yields an empty string.
    const int space = int(key.lastIndexOf(u' '));
    if (space < 0 || space != key.size() - 2) return {};
    const int row = rowAt(fontIndexOfKey(key.left(space)), key.at(space + 1).unicode());
    return row < 0 ? QString() : rows_[size_t(row)].unicode;
}

QString FontFamilyTable::fontFor(const QString& sequence) const {
    // The trie is built only by a FromUnicode load; on a ToUnicode table no row is found and the
    // result is empty.
    const int row = rowOfSequence(sequence);
    return row < 0 ? QString() : fonts_[rows_[size_t(row)].font];
}

QString FontFamilyTable::characterFor(const QString& sequence) const {
    const int row = rowOfSequence(sequence);
    return row < 0 ? QString() : QString(QChar(rows_[size_t(row)].character));
}

FontFamilyTable LoadFontFamilyTable(const QString& resource, Encoding family, FamilyDirection direction) {
    FontFamilyTable t;
    t.family_ = family;
    // The Dedris fonts are looked up by their ASCII characters alone, as they always
    // were; the other families also take a symbol font's private-use reading.
    t.symbolArea_ = family != Encoding::Sambhota;
    const QStringList lines = TableLines(resource);
    t.rows_.reserve(size_t(lines.size()));
    QHash<QString, int> fontIndex;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'\t');
        // Skips lines with fewer than three fields, a character field that is not one unit, or
        // empty Unicode text.
        if (f.size() < 3 || f[0].size() != 1 || f[1].isEmpty()) continue;
        // Font names are deduplicated by exact spelling, so fonts_ keeps each spelling once, in
        // order of first appearance.
        int font = fontIndex.value(f[2], -1);
        if (font < 0) {
            font = int(t.fonts_.size());
            fontIndex.insert(f[2], font);
            t.fonts_.append(f[2]);
        }
        // Converted text uses the spelling that text typed in Unicode has; lookups from
        // Unicode find either spelling through the equivalences.
        QString unicode = f[1];
        if (direction == FamilyDirection::ToUnicode) UseStandardSpelling(unicode);
        // at is the length of units_ before the append, so this row's sequence occupies units_[at,
        // at + size).
        t.rows_.push_back({f[0].at(0).unicode(), unicode, font, int(t.units_.size())});
        t.units_.append(reinterpret_cast<const char16_t*>(unicode.utf16()), size_t(unicode.size()));
    }

    if (direction == FamilyDirection::ToUnicode) {
        // One block of kCells cells per spelling, all -1 (no row) until filled.
        t.cells_.assign(size_t(t.fonts_.size()) * FontFamilyTable::kCells, -1);
        for (int i = 0; i < int(t.fonts_.size()); ++i) {
            const QString key = FamilyFontKey(t.fonts_[i]);
            // Two spellings with one key share the first one's cells.
            if (!t.keyToFont_.contains(key)) t.keyToFont_.insert(key, i);
        }
        for (size_t r = 0; r < t.rows_.size(); ++r) {
            const FontFamilyTable::Row& row = t.rows_[r];
            const int b = ByteOfCharacter(row.character);
            // The Dedris fonts hold the printable ASCII characters only.
            if (b < 0 || (family == Encoding::Sambhota && (b < 0x21 || b > 0x7E))) continue;
            // Every font's key was inserted by the loop above, so this lookup always succeeds and
            // sends rows of all spellings sharing a key into the first spelling's block.
            const int font = t.keyToFont_.value(FamilyFontKey(t.fonts_[row.font]));
            int& cell = t.cells_[size_t(font) * FontFamilyTable::kCells + size_t(b)];
            // The first row for a (font, byte) pair keeps the cell; later rows for the same pair
            // are never found through rowAt.
            if (cell < 0) cell = int(r);
        }
    } else {
        // The trie sees the rows in table order, each through its Unicode sequence.
        t.trie_.build(int(t.rows_.size()), [&](int r) { return QStringView(t.rows_[size_t(r)].unicode); });
    }
    return t;
}

}  // namespace varnel
