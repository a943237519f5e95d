/*
 * Loads the HIMA-DEDRIS table resource into rows that each hold a font character, its Unicode
 * spelling, a font index and an offset into one shared buffer of units. It then builds the index
 * the chosen direction needs: for the to-Unicode direction a grid of cells per font keyed by
 * printable ASCII character, and for the from-Unicode direction a trie over the Unicode spellings.
 * Font names are compared through a key that ignores case and the leading E of EDEDRIS names.
 */
#include "DedrisTable.h"

#include "engine/Spellings.h"

#include "text/TableResource.h"

namespace varnel {

QString DedrisFontKey(const QString& fontName) {
    QString key = fontName.toUpper();
    // Both "ededris-a" and "Dedris-a" give the key "DEDRIS-A".
    if (key.startsWith(u"EDEDRIS")) key.remove(0, 1);
    return key;
}

QString DedrisOutputFont(const QString& tableFont, const QString& variant) {
    // Only the exact, case-sensitive "Dedris" keeps the table name. Any other variant replaces the
    // first letter with "ed", so "Dedris-a" becomes "ededris-a".
    if (variant == u"Dedris") return tableFont;
    return QStringLiteral("ed") + tableFont.mid(1);
}

QString DedrisTable::value(const QString& key) const {
    const int space = int(key.lastIndexOf(u' '));
    // A key is a font name, one space and one character. For "Dedris-a K" the space is at 8 and
    // the size is 10, giving font "Dedris-a" and character K; any other shape gives a null string.
    if (space < 0 || space != key.size() - 2) return {};
    const int row = rowAt(fontIndexOfKey(key.left(space)), key.at(space + 1).unicode());
    return row < 0 ? QString() : rows_[size_t(row)].unicode;
}

QString DedrisTable::fontFor(const QString& sequence) const {
    const int row = rowOfSequence(sequence);
    return row < 0 ? QString() : fonts_[rows_[size_t(row)].font];
}

QString DedrisTable::characterFor(const QString& sequence) const {
    const int row = rowOfSequence(sequence);
    return row < 0 ? QString() : QString(QChar(rows_[size_t(row)].character));
}

DedrisTable LoadDedrisTable(DedrisDirection direction) {
    DedrisTable t;
    const QStringList lines = TableLines(QStringLiteral("HIMA-DEDRIS"));
    t.rows_.reserve(size_t(lines.size()));
    QHash<QString, int> fontIndex;
    for (const QString& line : lines) {
        const QStringList f = line.split(u'\t');
        // A line needs three tab fields, a first field of exactly one unit and a non-empty second
        // field; any other line is skipped. Fonts are numbered in order of first appearance.
        if (f.size() < 3 || f[0].size() != 1 || f[1].isEmpty()) continue;
        int font = fontIndex.value(f[2], -1);
        if (font < 0) {
            font = int(t.fonts_.size());
            fontIndex.insert(f[2], font);
            t.fonts_.append(f[2]);
        }
        // Converted text uses the spelling that text typed in Unicode has; lookups from
        // Unicode find either spelling through the equivalences.
        QString unicode = f[1];
        if (direction == DedrisDirection::ToUnicode) UseStandardSpelling(unicode);
        // The offset is taken before this row's units are appended, so it points at the row's own
        // spelling.
        t.rows_.push_back({f[0].at(0).unicode(), unicode, font, int(t.units_.size())});
        t.units_.append(reinterpret_cast<const char16_t*>(unicode.utf16()), size_t(unicode.size()));
    }

    if (direction == DedrisDirection::ToUnicode) {
        t.cells_.assign(size_t(t.fonts_.size()) * DedrisTable::kCells, -1);
        for (int i = 0; i < int(t.fonts_.size()); ++i) {
            const QString key = DedrisFontKey(t.fonts_[i]);
            // Two spellings with one key share the first one's cells.
            if (!t.keyToFont_.contains(key)) t.keyToFont_.insert(key, i);
        }
        for (size_t r = 0; r < t.rows_.size(); ++r) {
            const DedrisTable::Row& row = t.rows_[r];
            // Only characters from 0x21 to 0x7E get a cell, at character minus 0x21: '!' is cell 0
            // and 'A' (0x41) is cell 32.
            if (row.character < 0x21 || row.character > 0x7E) continue;
            const int font = t.keyToFont_.value(DedrisFontKey(t.fonts_[row.font]));
            int& cell = t.cells_[size_t(font) * DedrisTable::kCells + (row.character - 0x21)];
            // The earliest row wins a cell that several rows share.
            if (cell < 0) cell = int(r);
        }
    } else {
        // The from-Unicode direction keeps the table's own spelling and indexes every row's
        // Unicode text by its row number.
        t.trie_.build(int(t.rows_.size()), [&](int r) { return QStringView(t.rows_[size_t(r)].unicode); });
    }
    return t;
}

}  // namespace varnel
