/*
 * Collects the text a conversion left unconverted. items_ holds one entry per distinct text, with
 * a count and the earliest output position; index_ maps the text to its slot, and places_ lists
 * single occurrences in the order they were added. merge folds another report in under the same
 * rules, locateIn recomputes positions by searching an output text, and shift moves them by an
 * offset. A negative position means unknown: sorts put it last and updates never let it replace a
 * known position.
 */
#include "Report.h"

#include <algorithm>

namespace varnel {

void ConversionReport::add(QStringView item, qint64 outputPosition) {
    // Empty items are ignored, so no entry ever has empty text.
    if (item.isEmpty()) return;
    const QString key = item.toString();
    auto it = index_.constFind(key);
    if (it == index_.constEnd()) {
        index_.insert(key, qsizetype(items_.size()));
        items_.push_back(UnconvertedItem{key, 1, outputPosition});
        return;
    }
    UnconvertedItem& u = items_[size_t(*it)];
    ++u.count;
    // For example, a stored -1 followed by 40 becomes 40; a stored 40 followed by -1 or 55 stays
    // 40.
    if (u.firstPosition < 0 || (outputPosition >= 0 && outputPosition < u.firstPosition))
        u.firstPosition = outputPosition;
}

void ConversionReport::addPlace(QStringView item, qint64 outputPosition) {
    if (item.isEmpty()) return;
    add(item, outputPosition);
    // The item is counted like any other, and this occurrence is also kept with its own position.
    places_.push_back(UnreadPlace{item.toString(), outputPosition});
}

void ConversionReport::merge(const ConversionReport& other) {
    if (!other.places_.empty()) {
        places_.insert(places_.end(), other.places_.begin(), other.places_.end());
        // The sort is stable, so places with equal positions keep their order, this report's
        // before the other's; unknown positions go last.
        std::stable_sort(places_.begin(), places_.end(), [](const UnreadPlace& a, const UnreadPlace& b) {
            return (a.position < 0 ? INT64_MAX : a.position) < (b.position < 0 ? INT64_MAX : b.position);
        });
    }
    for (const UnconvertedItem& u : other.items_) {
        auto it = index_.constFind(u.text);
        if (it == index_.constEnd()) {
            index_.insert(u.text, qsizetype(items_.size()));
            items_.push_back(u);
            continue;
        }
        UnconvertedItem& mine = items_[size_t(*it)];
        mine.count += u.count;
        if (mine.firstPosition < 0 || (u.firstPosition >= 0 && u.firstPosition < mine.firstPosition))
            mine.firstPosition = u.firstPosition;
    }
}

std::vector<UnconvertedItem> ConversionReport::items() const {
    std::vector<UnconvertedItem> out = items_;
    // Only the copy is sorted; items_ keeps its insertion order, which the slots stored in index_
    // rely on.
    std::stable_sort(out.begin(), out.end(), [](const UnconvertedItem& a, const UnconvertedItem& b) {
        const qint64 pa = a.firstPosition < 0 ? INT64_MAX : a.firstPosition;
        const qint64 pb = b.firstPosition < 0 ? INT64_MAX : b.firstPosition;
        return pa < pb;
    });
    return out;
}

qint64 ConversionReport::units() const {
    qint64 n = 0;
    // For example, a two-unit item seen three times adds 6.
    for (const UnconvertedItem& u : items_) n += u.count * u.text.size();
    return n;
}

qint64 ConversionReport::occurrences() const {
    qint64 n = 0;
    for (const UnconvertedItem& u : items_) n += u.count;
    return n;
}

void ConversionReport::locateIn(QStringView output) {
    // This replaces the positions given at add time with each text's first occurrence anywhere in
    // output, or -1 when it does not occur.
    for (UnconvertedItem& u : items_) u.firstPosition = output.indexOf(u.text);
    qsizetype from = 0;
    for (UnreadPlace& p : places_) {
        // Each place is searched after the end of the last place found, so repeated texts get
        // successive positions. A place that is not found gets -1 and does not move the start of
        // the next search.
        p.position = output.indexOf(p.text, from);
        if (p.position >= 0) from = p.position + p.text.size();
    }
}

void ConversionReport::shift(qint64 offset) {
    if (offset == 0) return;
    for (UnconvertedItem& u : items_)
        if (u.firstPosition >= 0) u.firstPosition += offset;
    for (UnreadPlace& p : places_)
        if (p.position >= 0) p.position += offset;
}

QString ConversionReport::summary() const {
    if (items_.empty()) return QStringLiteral("everything converted");
    return QStringLiteral("%1 unconverted (%2 distinct, %3 code units)")
        .arg(occurrences())
        .arg(distinct())
        .arg(units());
}

QString ConversionReport::toTsv() const {
    QString out = QStringLiteral("item\tcode points\tcount\tfirst position\n");
    for (const UnconvertedItem& u : items()) {
        QString points;
        for (QChar c : u.text) {
            if (!points.isEmpty()) points += u' ';
            // Each UTF-16 unit is written separately as four upper-case hex digits, so a surrogate
            // pair shows as two codes.
            points += QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        }
        QString shown = u.text;
        // Escaping tabs and line breaks keeps each item on one row with four columns.
        shown.replace(u'\t', QStringLiteral("\\t")).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"));
        out += shown + u'\t' + points + u'\t' + QString::number(u.count) + u'\t' + QString::number(u.firstPosition) + u'\n';
    }
    return out;
}

}  // namespace varnel
