#pragma once
// What a conversion left unconverted: each distinct item (a Tibetan stack left in a
// legacy or Sambhota output, a legacy code or Dedris character that no row maps) with
// how often it occurs and where it first stands in the output.
#include <QHash>
#include <QString>
#include <QStringView>
#include <vector>

namespace varnel {

struct UnconvertedItem {
    QString text;
    qint64 count = 0;
    qint64 firstPosition = -1;  // UTF-16 offset in the output, a paragraph break counting as CR LF
};

class ConversionReport {
public:
    void add(QStringView item, qint64 outputPosition);
    // Adds another report's items (positions as they are).
    void merge(const ConversionReport& other);
    // Items in the order of their first position.
    std::vector<UnconvertedItem> items() const;
    bool isEmpty() const { return items_.empty(); }
    qint64 distinct() const { return qint64(items_.size()); }
    // Code units left unconverted, every occurrence counted.
    qint64 units() const;
    qint64 occurrences() const;
    // Sets each item's first position to its first occurrence in `output` (used when the output of a later step is not the one the item was found
    // in); items not found keep -1.
    void locateIn(QStringView output);
    // Moves every known position by `offset`.
    void shift(qint64 offset);
    // "N unconverted (M distinct)" style summary for a status line or stderr.
    QString summary() const;
    // Tab-separated lines: item, code points (U+XXXX joined by spaces), count, first
    // position; with a heading line.
    QString toTsv() const;

private:
    QHash<QString, qsizetype> index_;
    std::vector<UnconvertedItem> items_;
};

}  // namespace varnel
