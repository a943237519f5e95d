#include "DedrisFromUnicode.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

#include "engine/StepSupport.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"
#include "text/TibetanNormalise.h"

namespace varnel {
namespace {


void CloseRun(UnicodeToDedrisWalk& w) {
    if (w.runText.isEmpty()) return;
    // The run list is written once, front to back, into memory not yet touched: ask
    // for a slot a few runs ahead (a hint only; it never faults).
    const QList<StyledRun>& runs = w.result.runs();
    __builtin_prefetch(runs.constData() + runs.size() + 6, 1);
    if (w.runFont >= 0 && w.runSize == 24) {
        w.result.append(w.blocks.take(w.runText.constData(), w.runText.size()), w.outputFormats[w.runFont]);
        w.runText.clear();
        return;
    }
    CharFormat f;
    f.font = w.runFont >= 0 ? w.outputFonts[w.runFont] : w.runSourceFont;
    f.size = w.runSize;
    f.color = kNavy;
    w.result.append(w.blocks.take(w.runText.constData(), w.runText.size()), f);
    w.runText.clear();
}

// Adds one output character in font `font` (a Dedris font index, or -1 for the source
// font `sourceFont`) at `size`; a change of font or size closes the run.
inline void AddPiece(UnicodeToDedrisWalk& w, int font, const QString* sourceFont, double size, QChar c) {
    if (!w.runText.isEmpty() &&
        (w.runFont != font || w.runSize != size || (font < 0 && w.runSourceFont != *sourceFont)))
        CloseRun(w);
    if (w.runText.isEmpty()) {
        w.runFont = font;
        if (font < 0) w.runSourceFont = *sourceFont;
        w.runSize = size;
    }
    w.runText.append(c);
}

// The output font that carries the source font's name, -1 when none does.
int SourceFontIndex(UnicodeToDedrisWalk& w, const QString& font) {
    if (w.sourceFont && *w.sourceFont == font) return w.sourceFontIndex;
    w.sourceFont = &font;
    w.sourceFontIndex = int(w.outputFonts.indexOf(font));
    return w.sourceFontIndex;
}

template <bool kSeparate>
void Walk(UnicodeToDedrisWalk& w, int begin, int end) {
    const char16_t* text = reinterpret_cast<const char16_t*>(w.plain.utf16());
    const DedrisTable::Row* rows = w.table.rows().data();
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        // At most a few thousand units between yields, however long the block.
        const int segEnd = std::min({end, w.cursor.runEnd(), p + 4096});
        const double size = kSeparate ? src.size : 24.0;
        const int sourceIndex = SourceFontIndex(w, src.font);
        const int stepsBefore = p;
        while (p < segEnd) {
            const char16_t c = text[p];
            w.lastStep = p + 1;
            if (c >= 0x0F00 && c <= 0x2010) {
                int len = 0;
                const int row = w.table.longestRow(text, p, end, &len);
                if (row >= 0) {
                    const DedrisTable::Row& r = rows[row];
                    AddPiece(w, r.font, nullptr, size, QChar(r.character));
                    p += len;  // a sequence may run into the next source run
                    continue;
                }
                // No row shows it: it is copied like any text that is not Tibetan.
                ++w.unmatched;
            }
            AddPiece(w, sourceIndex, &src.font, size, QChar(c));
            ++p;
        }
        if (w.session) {
            w.sinceYield += p - stepsBefore;
            if (w.sinceYield >= 1024) {
                w.sinceYield = 0;
                w.session->Yield();
            }
        }
    }
}

}  // namespace

QString RunTextBlocks::take(const QChar* units, qsizetype n) {
    if (n > 256) return QString(units, n);
    if (!base_ || used_ + n > blockUnits_) {
        blockUnits_ = nextBlockUnits_;
        nextBlockUnits_ = std::min(nextBlockUnits_ * 2, kLargestBlockUnits);
        block_ = QString(blockUnits_, Qt::Uninitialized);
        base_ = block_.data();  // the only reference yet: no copy
        used_ = 0;
#ifdef MADV_HUGEPAGE
        // Filled front to back at once: back it by huge pages where the system offers them.
        constexpr uintptr_t kHuge = uintptr_t(2) << 20;
        const auto begin = reinterpret_cast<uintptr_t>(base_);
        const uintptr_t from = (begin + kHuge - 1) & ~(kHuge - 1);
        const uintptr_t to = (begin + uintptr_t(blockUnits_) * sizeof(QChar)) & ~(kHuge - 1);
        if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    }
    std::memcpy(static_cast<void*>(base_ + used_), units, size_t(n) * sizeof(QChar));
    QString::DataPointer& block = block_.data_ptr();
    block.d_ptr()->ref();
    QString run(QString::DataPointer(block.d_ptr(), reinterpret_cast<char16_t*>(base_ + used_), n));
    used_ += n;
    return run;
}

