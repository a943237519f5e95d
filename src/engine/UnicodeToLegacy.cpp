// Unicode Tibetan to a legacy font encoding (BZD, TY, FZ, HG). The text is cut into
// blocks that end on a syllable boundary just past their 1000th unit, each block is
// segmented longest match first (7 units down to 1), and the output is set in the
// target font (plain), or in runs by script (separate scripts: printable ASCII in
// Tahoma, the rest in 宋体; separate encodings: ASCII and CJK in 宋体, the rest in
// Tahoma). Tibetan output in a large font (FZ, HG) is 22 points in plain mode and 24
// in the separating modes; everything else is 12.
#include <QStringView>

#include "engine/Convert.h"
#include "engine/LegacyTables.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"

namespace varnel {
namespace {

bool IsLargeFont(const QString& font) {
    return font.startsWith(u"方正藏文") || font.startsWith(u"JBHGZW") || font == u"A-Tibetan";
}

}  // namespace

StyledText ConvertUnicodeToLegacy(const StyledText& input, Encoding target, ConversionMode mode,
                                  ProgressSink* progress, ConversionReport* report) {
    // Output fonts follow the script of each character, so only the text is read.
    QString normalised;
    const QStringView text = NormaliseForLookup(QStringView(input.plainText()), normalised);
    const QString targetFont = CanonicalFont(target);
    const ReverseTable table = ReverseTable::Load(EncodingCode(target));
    const bool runsDriver = mode != ConversionMode::Plain;
    const bool encodingsMode = mode == ConversionMode::SeparateEncodings;

    QString out;
    out.reserve(text.size() + 16);
    std::vector<RunMark> marks;
    const char16_t* const base = text.utf16();
    const bool done = ForEachBlock(CutLegacyBlocks(text, runsDriver), progress, [&](qsizetype pos, qsizetype len) {
        const char16_t* p = base + pos;
        if (runsDriver) SegmentBlockRuns(table, p, p + len, encodingsMode, out, marks, report);
        else SegmentBlock(table, p, p + len, out, report);
    });
    if (!done) return {};

    if (!runsDriver) return StyledText(out, NavyFormat(targetFont, IsLargeFont(targetFont) ? 22 : 12));
    const CharFormat formats[3] = {
        NavyFormat(targetFont, IsLargeFont(targetFont) ? 24 : 12),
        NavyFormat(kSongTi, 12),
        NavyFormat(kTahoma, 12),
    };
    StyledText result;
    // Each slot's format is numbered when its first text is appended, so the result's
    // format table keeps the order in which the formats first occur.
    int id[3] = {-1, -1, -1};
    for (size_t k = 0; k < marks.size(); ++k) {
        const qsizetype from = marks[k].offset;
        const qsizetype to = k + 1 < marks.size() ? marks[k + 1].offset : out.size();
        if (to <= from) continue;
        const FontSlot slot = marks[k].slot;
        if (id[slot] < 0) id[slot] = result.internFormat(formats[slot]);
        result.append(QStringView(out).mid(from, to - from), id[slot]);
    }
    return result;
}

}  // namespace varnel
