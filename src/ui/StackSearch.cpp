/*
 * Searches Tibetan text in normalised form while reporting positions in the original text. The
 * constructor builds a folded copy stack by stack, together with a map from each folded unit back
 * to its original index. all() scans the folded copy for the normalised needle and keeps only
 * matches that start and end on stack boundaries. next and previous call all() on every use and
 * pick a match by position, wrapping round when none lies beyond `from`.
 */
#include "StackSearch.h"

#include "text/TibetanNormalise.h"

namespace varnel::ui {

// A membership test over fixed ranges and single code points; any character outside them returns
// false and so begins a new stack.
bool StackSearch::ContinuesStack(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x0F71 && u <= 0x0F84) || u == 0x0F86 || u == 0x0F87 || (u >= 0x0F8D && u <= 0x0FBC) ||
           u == 0x0F18 || u == 0x0F19 || u == 0x0F35 || u == 0x0F37 || u == 0x0F39 || u == 0x0F3E || u == 0x0F3F ||
           u == 0x0FC6;
}

StackSearch::StackSearch(const QString& text, const QString& needle) : needle_(NormaliseTibetan(needle)) {
    // The text is folded one stack at a time: NFD reorders marks only within a stack,
    // so every stack boundary of the folded text has an exact place in the original.
    const uint8_t* classes = TibetanNfdClasses();
    // A character outside the Tibetan block, or one whose NFD class is 0, counts as plain. A stack
    // made only of plain characters is copied without normalising it.
    auto plain = [classes](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x0F00 || u > 0x0FFF || classes[u - 0x0F00] == 0;
    };
    // The extra eighth leaves room for stacks that grow when decomposed.
    folded_.reserve(text.size() + text.size() / 8);
    origin_.reserve(text.size() + text.size() / 8 + 1);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        qsizetype end = i + 1;
        while (end < n && ContinuesStack(text[end])) ++end;
        bool simple = true;
        for (qsizetype k = i; k < end && simple; ++k) simple = plain(text[k]);
        const QString piece = simple ? QString() : NormaliseTibetan(text.mid(i, end - i));
        // When normalising changes nothing, the units are copied one for one, each mapped to its
        // own index.
        if (simple || piece == QStringView(text).sliced(i, end - i)) {
            for (qsizetype k = i; k < end; ++k) {
                folded_ += text[k];
                origin_ << int(k);
            }
        } else {
            // Reordered or decomposed: its units stand for the whole stack.
            folded_ += piece;
            // For example, a two-unit stack at index 7 that normalises to three units maps to
            // origins 7, 7, 7. A match can therefore only begin at that stack's start.
            for (qsizetype k = 0; k < piece.size(); ++k) origin_ << int(i);
        }
        i = end;
    }
    // The sentinel lets origin_[end] be read when a match ends at the folded text's end.
    origin_ << int(n);
}

QList<StackMatch> StackSearch::all() const {
    QList<StackMatch> out;
    if (needle_.isEmpty()) return out;
    qsizetype at = 0;
    while ((at = folded_.indexOf(needle_, at)) >= 0) {
        const qsizetype end = at + needle_.size();
        // A match is rejected if the next unit continues the stack. It is also rejected if it
        // begins in the middle of a rewritten stack, unless the needle itself begins with a mark.
        const bool endsStack = end >= folded_.size() || !ContinuesStack(folded_[end]);
        const bool startsStack = ContinuesStack(needle_[0]) || at == 0 || origin_[at] != origin_[at - 1];
        if (endsStack && startsStack) {
            // The length is measured in original units. For example, origins 7 and 10 give a match
            // of length 3 at 7.
            out << StackMatch{origin_[at], origin_[end] - origin_[at]};
            at = end;
        } else {
            // After a rejection the search moves on by one unit, so a candidate overlapping the
            // rejected one is still tried.
            ++at;
        }
    }
    return out;
}

// If no match starts at or after `from`, the first match is returned. With no matches, the default
// StackMatch has start -1, so found() is false.
StackMatch StackSearch::next(int from) const {
    const QList<StackMatch> matches = all();
    for (const StackMatch& m : matches)
        if (m.start >= from) return m;
    return matches.isEmpty() ? StackMatch{} : matches.first();
}

StackMatch StackSearch::previous(int from) const {
    const QList<StackMatch> matches = all();
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        if (it->start + it->length <= from) return *it;
    return matches.isEmpty() ? StackMatch{} : matches.last();
}

}  // namespace varnel::ui
