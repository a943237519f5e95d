#include "FamilyFromUnicode.h"

#include <algorithm>

#include "engine/Spellings.h"
#include "engine/StepFormats.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

namespace varnel {
namespace {

template <bool kSeparate>
void Walk(UnicodeToFamilyWalk& w, int begin, int end) {
    const char16_t* text = reinterpret_cast<const char16_t*>(w.plain.utf16());
    const FontFamilyTable::Row* rows = w.table.rows().data();
    StyledText::Writer& out = *w.out;
    std::vector<int> ids;
    auto match = [&](const char16_t* from, const char16_t* to, int* id) {
        int len = 0;
        *id = w.table.longestRow(from, 0, int(to - from), &len);
        return *id >= 0 ? len : 0;
    };
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        const int number = w.cursor.formatNumber();
        if (number != w.formatSource || number < 0) {
            w.formatSource = number;
            std::fill(w.fontFormat.begin(), w.fontFormat.end(), -1);
        }
        // Text that stays keeps its format; a family character takes it in its own
        // font, and joins the run of text that stays when the font is the same.
        const int sourceFormat = out.format(src);
        auto putRow = [&](int row) {
            const FontFamilyTable::Row& r = rows[row];
            int& format = w.fontFormat[size_t(r.font)];
            if (format < 0) format = out.format(InFont(src, w.outputFonts[r.font]));
            out.put(QChar(r.character), format);
        };
        while (p < segEnd) {
            const char16_t c = text[p];
            if (IsDedrisLookupUnit(c)) {
                int len = 0;
                const int row = w.table.longestRow(text, p, end, &len);
                const int regionEnd = int(UnfinishedRegionEnd(text, p, row >= 0 ? len : 0, end));
                if (row >= 0 && regionEnd == p + len) {
                    putRow(row);
                    p += len;  // a sequence may run into the next source run
                    continue;
                }
                const qsizetype used = ResolveStack(text, p, regionEnd, end, match, ids);
                if (used > 0) {
                    for (int id : ids) putRow(id);
                    p += int(used);
                    continue;
                }
                // No row shows it: it is copied like any text that is not Tibetan.
                const QStringView region(text + p, regionEnd - p);
                if (std::any_of(region.begin(), region.end(), [](QChar u) { return IsTibetanBlock(u.unicode()); })) {
                    w.unmatched += region.size();
                    if (w.report) w.report->add(region, out.length());
                }
                out.put(region.data(), region.size(), sourceFormat);
                p = regionEnd;
                continue;
            }
            out.put(QChar(c), sourceFormat);
            ++p;
        }
    }
}

}  // namespace

UnicodeToFamilyWalk::UnicodeToFamilyWalk(const FontFamilyTable& t, QStringView plainText,
                                         const StyledText& rich, const CharFormat& fallback,
                                         const QString& variant)
    : table(t), plain(plainText), cursor(rich, fallback) {
    // Each unit gives at most one character; Tibetan text gives about one run per
    // three units. Pages of the room that is not used are never touched.
    out.emplace(result, plain.size(), plain.size() / 2 + 16);
    for (const QString& f : t.fonts()) outputFonts.append(FamilyOutputFont(t.family(), f, variant));
    fontFormat.assign(size_t(outputFonts.size()), -1);
}

QList<int> UnicodeToFamilyBlockLengths(QStringView plain) {
    // The same cutting as plain Unicode -> legacy: just past a tsheg at or beyond the
    // 1000th unit, an empty block where there is none.
    const std::vector<int> cut = CutLegacyBlocks(plain, false);
    return QList<int>(cut.begin(), cut.end());
}

void MapBlockToFamily(UnicodeToFamilyWalk& w, int begin, int end) { Walk<false>(w, begin, end); }
void MapBlockToFamilySeparate(UnicodeToFamilyWalk& w, int begin, int end) { Walk<true>(w, begin, end); }

StyledText UnicodeTextToFamily(const FontFamilyTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const QString& variant, const CharFormat& fallback,
                               qint64* unmatched, ProgressSink* progress, ConversionReport* report) {
    UnicodeToFamilyWalk w(t, plain, rich, fallback, variant);
    w.report = report;
    const bool done =
        ForEachBlock(UnicodeToFamilyBlockLengths(plain), progress, [&](qsizetype start, qsizetype len) {
            if (separate) MapBlockToFamilySeparate(w, int(start), int(start + len));
            else MapBlockToFamily(w, int(start), int(start + len));
        });
    w.finish();
    if (unmatched) *unmatched = w.unmatched;
    if (!done) return {};
    return std::move(w.result);
}

}  // namespace varnel
