#pragma once
// Unicode Tibetan -> Sambhota: each stack becomes one ASCII character in the Dedris
// font that shows it; the result is a list of runs by (font, size). Text that is not
// Tibetan, and Tibetan that no row shows, keeps the font (and, when separating, the
// size) it has in the rich source. Blocks end just after the first tsheg at or beyond
// their 1000th code unit.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include "engine/DedrisRunCursor.h"
#include "engine/DedrisTable.h"
#include "engine/Route.h"

namespace varnel {

// Run texts cut from shared blocks: each short run's QString points into a block that
// holds the characters of many runs, so a run costs no allocation of its own; a block is
// freed when the last run using it goes. Sambhota text changes font every few
// characters, and one allocation per run would dominate the conversion.
class RunTextBlocks {
public:
    QString take(const QChar* units, qsizetype n);

private:
    // Blocks grow from 4 KB to 2 MB, so a short text takes little memory and a long one
    // fills few, large blocks (backed by huge pages where the system offers them).
    static constexpr qsizetype kFirstBlockUnits = 2048;
    static constexpr qsizetype kLargestBlockUnits = qsizetype(1) << 20;
    qsizetype blockUnits_ = 0;
    qsizetype nextBlockUnits_ = kFirstBlockUnits;
    QString block_;
    QChar* base_ = nullptr;
    qsizetype used_ = 0;
};

struct UnicodeToDedrisWalk {
    UnicodeToDedrisWalk(const DedrisTable& t, QStringView plainText, const StyledText& rich,
                        const CharFormat& fallback, const QString& variant);

    const DedrisTable& table;
    QStringView plain;
    RunCursor cursor;
    QStringList outputFonts;  // DedrisOutputFont of each table font
    QList<CharFormat> outputFormats;  // each of them navy at 24 points
    Session* session = nullptr;

    StyledText result;
    RunTextBlocks blocks;
    // The run being collected: a Dedris font (its index) or a source font (-1, named
    // in runSourceFont), a size, and its characters.
    int runFont = -1;
    QString runSourceFont;
    double runSize = 0;
    QVarLengthArray<QChar, 256> runText;
    // The source font last looked up, and the output font of that name (-1 none), so a
    // source character in a font that the output also writes joins its run.
    const QString* sourceFont = nullptr;
    int sourceFontIndex = -1;
    // 1-based position of the last step of the walk, for the per-position report.
    int lastStep = 0;
    // Tibetan-test code units (U+0F00..U+2010) that started no mapped sequence.
    qint64 unmatched = 0;
    int sinceYield = 0;
};

// Lengths of the blocks the plain text is cut into (always at least one; a block may
// be empty when no tsheg lies at or beyond its 1000th unit: the last takes the rest).
QList<int> UnicodeToDedrisBlockLengths(QStringView plain);

// Converts [begin, end) of the walk's plain text, all runs at size 24.
void MapBlockToDedris(UnicodeToDedrisWalk& w, int begin, int end);
// The same, each run at the size of its source characters.
void MapBlockToDedrisSeparate(UnicodeToDedrisWalk& w, int begin, int end);
// Closes the last run.
void FinishDedrisRuns(UnicodeToDedrisWalk& w);

// The whole conversion without a session. `plain` and `rich` are the same text,
// already normalised; `unmatched` receives the count of Tibetan units without a row.
StyledText UnicodeTextToDedris(const DedrisTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const QString& variant, const CharFormat& fallback,
                               qint64* unmatched = nullptr);

// The route step: reads WorkText and the formats of `from` (or the editor), reports
// progress, replaces the editor's selection or content with the runs, puts the first
// character's font in the font box.
void ConvertUnicodeToDedris(Session& s, const HandOver* from);

}  // namespace varnel
