#pragma once
// Unicode Tibetan -> a font family (Sambhota's Dedris fonts, Tibetan Machine Web, ...):
// each stack becomes one character in the family's font that shows it; the result is
// a list of runs, each with the format of its source characters in the font that
// shows its stacks. Text that is not Tibetan, and Tibetan that no row shows, keeps its
// format.
// Blocks end just after the first tsheg at or beyond their 1000th code unit.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "engine/DedrisRunCursor.h"
#include "engine/FontFamilyTable.h"
#include "engine/Progress.h"
#include "engine/Report.h"

namespace varnel {

struct UnicodeToFamilyWalk {
    // `variant` ("Ededris" or "Dedris") names the Dedris fonts written; the other
    // families write their fonts as the table spells them.
    UnicodeToFamilyWalk(const FontFamilyTable& t, QStringView plainText, const StyledText& rich,
                        const CharFormat& fallback, const QString& variant);

    const FontFamilyTable& table;
    QStringView plain;
    RunCursor cursor;
    QStringList outputFonts;  // FamilyOutputFont of each table font
    ConversionReport* report = nullptr;  // stacks left as Unicode; null: not listed

    StyledText result;
    std::optional<StyledText::Writer> out;  // writes `result`; finish() before reading it
    void finish() { out.reset(); }
    // The result's format number of each output font for the source format numbered
    // formatSource (-1: not yet looked up).
    std::vector<int> fontFormat;
    int formatSource = -1;
    // Tibetan-range code units (U+0F00..U+2010) that started no mapped sequence.
    qint64 unmatched = 0;
};

// Lengths of the blocks the plain text is cut into (always at least one; a block may
// be empty when no tsheg lies at or beyond its 1000th unit: the last takes the rest).
QList<int> UnicodeToFamilyBlockLengths(QStringView plain);

// Converts [begin, end) of the walk's plain text; every piece keeps the format of its
// source characters in the font that shows it.
void MapBlockToFamily(UnicodeToFamilyWalk& w, int begin, int end);
// The same for the separating conversion (which differs only in the blocks' use).
void MapBlockToFamilySeparate(UnicodeToFamilyWalk& w, int begin, int end);

// The whole conversion. `plain` and `rich` are the same text, already normalised;
// `unmatched` receives the count of Tibetan units without a row. Returns an empty text
// when the sink asks to stop.
StyledText UnicodeTextToFamily(const FontFamilyTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const QString& variant, const CharFormat& fallback,
                               qint64* unmatched = nullptr, ProgressSink* progress = nullptr,
                               ConversionReport* report = nullptr);

}  // namespace varnel
