#pragma once
// Sambhota (Dedris fonts) -> Unicode Tibetan. The plain text gives each character and
// the rich source gives its font; both are walked position by position, in blocks of
// 1000 code units (1001 when the 1000th is a CR, so a CR LF stays in one block).
#include <QList>
#include <QString>

#include "engine/DedrisRunCursor.h"
#include "engine/DedrisTable.h"
#include "engine/Progress.h"
#include "engine/Report.h"

#include <climits>
#include <optional>

namespace varnel {

// The state of one conversion, carried from block to block.
struct DedrisToUnicodeWalk {
    DedrisToUnicodeWalk(const DedrisTable& t, QStringView plainText, const StyledText& rich,
                        const CharFormat& fallback)
        : table(t), plain(plainText), cursor(rich, fallback) {}

    const DedrisTable& table;
    QStringView plain;
    RunCursor cursor;
    ConversionReport* report = nullptr;  // what matched no row; null: not counted
    // The last unit written was a tsheg that a row produced: a space typed after it for
    // line breaking is dropped.
    bool afterTsheg = false;

    // The Unicode text so far (units [0, length) of `text`, which grows ahead).
    QString text;
    qsizetype length = 0;
    void put(const QChar* units, qsizetype n);
    QString takeText();
    // Separating conversion: the runs so far, written through `writer`; and for each
    // format number of the source, its Dedris font index (or mark) and the output
    // format numbers of text that stays and of converted text.
    StyledText rich;
    std::optional<StyledText::Writer> writer;
    static constexpr int kUnplanned = INT32_MIN;
    struct Plan {
        int font = kUnplanned;
        int own = -1;
        int converted = -1;
    };
    QList<Plan> plans;

    // Font name -> index of its font in the table, or a negative mark: the last few
    // names are remembered by their data, so runs sharing a name cost no lookup.
    int fontIndexOf(const QString& fontName);
    QHash<QString, int> fontCache;
    struct Seen {
        const QChar* data = nullptr;
        qsizetype size = -1;
        int index = 0;
    };
    Seen seen[16];
};

// Lengths of the blocks the plain text is cut into, in order (always at least one).
QList<int> DedrisBlockLengths(QStringView plain);

// Converts the characters [begin, end) of the walk's plain text. Plain conversion:
// every character whose font key and character match a row becomes its Unicode
// sequence, anything else stays; all of it later goes out in "Microsoft Himalaya" 24
// navy.
void MapDedrisBlock(DedrisToUnicodeWalk& w, int begin, int end);
// Separating conversion: a matching character becomes its sequence in "Microsoft
// Himalaya" at its own size; a character of another font keeps its font and size; a
// character of a Dedris-family font that matches no row continues the format of the
// output before it (its own font and size at the very start). All navy.
void MapDedrisBlockSeparate(DedrisToUnicodeWalk& w, int begin, int end);
// Ends the walk: the separating conversion's last run is closed; the plain
// conversion's text becomes one run.
void FinishDedrisWalk(DedrisToUnicodeWalk& w, bool separate);

// The whole conversion: `plain` and `rich` are the same text. Returns an empty text
// when the sink asks to stop.
StyledText DedrisTextToUnicode(const DedrisTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const CharFormat& fallback, ProgressSink* progress = nullptr,
                               ConversionReport* report = nullptr);

}  // namespace varnel
