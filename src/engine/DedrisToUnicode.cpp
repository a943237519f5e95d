#include "DedrisToUnicode.h"

#include <algorithm>

#include "engine/StepSupport.h"
#include "text/Encodings.h"

namespace varnel {
namespace {

constexpr int kBlock = 1000;
constexpr int kNoRows = -1;         // a font of no row, outside the family
constexpr int kFamilyNoRows = -2;   // a name of the family that no row uses

CharFormat HimalayaOutput(double size) {
    CharFormat f;
    f.font = kHimalayaFont;
    f.size = size;
    f.color = kNavy;
    return f;
}

// Length of the block that starts at `start`, the block being the last one or not.
int BlockLength(const QString& plain, int start, bool last) {
    const int remaining = int(plain.size()) - start;
    if (last) return remaining;
    if (remaining <= kBlock) return remaining;
    return plain.at(start + kBlock - 1) == u'\r' ? kBlock + 1 : kBlock;
}

void YieldNow(DedrisToUnicodeWalk& w, int units) {
    if (!w.session) return;
    w.sinceYield += units;
    if (w.sinceYield < 1024) return;
    w.sinceYield = 0;
    w.session->Yield();
}

void Emit(DedrisToUnicodeWalk& w, const CharFormat& f, const QChar* text, qsizetype len) {
    if (w.anyOutput && !(f == w.pendingFormat)) {
        w.rich.append(w.pending, w.pendingFormat);
        w.pending.clear();
    }
    if (!w.anyOutput || !(f == w.pendingFormat)) w.pendingFormat = f;
    w.anyOutput = true;
    w.pending.append(text, len);
    w.text.append(text, len);
}

}  // namespace

int DedrisToUnicodeWalk::fontIndexOf(const QString& fontName) {
    if (fontName == lastFont && !lastFont.isNull()) return lastFontIndex;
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
    lastFont = fontName;
    lastFontIndex = index;
    return index;
}

QList<int> DedrisBlockLengths(const QString& plain) {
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

void MapDedrisBlock(DedrisToUnicodeWalk& w, int begin, int end) {
    const auto& rows = w.table.rows();
    const QChar* text = w.plain.constData();
    int p = begin;
    while (p < end) {
        const CharFormat& f = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        const int font = w.fontIndexOf(f.font);
        if (font < 0) {
            w.text.append(text + p, segEnd - p);
        } else {
            for (int q = p; q < segEnd; ++q) {
                const char16_t c = text[q].unicode();
                const int row = w.table.rowAt(font, c);
                if (row >= 0) w.text.append(rows[size_t(row)].unicode);
                else w.text.append(QChar(c));
            }
        }
        YieldNow(w, segEnd - p);
        p = segEnd;
    }
}

void MapDedrisBlockSeparate(DedrisToUnicodeWalk& w, int begin, int end) {
    const auto& rows = w.table.rows();
    const QChar* text = w.plain.constData();
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        const int font = w.fontIndexOf(src.font);
        CharFormat own = src;
        own.color = kNavy;
        own.bold = own.italic = own.underline = own.strike = false;
        if (font == kNoRows) {
            Emit(w, own, text + p, segEnd - p);
        } else {
            const CharFormat converted = HimalayaOutput(src.size);
            for (int q = p; q < segEnd; ++q) {
                const int row = w.table.rowAt(font, text[q].unicode());
                if (row >= 0) {
                    const QString& u = rows[size_t(row)].unicode;
                    Emit(w, converted, u.constData(), u.size());
                } else {
                    // Nothing is recorded for it: it continues the output before it.
                    Emit(w, w.anyOutput ? w.pendingFormat : own, text + q, 1);
                }
            }
        }
        YieldNow(w, segEnd - p);
        p = segEnd;
    }
}

void FinishDedrisWalk(DedrisToUnicodeWalk& w, bool separate) {
    if (separate) {
        if (!w.pending.isEmpty()) w.rich.append(w.pending, w.pendingFormat);
        w.pending.clear();
    } else {
        w.rich = StyledText(w.text, HimalayaOutput(24));
    }
}

StyledText DedrisTextToUnicode(const DedrisTable& t, const QString& plain, const StyledText& rich,
                               bool separate, const CharFormat& fallback) {
    DedrisToUnicodeWalk w(t, plain, rich, fallback);
    w.text.reserve(plain.size() + plain.size() / 2);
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
    const QString plain = DropTrailingCrLf(s.workText);
    s.workText.clear();
    const DedrisTable table = LoadDedrisTable(DedrisDirection::ToUnicode);
    const bool separate = s.separateEncodings();

    const int total = int(plain.size());
    const int n = total / kBlock;
    s.ProgressBegin(total, n + 1);
    s.progressStep = float(kStripWidth / (n + 1));

    DedrisToUnicodeWalk w(table, plain, source, s.editor().defaultFormat());
    w.session = &s;
    w.text.reserve(plain.size() + plain.size() / 2);
    int start = 0;
    for (int i = 0; i <= n; ++i) {
        s.progressPos = i;
        const int len = BlockLength(plain, start, i == n);
        if (separate) MapDedrisBlockSeparate(w, start, start + len);
        else MapDedrisBlock(w, start, start + len);
        start += len;
        if (n > 0) {
            s.ProgressPercent(qint64(i) * kBlock + len, total);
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
    s.ProgressFinish(true);

    if (!next) {
        s.setFontBox(kHimalayaFont);
        PlaceResult(s, w.rich);
        // WorkText holds the Unicode result in both modes (a Unicode save writes it).
        s.workText = w.text;
    } else {
        HandOn(s, next, w.rich);
    }
    if (!separate) s.setFontBox(kHimalayaFont);
    s.setSourceChoice(EncodingIndex(Encoding::Himalaya));
}

}  // namespace varnel
