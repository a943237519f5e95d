#include "DedrisToUnicode.h"

#include <algorithm>
#include <cstring>

#include "engine/StepSupport.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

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
        if (font < 0) {
            w.put(text + p, segEnd - p);
        } else {
            for (int q = p; q < segEnd; ++q) {
                const int row = w.table.rowAt(font, text[q].unicode());
                if (row >= 0) w.put(units + rows[row].at, rows[row].unicode.size());
                else w.put(text + q, 1);
            }
        }
        YieldEvery1024(w.session, w.sinceYield, segEnd - p);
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
        if (plan.font == kNoRows) {
            out.put(text + p, segEnd - p, plan.own);
        } else {
            for (int q = p; q < segEnd; ++q) {
                const int row = w.table.rowAt(plan.font, text[q].unicode());
                if (row >= 0) out.put(units + rows[row].at, rows[row].unicode.size(), plan.converted);
                // Nothing is recorded for it: it continues the output before it.
                else out.put(text + q, 1, out.current() >= 0 ? out.current() : plan.own);
            }
        }
        YieldEvery1024(w.session, w.sinceYield, segEnd - p);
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
                               bool separate, const CharFormat& fallback) {
    DedrisToUnicodeWalk w(t, plain, rich, fallback);
    int start = 0;
    for (int len : DedrisBlockLengths(plain)) {
        if (separate) MapDedrisBlockSeparate(w, start, start + len);
        else MapDedrisBlock(w, start, start + len);
        start += len;
    }
    FinishDedrisWalk(w, separate);
    return w.rich;
}

void ConvertDedrisToUnicode(Session& s, HandOver* next) {
    s.Yield();
    const StyledText source = StepSourceRich(s, nullptr);
    // The walk reads WorkText in place (less one trailing break); WorkText is emptied
    // once the walk is done and then receives the result. The walk yields, so it reads
    // its own reference to the text.
    const QString work = s.workText;  // shared, not copied; WorkText may change meanwhile
    const QStringView plain = DropTrailingCrLf(work);
    const DedrisTable table = LoadDedrisTable(DedrisDirection::ToUnicode);
    const bool separate = s.separateEncodings();

    const int total = int(plain.size());
    const int n = total / kBlockSize;
    s.ProgressBegin(total, n + 1);
    s.progressStep = float(kStripWidth / (n + 1));

    DedrisToUnicodeWalk w(table, plain, source, s.editor().defaultFormat());
    w.session = &s;
    const QList<int> blocks = DedrisBlockLengths(plain);
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        s.progressPos = i;
        const int len = blocks[i];
        if (separate) MapDedrisBlockSeparate(w, start, start + len);
        else MapDedrisBlock(w, start, start + len);
        start += len;
        if (n > 0) {
            s.ProgressPercent(qint64(i) * kBlockSize + len, total);
        } else {
            // A text without a whole block is reported position by position.
            s.progressTotal = len;
            if (len > 0) s.progressStep = float(kStripWidth / len);
            s.SetProgressCaption(QStringLiteral("0%"));
            for (int p = 1; p <= len; ++p) {
                s.progressPos = p;
                s.ProgressPercent(p, len);
            }
            s.SetProgressCaption(QStringLiteral("100%"));
        }
    }
    FinishDedrisWalk(w, separate);
    w.text = QString();
    s.ProgressFinish(true);

    if (!next) {
        s.setFontBox(kHimalayaFont);
        PlaceResult(s, w.rich);
        // WorkText holds the Unicode result in both modes (a Unicode save writes it).
        s.workText = w.rich.plainText();
    } else {
        HandOn(s, next, w.rich);
    }
    if (!separate) s.setFontBox(kHimalayaFont);
    s.setSourceChoice(EncodingIndex(Encoding::Himalaya));
}

}  // namespace varnel
