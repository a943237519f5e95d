#include "DedrisToUnicode.h"

#include <algorithm>
#include <cstring>

#include "engine/StepFormats.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"
#include "text/TibetanChars.h"

namespace varnel {
namespace {

constexpr int kNoRows = -1;         // a font of no row, outside the family
constexpr int kFamilyNoRows = -2;   // a name of the family that no row uses

}  // namespace

void DedrisToUnicodeWalk::put(const QChar* units, qsizetype n) {
    if (length + n > text.size()) text.resize(std::max(text.size() * 2, length + n + 1024));
    std::memcpy(text.data() + length, units, size_t(n) * sizeof(QChar));
    length += n;
}

QString DedrisToUnicodeWalk::takeText() {
    text.resize(length);
    return text;
}

int DedrisToUnicodeWalk::fontIndexOf(const QString& fontName) {
    Seen& s = seen[(reinterpret_cast<quintptr>(fontName.constData()) >> 4) & 15];
    if (s.data == fontName.constData() && s.size == fontName.size()) return s.index;
    auto it = fontCache.constFind(fontName);
    int index;
    if (it != fontCache.constEnd()) {
        index = *it;
    } else {
        const QString key = DedrisFontKey(fontName);
        index = table.fontIndexOfKey(key);
        if (index < 0) index = key.startsWith(u"DEDRIS") ? kFamilyNoRows : kNoRows;
        fontCache.insert(fontName, index);
    }
    s = {fontName.constData(), fontName.size(), index};
    return index;
}

QList<int> DedrisBlockLengths(QStringView plain) {
    // The same cutting as legacy -> Unicode by font: 1000, or 1001 at a CR.
    const std::vector<int> cut = CutUnicodeBlocks(plain, true);
    return QList<int>(cut.begin(), cut.end());
}

namespace {

bool IsFamily(int font) { return font >= 0 || font == kFamilyNoRows; }

// A space right after a tsheg that a row produced, in a font of the family or in a run
// of spaces of its own between two runs of the family: typists put it there so that a
// word processor may break the line, and Unicode text never has it. A run of another
// font that holds more than spaces (a Latin word after the tsheg) keeps its space.
bool IsLineBreakSpace(DedrisToUnicodeWalk& w, char16_t c, int font) {
    if (c != u' ' || !w.afterTsheg) return false;
    if (IsFamily(font)) return true;
    const CharFormat* next = w.cursor.nextRunFormat();
    if (!next || !IsFamily(w.fontIndexOf(next->font))) return false;
    const QStringView run = w.plain.mid(w.cursor.runStart(), w.cursor.runEnd() - w.cursor.runStart());
    return std::all_of(run.begin(), run.end(), [](QChar u) { return u == u' '; });
}

// A character of a family font that no row maps; spaces and breaks are not counted.
bool CountsAsUnconverted(char16_t c) { return c > u' ' && c != 0x7F; }

}  // namespace

void MapDedrisBlock(DedrisToUnicodeWalk& w, int begin, int end) {
    // Most characters give one unit, some two or three: room for a quarter more spares
    // the copies of a text that grows by doubling. Pages of the room that is not used
    // are never touched.
    if (w.text.isEmpty()) w.text.resize(w.plain.size() + w.plain.size() / 4 + 1024);
    const DedrisTable::Row* rows = w.table.rows().data();
    const QChar* units = reinterpret_cast<const QChar*>(w.table.units());
    const QChar* text = w.plain.data();
    int p = begin;
    while (p < end) {
        const CharFormat& f = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        const int font = w.fontIndexOf(f.font);
        if (!IsFamily(font) && !(w.afterTsheg && text[p] == u' ')) {
            w.put(text + p, segEnd - p);
            w.afterTsheg = false;
        } else {
            for (int q = p; q < segEnd; ++q) {
                const char16_t c = text[q].unicode();
                if (IsLineBreakSpace(w, c, font)) {
                    w.afterTsheg = false;
                    continue;
                }
                const int row = font >= 0 ? w.table.rowAt(font, c) : -1;
                if (row >= 0) {
                    const QString& u = rows[row].unicode;
                    w.put(units + rows[row].at, u.size());
                    w.afterTsheg = !u.isEmpty() && u.back() == QChar(kTshegUnit);
                } else {
                    if (w.report && IsFamily(font) && CountsAsUnconverted(c))
                        w.report->add(QStringView(text + q, 1), w.length);
                    w.put(text + q, 1);
                    w.afterTsheg = false;
                }
            }
        }
        p = segEnd;
    }
}

void MapDedrisBlockSeparate(DedrisToUnicodeWalk& w, int begin, int end) {
    const DedrisTable::Row* rows = w.table.rows().data();
    const QChar* units = reinterpret_cast<const QChar*>(w.table.units());
    const QChar* text = w.plain.data();
    if (!w.writer) w.writer.emplace(w.rich, w.plain.size() + w.plain.size() / 4 + 1024, 1024);
    StyledText::Writer& out = *w.writer;
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        // What a source format gives is worked out once for each of the source's formats.
        DedrisToUnicodeWalk::Plan plan;
        const int number = w.cursor.formatNumber();
        if (number >= 0 && number < w.plans.size() && w.plans[number].font != DedrisToUnicodeWalk::kUnplanned) {
            plan = w.plans[number];
        } else {
            plan.font = w.fontIndexOf(src.font);
            plan.own = out.format(NavyFormat(src.font, src.size));
            plan.converted = out.format(NavyFormat(kHimalayaFont, src.size));
            if (number >= 0) {
                if (number >= w.plans.size()) w.plans.resize(number + 1);
                w.plans[number] = plan;
            }
        }
        if (plan.font == kNoRows && !(w.afterTsheg && text[p] == u' ')) {
            out.put(text + p, segEnd - p, plan.own);
            w.afterTsheg = false;
        } else {
            for (int q = p; q < segEnd; ++q) {
                const char16_t c = text[q].unicode();
                if (IsLineBreakSpace(w, c, plan.font)) {
                    w.afterTsheg = false;
                    continue;
                }
                const int row = plan.font >= 0 ? w.table.rowAt(plan.font, c) : -1;
                if (row >= 0) {
                    const QString& u = rows[row].unicode;
                    out.put(units + rows[row].at, u.size(), plan.converted);
                    w.afterTsheg = !u.isEmpty() && u.back() == QChar(kTshegUnit);
                    continue;
                }
                if (w.report && IsFamily(plan.font) && CountsAsUnconverted(c))
                    w.report->add(QStringView(text + q, 1), out.length());
                // Nothing is recorded for it: it continues the output before it.
                out.put(text + q, 1, plan.font == kNoRows ? plan.own : out.current() >= 0 ? out.current() : plan.own);
                w.afterTsheg = false;
            }
        }
        p = segEnd;
    }
}

void FinishDedrisWalk(DedrisToUnicodeWalk& w, bool separate) {
    if (separate) {
        w.writer.reset();
    } else {
        w.rich = StyledText(w.takeText(), NavyFormat(kHimalayaFont, 24));
    }
}

StyledText DedrisTextToUnicode(const DedrisTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const CharFormat& fallback, ProgressSink* progress,
                               ConversionReport* report) {
    DedrisToUnicodeWalk w(t, plain, rich, fallback);
    w.report = report;
    const bool done = ForEachBlock(DedrisBlockLengths(plain), progress, [&](qsizetype start, qsizetype len) {
        if (separate) MapDedrisBlockSeparate(w, int(start), int(start + len));
        else MapDedrisBlock(w, int(start), int(start + len));
    });
    FinishDedrisWalk(w, separate);
    if (!done) return {};
    return std::move(w.rich);
}

}  // namespace varnel
