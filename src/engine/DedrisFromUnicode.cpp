#include "DedrisFromUnicode.h"

#include <algorithm>

#include "engine/StepSupport.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"

namespace varnel {
namespace {

template <bool kSeparate>
void Walk(UnicodeToDedrisWalk& w, int begin, int end) {
    const char16_t* text = reinterpret_cast<const char16_t*>(w.plain.utf16());
    const DedrisTable::Row* rows = w.table.rows().data();
    StyledText::Writer& out = *w.out;
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        // At most a few thousand units between yields, however long the block.
        const int segEnd = std::min({end, w.cursor.runEnd(), p + 4096});
        const double size = kSeparate ? src.size : 24.0;
        if (size != w.formatSize) {
            w.formatSize = size;
            std::fill(w.fontFormat.begin(), w.fontFormat.end(), -1);
        }
        // Text that stays keeps its font; a Dedris character of the same name joins
        // its run, as the formats are then the same.
        const int sourceFormat = out.format(NavyFormat(src.font, size));
        const int stepsBefore = p;
        while (p < segEnd) {
            const char16_t c = text[p];
            w.lastStep = p + 1;
            if (c >= 0x0F00 && c <= 0x2010) {
                int len = 0;
                const int row = w.table.longestRow(text, p, end, &len);
                if (row >= 0) {
                    const DedrisTable::Row& r = rows[row];
                    int& format = w.fontFormat[size_t(r.font)];
                    if (format < 0) format = out.format(NavyFormat(w.outputFonts[r.font], size));
                    out.put(QChar(r.character), format);
                    p += len;  // a sequence may run into the next source run
                    continue;
                }
                // No row shows it: it is copied like any text that is not Tibetan.
                ++w.unmatched;
            }
            out.put(QChar(c), sourceFormat);
            ++p;
        }
        YieldEvery1024(w.session, w.sinceYield, p - stepsBefore);
    }
}

}  // namespace

UnicodeToDedrisWalk::UnicodeToDedrisWalk(const DedrisTable& t, QStringView plainText,
                                         const StyledText& rich, const CharFormat& fallback,
                                         const QString& variant)
    : table(t), plain(plainText), cursor(rich, fallback) {
    // Each unit gives at most one character; Tibetan text gives about one run per
    // three units. Pages of the room that is not used are never touched.
    out.emplace(result, plain.size(), plain.size() / 2 + 16);
    for (const QString& f : t.fonts()) outputFonts.append(DedrisOutputFont(f, variant));
    fontFormat.assign(size_t(outputFonts.size()), -1);
}

QList<int> UnicodeToDedrisBlockLengths(QStringView plain) {
    // The same cutting as plain Unicode -> legacy: just past a tsheg at or beyond the
    // 1000th unit, an empty block where there is none.
    const std::vector<int> cut = CutLegacyBlocks(plain, false);
    return QList<int>(cut.begin(), cut.end());
}

void MapBlockToDedris(UnicodeToDedrisWalk& w, int begin, int end) { Walk<false>(w, begin, end); }
void MapBlockToDedrisSeparate(UnicodeToDedrisWalk& w, int begin, int end) { Walk<true>(w, begin, end); }

StyledText UnicodeTextToDedris(const DedrisTable& t, QStringView plain, const StyledText& rich,
                               bool separate, const QString& variant, const CharFormat& fallback,
                               qint64* unmatched) {
    UnicodeToDedrisWalk w(t, plain, rich, fallback, variant);
    int start = 0;
    for (int len : UnicodeToDedrisBlockLengths(plain)) {
        if (separate) MapBlockToDedrisSeparate(w, start, start + len);
        else MapBlockToDedris(w, start, start + len);
        start += len;
    }
    w.finish();
    if (unmatched) *unmatched = w.unmatched;
    return w.result;
}

void ConvertUnicodeToDedris(Session& s, const HandOver* from) {
    // Plain text and formats are both read from the normalised runs, so that a
    // decomposed letter keeps the position of its format. WorkText is the same text
    // (less one trailing break) and is read in place when nothing was decomposed.
    const QString workText = s.workText;  // shared, not copied; WorkText may change meanwhile
    const QStringView work = DropTrailingCrLf(workText);
    const StyledText raw = StepSourceRich(s, from);
    const StyledText rich = NormaliseForLookup(raw);
    const QString& rawText = raw.plainText();
    const bool whole = rawText == work;
    const bool lessBreak = !whole && rawText.size() == work.size() + 2 && rawText.startsWith(work) &&
                           rawText.endsWith(u"\r\n");
    // Normalising returns the same storage when it changed nothing.
    const bool normalised = rich.plainText().constData() != rawText.constData();
    QString own;
    QStringView plain = work;
    if ((whole || lessBreak) && normalised) {
        own = rich.plainText();
        if (lessBreak) own.chop(2);
        plain = own;
    } else if (!whole && !lessBreak) {
        plain = NormaliseForLookup(work, own);  // formats are then read by position
    }

    const DedrisTable table = LoadDedrisTable(DedrisDirection::FromUnicode);
    const bool separate = s.separateEncodings();
    const int total = int(plain.size());
    const int n = total / kBlockSize;
    s.ProgressBegin(total, n + 1);
    s.progressStep = float(kStripWidth / (n + 1));

    UnicodeToDedrisWalk w(table, plain, rich, s.editor().defaultFormat(), s.dedrisVariant());
    w.session = &s;
    const QList<int> blocks = UnicodeToDedrisBlockLengths(plain);
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        s.progressPos = i;
        const int len = blocks[i];
        if (n == 0) {
            // A text without a whole block is reported position by position.
            s.progressTotal = len;
            if (len > 0) s.progressStep = float(kStripWidth) / float(len);
            s.SetProgressCaption(QStringLiteral("0%"));
        }
        if (separate) MapBlockToDedrisSeparate(w, start, start + len);
        else MapBlockToDedris(w, start, start + len);
        if (n == 0) s.progressPos = w.lastStep;
        else s.ProgressPercent(qint64(i) * kBlockSize + len, total);
        s.PlaceProgressMarker(double(s.progressStep) * i - kMarkerWidth / 2);
        start += len;
    }
    w.finish();
    s.ProgressFinish(true);

    PlaceResult(s, w.result);
    DocumentBox& e = s.editor();
    e.setSelection(0, 1);
    s.setFontBox(e.selFontName());
    e.setSelection(0, 0);
    s.setSourceChoice(EncodingIndex(Encoding::Sambhota));
}

}  // namespace varnel
