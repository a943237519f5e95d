// Legacy font encodings (BZD, TY, FZ, HG) to Unicode Tibetan, in the three modes:
// plain (every character through the source table), separate scripts (only text in
// the source's marker font) and separate encodings (each legacy font through its own
// table). Formats are read per run of the source, never per character.
#include <QStringView>
#include <array>
#include <cmath>
#include <optional>

#include "engine/LegacyTables.h"
#include "engine/Route.h"
#include "engine/StepSupport.h"
#include "engine/TextMapping.h"

namespace varnel {
namespace {

// Whole points, halves to even (the default rounding mode).
double RoundedSize(double size) { return std::nearbyint(size); }

bool DoublesSize(const QString& font) {
    return font.startsWith(u"BZD") || font == u"CHINATIBET" || font == u"TIBETBT";
}

// A block small enough to have no whole chunk reports per character: the captions
// i * 100 / n for i = 1 .. n, each shown once.
void ReportPerCharacter(Session& s, int n) {
    s.progressTotal = n;
    if (n == 0) return;  // nothing to count; the worker has nothing to do either
    s.progressStep = float(kStripWidth / n);
    s.PlaceProgressMarker(-(kMarkerWidth / 2.0));
    s.SetProgressCaption(QStringLiteral("0%"));
    int last = 0;
    for (int i = 1; i <= n; ++i) {
        const int pct = int(qint64(i) * 100 / n);
        if (pct != last) {
            s.ProgressPercent(i, n);
            last = pct;
        }
    }
    s.progressPos = n;
}

// Collects output runs, merging neighbours of one format without per-piece strings.
class RunCollector {
public:
    QString& buffer(const CharFormat& f) {
        if (!(f == format_) && !buf_.isEmpty()) flush();
        format_ = f;
        return buf_;
    }
    StyledText take() {
        flush();
        return std::move(out_);
    }

private:
    void flush() {
        out_.append(buf_, format_);
        buf_.clear();
    }
    QString buf_;
    CharFormat format_;
    StyledText out_;
};

StyledText ConvertPlainToUnicode(Session& s, Encoding source, QStringView text) {
    const ForwardTable table = ForwardTable::Load(EncodingCode(source));
    const int total = int(text.size());
    const std::vector<int> blocks = CutUnicodeBlocks(text, false);
    const int blockCount = int(blocks.size()) - 1;
    s.ProgressBegin(total, blockCount);
    QString out;
    out.reserve(qsizetype(total) * 2 + 16);
    qsizetype pos = 0;
    for (int b = 0; b <= blockCount; ++b) {
        s.progressPos = b;
        const int len = blocks[size_t(b)];
        // MapBlockPlain: one block through the table.
        if (blockCount == 0) ReportPerCharacter(s, len);
        table.mapInto(text.utf16() + pos, len, out);
        if (blockCount > 0) s.ProgressPercent(qint64(b) * kBlockSize + len, total);
        pos += len;
        s.Yield();
    }
    return StyledText(out, NavyFormat(kHimalayaFont, 24));
}

// The font-aware driver: both modes share the walk over the source runs; they differ
// in which runs convert, through which table, and the "A-Tibetan" alias of HG.
StyledText ConvertRunsToUnicode(Session& s, Encoding source, const QString& marker, QStringView text,
                                const StyledText& rich) {
    const bool oneEncoding = s.separateScripts();
    std::optional<ForwardTable> sourceTable;
    if (oneEncoding) sourceTable.emplace(ForwardTable::Load(EncodingCode(source)));
    std::array<std::optional<ForwardTable>, 4> shared;  // loaded on first use
    const bool hgAlias = marker.startsWith(u"JBHGZW");

    const int total = int(text.size());
    const int blockCount = rich.length() / kBlockSize;
    const std::vector<int> blocks = CutUnicodeBlocks(text, true, blockCount);
    s.ProgressBegin(total, blockCount);

    const qsizetype runCount = rich.runCount();
    qsizetype runIndex = 0;
    qsizetype runEnd = runCount == 0 ? 0 : rich.runEnd(0);
    RunCollector collector;
    qsizetype pos = 0;

    // Which table converts text in `font`, or null when it stays; and its output format.
    auto plan = [&](const CharFormat& source, const ForwardTable** table) {
        QString f = source.font;
        const double size = RoundedSize(source.size);
        *table = nullptr;
        if (oneEncoding) {
            if (hgAlias && f == u"A-Tibetan") f = marker;
            if (f == marker) {
                *table = &*sourceTable;
                return NavyFormat(kHimalayaFont, DoublesSize(f) ? size * 2 : size);
            }
            return NavyFormat(f, size);
        }
        const std::optional<Encoding> e = LegacyFontRule(f);
        if (!e) return NavyFormat(f, size);
        std::optional<ForwardTable>& t = shared[size_t(EncodingIndex(*e))];
        if (!t) t.emplace(ForwardTable::Load(EncodingCode(*e)));
        *table = &*t;
        return NavyFormat(kHimalayaFont, DoublesSize(f) ? size * 2 : size);
    };

    for (int b = 0; b <= blockCount; ++b) {
        s.progressPos = b;
        const int len = blocks[size_t(b)];
        if (blockCount == 0) ReportPerCharacter(s, len);
        const qsizetype blockEnd = pos + len;
        while (pos < blockEnd) {
            // The source run holding pos; past the rich text's end the last run's format.
            while (runIndex + 1 < runCount && pos >= runEnd) runEnd = rich.runEnd(++runIndex);
            const qsizetype spanEnd = pos < runEnd ? std::min(runEnd, blockEnd) : blockEnd;
            const CharFormat sourceFormat = runCount == 0 ? CharFormat{} : rich.runFormat(runIndex);
            const ForwardTable* table = nullptr;
            const CharFormat outFormat = plan(sourceFormat, &table);
            QString& buf = collector.buffer(outFormat);
            if (table) table->mapInto(text.utf16() + pos, spanEnd - pos, buf);
            else buf.append(text.mid(pos, spanEnd - pos));
            pos = spanEnd;
        }
        if (blockCount > 0) s.ProgressPercent(qint64(b) * kBlockSize + len, total);
        s.Yield();
    }
    s.ProgressFinish(false);
    return collector.take();
}

}  // namespace

void ConvertLegacyToUnicode(Session& s, Encoding source, const QString& markerFont, HandOver* next) {
    s.ShowProgressStrip();
    // Read in place: the text is not copied.
    const QString work = s.workText;  // shared, not copied; WorkText may change meanwhile
    const QStringView text = DropTrailingCrLf(work);
    StyledText result;
    if (s.separateScripts() || s.separateEncodings())
        result = ConvertRunsToUnicode(s, source, markerFont, text, StepSourceRich(s, nullptr));
    else
        result = ConvertPlainToUnicode(s, source, text);
    // Finish: a final step replaces the selection (or the whole document) once; a first
    // step hands its result on and leaves the editor alone.
    if (next) {
        HandOn(s, next, result);
    } else {
        s.setFontBox(kHimalayaFont);
        PlaceResult(s, result);
    }
    s.setFontBox(kHimalayaFont);
    s.setSizeBox(QStringLiteral("24"));
    s.setSourceChoice(EncodingIndex(Encoding::Himalaya));
    s.HideProgressStrip();
}

}  // namespace varnel
