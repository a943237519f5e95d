#include "DedrisFromUnicode.h"

#include <algorithm>

#include "engine/StepSupport.h"
#include "text/Encodings.h"
#include "text/TibetanNormalise.h"

namespace varnel {
namespace {

constexpr int kBlock = 1000;
constexpr char16_t kTsheg = 0x0F0B;

// Length of the block at `start`: up to and including the first tsheg at or beyond its
// 1000th unit, 0 when there is none; the last block takes everything left.
int BlockLength(const QString& plain, int start, bool last) {
    const int remaining = int(plain.size()) - start;
    if (last) return remaining;
    if (remaining < kBlock) return 0;
    const int at = int(plain.indexOf(QChar(kTsheg), start + kBlock - 1));
    return at < 0 ? 0 : at - start + 1;
}

void CloseRun(UnicodeToDedrisWalk& w) {
    if (w.runText.isEmpty()) return;
    CharFormat f;
    f.font = w.runFont;
    f.size = w.runSize;
    f.color = kNavy;
    w.result.append(w.runText, f);
    w.runText = QString();
}

inline void AddPiece(UnicodeToDedrisWalk& w, const QString& font, double size, QChar c) {
    if (!w.runText.isEmpty() && (w.runSize != size || w.runFont != font)) CloseRun(w);
    if (w.runText.isEmpty()) {
        w.runFont = font;
        w.runSize = size;
    }
    w.runText.append(c);
}

template <bool kSeparate>
void Walk(UnicodeToDedrisWalk& w, int begin, int end) {
    const char16_t* text = reinterpret_cast<const char16_t*>(w.plain.utf16());
    const auto& rows = w.table.rows();
    int p = begin;
    int tick = 0;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        const double size = kSeparate ? src.size : 24.0;
        const char16_t c = text[p];
        w.lastStep = p + 1;
        if (c >= 0x0F00 && c <= 0x2010) {
            int len = 0;
            const int row = w.table.longestRow(text, p, end, &len);
            if (row >= 0) {
                const DedrisTable::Row& r = rows[size_t(row)];
                AddPiece(w, w.outputFonts[r.font], size, QChar(r.character));
                p += len;
                if (w.session && (++tick & 1023) == 0) w.session->Yield();
                continue;
            }
            // No row shows it: it is copied like any text that is not Tibetan.
            ++w.unmatched;
        }
        AddPiece(w, src.font, size, QChar(c));
        ++p;
        if (w.session && (++tick & 1023) == 0) w.session->Yield();
    }
}

}  // namespace

UnicodeToDedrisWalk::UnicodeToDedrisWalk(const DedrisTable& t, const QString& plainText,
                                         const StyledText& rich, const CharFormat& fallback,
                                         const QString& variant)
    : table(t), plain(plainText), cursor(rich, fallback) {
    for (const QString& f : t.fonts()) outputFonts.append(DedrisOutputFont(f, variant));
}

QList<int> UnicodeToDedrisBlockLengths(const QString& plain) {
    QList<int> lengths;
    const int n = int(plain.size()) / kBlock;
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        const int len = BlockLength(plain, start, i == n);
        lengths.append(len);
        start += len;
    }
    return lengths;
}

void MapBlockToDedris(UnicodeToDedrisWalk& w, int begin, int end) { Walk<false>(w, begin, end); }
void MapBlockToDedrisSeparate(UnicodeToDedrisWalk& w, int begin, int end) { Walk<true>(w, begin, end); }
void FinishDedrisRuns(UnicodeToDedrisWalk& w) { CloseRun(w); }

StyledText UnicodeTextToDedris(const DedrisTable& t, const QString& plain, const StyledText& rich,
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

void ConvertUnicodeToDedris(Session& s, const HandOver* from) {
    // Plain text and formats are both read from the normalised runs, so that a
    // decomposed letter keeps the position of its format.
    const QString work = DropTrailingCrLf(s.workText);
    const StyledText raw = StepSourceRich(s, from);
    const QString rawPlain = raw.plainText();
    const StyledText rich = NormaliseTibetan(raw);
    QString plain;
    if (work == rawPlain) plain = rich.plainText();
    else if (work == DropTrailingCrLf(rawPlain)) plain = DropTrailingCrLf(rich.plainText());
    else plain = NormaliseTibetan(work);  // formats are then read by position

    const DedrisTable table = LoadDedrisTable(DedrisDirection::FromUnicode);
    const bool separate = s.separateEncodings();
    const int total = int(plain.size());
    const int n = total / kBlock;
    s.ProgressBegin(total, n + 1);
    s.progressStep = float(kStripWidth / (n + 1));

    UnicodeToDedrisWalk w(table, plain, rich, s.editor().defaultFormat(), s.dedrisVariant());
    w.session = &s;
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        s.progressPos = i;
        const int len = BlockLength(plain, start, i == n);
        if (n == 0) {
            // A text without a whole block is reported position by position.
            s.progressTotal = len;
            if (len > 0) s.progressStep = float(kStripWidth) / float(len);
            s.SetProgressCaption(QStringLiteral("0%"));
        }
        if (separate) MapBlockToDedrisSeparate(w, start, start + len);
        else MapBlockToDedris(w, start, start + len);
        if (n == 0) s.progressPos = w.lastStep;
        else s.ProgressPercent(qint64(i) * kBlock + len, total);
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
