#pragma once
// Stacks that Unicode can spell in more than one way, and the lookup of a stack that
// the longest match does not cover whole. Every lookup from Unicode text (legacy
// tables, the Dedris table) resolves such a stack the same way:
//   1. the stack's own spelling, longest match first (the usual case);
//   2. when that leaves part of the stack over, each equivalent spelling of the stack,
//      matched whole;
//   3. else the stack split into pieces that all have rows;
//   4. else the stack stays whole, as Unicode, and is reported.
#include <QString>
#include <QStringView>
#include <vector>

#include "text/TibetanChars.h"
#include "text/TibetanSpellings.h"

namespace varnel {

// End of the stack that the unit at p belongs to within [p, end): past the marks that
// follow p.
inline qsizetype StackEnd(const char16_t* s, qsizetype p, qsizetype end) {
    ++p;
    while (p < end && IsStackMark(s[p])) ++p;
    return p;
}

// The other spellings of `stack` (EquivalentSpellingsOf), as QStrings.
std::vector<QString> EquivalentSpellings(QStringView stack);

// The spelling that text typed in Unicode uses, for a value a table writes into
// Unicode output: fixed-form RA (U+0F6A) over ya or wa, where it looks the same as
// U+0F62, becomes U+0F62. Where U+0F6A changes the rendering (over ka and the other
// letters that RA rides on) it stays.
void UseStandardSpelling(QString& unicode);

// Resolves the stack region [p, regionEnd) that the longest match at p does not cover
// whole, by steps 2 and 3 above. `match(const char16_t* from, const char16_t* to, int*
// id)` returns the length of the longest row at `from` (0: none) and its id. On
// success returns the units consumed (at least regionEnd - p) with the rows' ids in
// `ids`; 0 when the stack must stay as it is.
template <class Match>
qsizetype ResolveStack(const char16_t* s, qsizetype p, qsizetype regionEnd, qsizetype blockEnd, Match match,
                       std::vector<int>& ids) {
    ids.clear();
    for (const QString& alt : EquivalentSpellings(QStringView(s + p, regionEnd - p))) {
        const char16_t* a = reinterpret_cast<const char16_t*>(alt.utf16());
        int id = -1;
        if (match(a, a + alt.size(), &id) == alt.size()) {
            ids.push_back(id);
            return regionEnd - p;
        }
    }
    qsizetype q = p;
    while (q < regionEnd) {
        int id = -1;
        const int len = match(s + q, s + blockEnd, &id);
        if (len <= 0) {
            ids.clear();
            return 0;
        }
        ids.push_back(id);
        q += len;
    }
    return q - p;
}

}  // namespace varnel