UnicodeToDedrisWalk::UnicodeToDedrisWalk(const DedrisTable& t, QStringView plainText,
                                         const StyledText& rich, const CharFormat& fallback,
                                         const QString& variant)
    : table(t), plain(plainText), cursor(rich, fallback) {
    // Tibetan text gives about one run per three units; pages of the room that is not
    // used are never touched.
    result.reserveRuns(plain.size() / 2 + 16);
    for (const QString& f : t.fonts()) {
        outputFonts.append(DedrisOutputFont(f, variant));
        CharFormat format;
        format.font = outputFonts.last();
        format.size = 24;
        format.color = kNavy;
        outputFormats.append(format);
    }
}

QList<int> UnicodeToDedrisBlockLengths(QStringView plain) {
    // The same cutting as plain Unicode -> legacy: just past a tsheg at or beyond the
    // 1000th unit, an empty block where there is none.
    const std::vector<int> cut = CutLegacyBlocks(plain, false);
    return QList<int>(cut.begin(), cut.end());
}

void MapBlockToDedris(UnicodeToDedrisWalk& w, int begin, int end) { Walk<false>(w, begin, end); }
void MapBlockToDedrisSeparate(UnicodeToDedrisWalk& w, int begin, int end) { Walk<true>(w, begin, end); }
void FinishDedrisRuns(UnicodeToDedrisWalk& w) { CloseRun(w); }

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
    FinishDedrisRuns(w);
    if (unmatched) *unmatched = w.unmatched;
    return w.result;
}

namespace {

// True when the runs' text begins with `text`.
bool RunsBeginWith(const StyledText& t, QStringView text) {
    if (t.length() < text.size()) return false;
    qsizetype at = 0;
    for (const StyledRun& r : t.runs()) {
        if (at >= text.size()) break;
        const qsizetype n = std::min(r.text.size(), text.size() - at);
        if (QStringView(r.text).first(n) != text.mid(at, n)) return false;
        at += n;
    }
    return true;
}

// True when normalising left every run's text as it was (shared, not rebuilt).
bool SameRuns(const StyledText& a, const StyledText& b) {
    if (a.runs().size() != b.runs().size()) return false;
    for (qsizetype i = 0; i < a.runs().size(); ++i)
        if (a.runs()[i].text.constData() != b.runs()[i].text.constData()) return false;
    return true;
}

}  // namespace

void ConvertUnicodeToDedris(Session& s, const HandOver* from) {
    // Plain text and formats are both read from the normalised runs, so that a
    // decomposed letter keeps the position of its format. WorkText is the same text
    // (less one trailing break) and is read in place when nothing was decomposed.
    QStringView work(s.workText);
    if (work.endsWith(u"\r\n")) work.chop(2);
    const StyledText raw = StepSourceRich(s, from);
    const StyledText rich = NormaliseTibetan(raw);
    const bool whole = raw.length() == work.size() && RunsBeginWith(raw, work);
    const bool lessBreak = !whole && raw.length() == work.size() + 2 && RunsBeginWith(raw, work) &&
                           raw.mid(raw.length() - 2, 2).plainText() == u"\r\n";
    QString own;
    QStringView plain = work;
    if ((whole || lessBreak) && !SameRuns(raw, rich)) {
        own = rich.plainText();
        if (lessBreak) own.chop(2);
        plain = own;
    } else if (!whole && !lessBreak) {
        own = NormaliseTibetan(work.toString());  // formats are then read by position
        plain = own;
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
    FinishDedrisRuns(w);
    s.ProgressFinish(true);

    PlaceResult(s, w.result);
    DocumentBox& e = s.editor();
    e.setSelection(0, 1);
    s.setFontBox(e.selFontName());
    e.setSelection(0, 0);
    s.setSourceChoice(EncodingIndex(Encoding::Sambhota));
}

}  // namespace varnel
