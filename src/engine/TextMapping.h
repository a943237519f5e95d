#pragma once
// The mapping loops shared by the conversion steps, the command-line converter and the
// benchmarks: block cutting, the legacy -> Unicode map of a stretch of text, and the
// longest-match segmentation of Unicode text into a legacy encoding.
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/LegacyTables.h"
#include "engine/Report.h"
#include "text/StyledText.h"

namespace varnel {

inline constexpr int kBlockSize = 1000;

inline const char16_t* Units(const QString& s) { return reinterpret_cast<const char16_t*>(s.constData()); }
inline constexpr char16_t kTsheg = 0x0F0B;

// The number of CR LF pairs that end `t`. A conversion keeps a text's trailing line
// breaks exactly, so that a document comes back from a round trip as it went.
inline int TrailingBreaks(QStringView t) {
    int n = 0;
    while (t.size() >= 2 * (n + 1) && t[t.size() - 2 * n - 2] == u'\r' && t[t.size() - 2 * n - 1] == u'\n') ++n;
    return n;
}

// NFD within the Tibetan block, skipping the work when the text holds no precomposed
// Tibetan letter and no marks out of canonical order (the usual case).
bool NeedsTibetanNormalisation(QStringView text);
QString NormaliseForLookup(const QString& text);
// `text` itself when it needs no normalising, else its normal form, kept in `storage`.
QStringView NormaliseForLookup(QStringView text, QString& storage);
StyledText NormaliseForLookup(const StyledText& text);

// Block lengths of the legacy -> Unicode drivers, blocks 0 .. len/1000: exactly 1000
// units (plain), or 1001 when the 1000th is CR so that CR LF stays whole (by font).
// `blockCount` -1 takes len/1000; the font-aware driver counts on its rich source.
std::vector<int> CutUnicodeBlocks(QStringView text, bool keepCrLf, qsizetype blockCount = -1);

// Block lengths of the Unicode -> legacy drivers, blocks 0 .. len/1000. Each block but
// the last ends with the first tsheg at or after its 1000th unit; where there is none
// the block is empty (plain), or, when the rest holds no tsheg at all, 1000 units
// (the driver of the separating modes).
std::vector<int> CutLegacyBlocks(QStringView text, bool runsDriver);

// The font class of a code unit in the separating modes.
enum FontSlot : uint8_t { kTargetSlot = 0, kSongTiSlot = 1, kTahomaSlot = 2 };
FontSlot ScriptsSlot(char16_t c);    // printable ASCII Tahoma, the rest 宋体
FontSlot EncodingsSlot(char16_t c);  // ASCII and CJK 宋体, the rest Tahoma

struct RunMark {
    qsizetype offset;  // in the output text
    FontSlot slot;
};

// Segments [p, end) as one block: at a Tibetan unit the longest key (7 .. 1 units)
// with a value wins; a stack that the longest key does not cover whole is looked up in
// its equivalent spellings, then split into pieces with rows, and otherwise kept whole
// as Unicode and reported at its output position plus `outputBase`. Other units are
// copied. Appends to `out`.
void SegmentBlock(const ReverseTable& table, const char16_t* p, const char16_t* end, QString& out,
                  ConversionReport* report = nullptr, qsizetype outputBase = 0);
// The same, recording where the font class of the output changes: every piece takes
// the class of the unit it starts at (a match starts at a Tibetan unit: target font).
// A new mark is always recorded at the block's start; mark offsets count from the
// start of `out`.
void SegmentBlockRuns(const ReverseTable& table, const char16_t* p, const char16_t* end, bool encodingsMode,
                      QString& out, std::vector<RunMark>& marks, ConversionReport* report = nullptr,
                      qsizetype outputBase = 0);

// Where a piece of the output starts and the source unit it came from: recorded at
// the block's start and wherever the font class (separating modes) or the source run
// changes. `sourceRunEnd(at)` gives the end of the source run holding `at` (an offset
// into the whole text that `text` points into).
struct SourceMark {
    qsizetype offset;  // in the output text
    qsizetype source;  // in the source text
    FontSlot slot;
};
void SegmentBlockSourced(const ReverseTable& table, const char16_t* text, qsizetype from, qsizetype to,
                         bool separating, bool encodingsMode, const std::function<qsizetype(qsizetype)>& sourceRunEnd,
                         QString& out, std::vector<SourceMark>& marks, ConversionReport* report = nullptr,
                         qsizetype outputBase = 0);

}  // namespace varnel
