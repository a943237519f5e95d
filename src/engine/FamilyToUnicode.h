#pragma once
// Text in a font family (Sambhota's Dedris fonts, Tibetan Machine Web, Tibetan
// Machine, Sambhota 1.0, LTibetan, TCRC Bod-Yig) -> Unicode Tibetan. The plain text
// gives each character and the rich source gives its font; both are walked position
// by position, in blocks of 1000 code units (1001 when the 1000th is a CR, so a CR LF
// stays in one block).
//
// The plain conversion converts the fonts of one family. The separating conversion
// converts every font through its own table: each family's fonts, and the legacy fonts
// of the Chinese-market encodings (BZD, TY, FZ, HG), so that a document mixing them
// comes out in Unicode whole.
#include <QList>
#include <QString>

#include <array>
#include <climits>
#include <optional>

#include "engine/DedrisRunCursor.h"
#include "engine/FontFamilyTable.h"
#include "engine/LegacyTables.h"
#include "engine/Progress.h"
#include "engine/Report.h"

namespace varnel {

// The tables that convert text by its font, each loaded when a font first needs it.
class FontSources {
public:
    // `given`, when set, serves its family instead of a table loaded here.
    explicit FontSources(const FontFamilyTable* given = nullptr) : given_(given) {}
    FontSources(const FontSources&) = delete;
    FontSources& operator=(const FontSources&) = delete;

    struct Source {
        const FontFamilyTable* family = nullptr;  // a family's font: its table ...
        int font = FontFamilyTable::kNoRows;      // ... and its index there (or kFamilyNoRows)
        const ForwardTable* legacy = nullptr;     // a legacy font's table
        bool doubled = false;                     // legacy text whose size doubles in Unicode
    };
    // What converts text in the font `fontName`; all null for a font that stays.
    Source find(const QString& fontName);

private:
    const FontFamilyTable* family(Encoding e);
    const FontFamilyTable* given_;
    std::array<std::optional<FontFamilyTable>, kAllEncodingCount> families_;
    std::array<std::optional<ForwardTable>, 4> legacy_;
    QHash<QString, Source> byName_;
};

// The state of one conversion, carried from block to block.
struct FamilyToUnicodeWalk {
    // Plain conversion: `t` is the source family's table. Separating conversion:
    // `sources` serves every font.
    FamilyToUnicodeWalk(const FontFamilyTable* t, FontSources* sources, QStringView plainText,
                        const StyledText& rich, const CharFormat& fallback)
        : table(t), sources(sources), plain(plainText), cursor(rich, fallback) {}

    const FontFamilyTable* table;
    FontSources* sources;
    QStringView plain;
    RunCursor cursor;
    ConversionReport* report = nullptr;  // what matched no row; null: not counted
    // Separating conversion: sizes rounded to whole points (a legacy document's sizes).
    bool roundSizes = false;
    // The last unit written was a tsheg that a row of this table produced (a Dedris
    // row): a space typed after it for line breaking is dropped. Null otherwise.
    const FontFamilyTable* afterTsheg = nullptr;

    // The runs so far, written through `writer`. Plain conversion: for each format
    // number of the source, the output format number of its text (-1: not yet known).
    // Separating conversion: for each, what converts it and the output format numbers
    // of text that stays and of converted text.
    int& plainFormat(int sourceNumber);
    QList<int> plainFormats;
    int noNumber = -1;
    StyledText rich;
    std::optional<StyledText::Writer> writer;
    QString scratch;  // a legacy stretch's Unicode
    static constexpr int kUnplanned = INT32_MIN;
    struct Plan {
        int font = kUnplanned;
        const FontFamilyTable* family = nullptr;
        const ForwardTable* legacy = nullptr;
        int own = -1;
        int converted = -1;
    };
    QList<Plan> plans;

    // Plain conversion: font name -> index of its font in the table, or a negative
    // mark: the last few names are remembered by their data, so runs sharing a name
    // cost no lookup.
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
QList<int> FamilyBlockLengths(QStringView plain);

// Converts the characters [begin, end) of the walk's plain text. Plain conversion:
// every character whose font and character match a row of the family becomes its
// Unicode sequence, anything else stays; all of it goes out in "Microsoft Himalaya"
// with the rest of its source character's format.
void MapFamilyBlock(FamilyToUnicodeWalk& w, int begin, int end);
// Separating conversion: a character that its font's table maps becomes its sequence
// in "Microsoft Himalaya" at its own size (twice it for the BZD and TY fonts); a
// character of another font keeps its format; a character of a family font that
// matches no row continues the format of the output before it (its own at the very
// start).
void MapFamilyBlockSeparate(FamilyToUnicodeWalk& w, int begin, int end);
// Ends the walk: the last run is closed.
void FinishFamilyWalk(FamilyToUnicodeWalk& w, bool separate);

// The whole plain conversion (`separate` false) or separating one with the family's
// table serving its own fonts: `plain` and `rich` are the same text. Returns an empty
// text when the sink asks to stop.
StyledText FamilyTextToUnicode(const FontFamilyTable& t, QStringView plain, const StyledText& rich, bool separate,
                               const CharFormat& fallback, ProgressSink* progress = nullptr,
                               ConversionReport* report = nullptr);
// The separating conversion through `sources`; sizes rounded to whole points when
// `roundSizes`.
StyledText FontsTextToUnicode(FontSources& sources, QStringView plain, const StyledText& rich, bool roundSizes,
                              const CharFormat& fallback, ProgressSink* progress = nullptr,
                              ConversionReport* report = nullptr);

}  // namespace varnel
