#pragma once
// What a conversion left unconverted: each distinct item (a Tibetan stack left in a
// legacy or Sambhota output, a legacy code or Dedris character that no row maps) with
// how often it occurs and where it first stands in the output; and, for input that
// could not be read at all (Extended Wylie that is not valid), every place where it
// stands.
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

// One place of unreadable input, kept as it was, in the output.
struct UnreadPlace {
    QString text;
    qint64 position = -1;  // UTF-16 offset in the output; -1 when it was not found again
    bool operator==(const UnreadPlace&) const = default;
};

class ConversionReport {
public:
    void add(QStringView item, qint64 outputPosition);
    // Adds the item (as add does) and lists the place itself.
    void addPlace(QStringView item, qint64 outputPosition);
    // Every place listed with addPlace, in the order of their positions.
    const std::vector<UnreadPlace>& places() const { return places_; }
    // Adds another report's items and places (positions as they are; places stay in
    // order of position).
    void merge(const ConversionReport& other);
    // Items in the order of their first position.
    std::vector<UnconvertedItem> items() const;
    bool isEmpty() const { return items_.empty(); }
    qint64 distinct() const { return qint64(items_.size()); }
    // Code units left unconverted, every occurrence counted.
    qint64 units() const;
    qint64 occurrences() const;
    // Sets each item's first position to its first occurrence in `output` (used when the output of a later step is not the one the item was found
    // in); items not found keep -1. Places are found again in order, each after the
    // one before it.
    void locateIn(QStringView output);
    // Moves every known position (of items and places) by `offset`.
    void shift(qint64 offset);
    // "N unconverted (M distinct)" style summary for a status line or stderr.
    QString summary() const;
    // Tab-separated lines: item, code points (U+XXXX joined by spaces), count, first
    // position; with a heading line.
    QString toTsv() const;

private:
    QHash<QString, qsizetype> index_;
    std::vector<UnconvertedItem> items_;
    std::vector<UnreadPlace> places_;
};

}  // namespace varnel
