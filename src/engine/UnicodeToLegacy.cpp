// Unicode Tibetan to a legacy font encoding (BZD, TY, FZ, HG). The text is cut into
// blocks that end on a syllable boundary just past their 1000th unit, each block is
// segmented longest match first (7 units down to 1), and the output is set in the
// target font (plain), or in fonts by script (separate scripts: printable ASCII in
// Tahoma, the rest in 宋体; separate encodings: ASCII and CJK in 宋体, the rest in
// Tahoma). Each piece keeps the format of the source character it starts at; text set
// in a BZD or TY font takes half its size, as those fonts draw Tibetan twice as large
// as a Unicode font (and their text doubles when it becomes Unicode).
#include <QStringView>

#include "engine/Convert.h"
#include "engine/LegacyTables.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"

namespace varnel {

StyledText ConvertUnicodeToLegacy(const StyledText& input, Encoding target, ConversionMode mode,
                                  ProgressSink* progress, ConversionReport* report) {
    // Plain text and formats are both read from the normalised runs, so that a
    // decomposed letter keeps the position of its format.
    const StyledText rich = NormaliseForLookup(input);
    const QStringView text = rich.plainText();
    const QString targetFont = CanonicalFont(target);
    const ReverseTable table = ReverseTable::Load(EncodingCode(target));
    const bool runsDriver = mode != ConversionMode::Plain;
    const bool encodingsMode = mode == ConversionMode::SeparateEncodings;
    const bool halves = DoublesSize(targetFont);

    QString out;
    out.reserve(text.size() + 16);
    std::vector<SourceMark> marks;
    const char16_t* const base = text.utf16();
    const auto runEnd = [&](qsizetype at) -> qsizetype {
        const int i = rich.runIndexAt(int(at));
        return i < 0 ? text.size() : rich.runEnd(i);
    };
    const bool done = ForEachBlock(CutLegacyBlocks(text, runsDriver), progress, [&](qsizetype pos, qsizetype len) {
        SegmentBlockSourced(table, base, pos, pos + len, runsDriver, encodingsMode, runEnd, out, marks, report);
    });
    if (!done) return {};

    const QString slotFonts[3] = {targetFont, kSongTi, kTahoma};
    StyledText result;
    // Output format numbers by source format number, for each font slot.
    FormatCache cache[3] = {FormatCache(rich), FormatCache(rich), FormatCache(rich)};
    qsizetype run = 0;
    for (size_t k = 0; k < marks.size(); ++k) {
        const qsizetype from = marks[k].offset;
        const qsizetype to = k + 1 < marks.size() ? marks[k + 1].offset : out.size();
        if (to <= from) continue;
        const FontSlot slot = marks[k].slot;
        // Marks go forward through the source: its run is found by stepping on.
        while (run + 1 < rich.runCount() && rich.runEnd(run) <= marks[k].source) ++run;
        const bool hasRun = run < rich.runCount();
        const int number = hasRun ? rich.runFormatNumber(run) : -1;
        // Text set in a BZD or TY font takes half its size, as text in those fonts
        // doubles when it becomes Unicode.
        const bool halved = halves && slot == kTargetSlot;
        const int id = cache[slot].get(number, [&] {
            const CharFormat source = hasRun ? rich.runFormat(run) : CharFormat{};
            const double size = halved ? source.size / 2 : source.size;
            return result.internFormat(InFont(source, slotFonts[slot], size));
        });
        result.append(QStringView(out).mid(from, to - from), id);
    }
    return result;
}

}  // namespace varnel
