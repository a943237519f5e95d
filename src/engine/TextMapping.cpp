/*
 * Holds the mapping loops: a quick test of whether Tibetan text needs NFD before lookup, the
 * cutting of text into blocks of about 1000 units for each direction, the font classes of
 * non-Tibetan units, and the longest-match segmentation of Unicode into a legacy table. Segment
 * serves three drivers that differ only in the callback it calls for each piece: one does nothing,
 * one records a font-class mark, and one records a mark that also follows the source run. Room for
 * output is reserved before a block and trimmed after it, so the write pointer stays valid for the
 * whole block.
 */
#include "TextMapping.h"

#include <QChar>
#include <algorithm>
#include <array>

#include "engine/Spellings.h"
#include "text/TibetanNormalise.h"

namespace varnel {
namespace {

}  // namespace

bool NeedsTibetanNormalisation(QStringView text) {
    const uint8_t* classes = TibetanNfdClasses();
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    uint8_t prev = 0;  // combining class of the previous Tibetan unit, 0 elsewhere
    for (; p < end; ++p) {
        // The unsigned subtraction wraps units below U+0F00 to large values, so one compare keeps
        // only U+0F00..U+0FFF.
        const unsigned k = unsigned(*p) - 0x0F00u;
        if (k >= 256u) {
            prev = 0;
            continue;
        }
        const uint8_t cc = classes[k];
        if (cc == kTibetanDecomposes) return true;
        // A nonzero class lower than the one before it is out of canonical order. A starter stores
        // 0 as prev, so the marks after it are checked afresh.
        if (cc != 0 && prev > cc) return true;
        prev = cc;
    }
    return false;
}

QString NormaliseForLookup(const QString& text) {
    return NeedsTibetanNormalisation(text) ? NormaliseTibetan(text) : text;
}

// The returned view may point into storage, so storage must outlive it.
QStringView NormaliseForLookup(QStringView text, QString& storage) {
    if (!NeedsTibetanNormalisation(text)) return text;
    storage = NormaliseTibetan(text.toString());
    return storage;
}

StyledText NormaliseForLookup(const StyledText& text) {
    // Marks out of order may straddle two runs, so the check looks at the whole text.
    if (!NeedsTibetanNormalisation(text.plainText())) return text;
    return NormaliseTibetan(text);
}

std::vector<int> CutUnicodeBlocks(QStringView text, bool keepCrLf, qsizetype blockCount) {
    const qsizetype len = text.size();
    const qsizetype n = blockCount < 0 ? len / kBlockSize : blockCount;
    std::vector<int> blocks;
    blocks.reserve(size_t(n) + 1);
    qsizetype pos = 0;
    // The loop yields n + 1 lengths: n cut blocks and a final one holding the rest. For example,
    // len 2500 without keepCrLf gives 1000, 1000 and 500.
    for (qsizetype b = 0; b <= n; ++b) {
        qsizetype size;
        if (b == n) {
            size = len - pos;
        } else {
            // When blockCount exceeds what the text holds, the blocks past its end get length 0.
            size = std::clamp<qsizetype>(len - pos, 0, kBlockSize);
            // If the 1000th unit is CR, the block takes 1001 units so that the CR LF stays whole;
            // the min keeps a CR at the very end within the text.
            if (keepCrLf && size == kBlockSize && text[pos + kBlockSize - 1] == u'\r')
                size = std::min<qsizetype>(kBlockSize + 1, len - pos);
        }
        blocks.push_back(int(size));
        pos += size;
    }
    return blocks;
}

std::vector<int> CutLegacyBlocks(QStringView text, bool runsDriver) {
    const qsizetype len = text.size();
    const qsizetype n = len / kBlockSize;
    const char16_t* const s = text.utf16();
    qsizetype lastTsheg = -1;
    // The last tsheg is found once, so each block can tell whether any tsheg remains at or after
    // its start.
    for (qsizetype i = len - 1; i >= 0; --i)
        if (s[i] == kTsheg) {
            lastTsheg = i;
            break;
        }
    std::vector<int> blocks;
    blocks.reserve(size_t(n) + 1);
    qsizetype pos = 0;
    for (qsizetype b = 0; b <= n; ++b) {
        if (b == n) {
            blocks.push_back(int(len - pos));
            break;
        }
        qsizetype cut = 0;
        // The separating driver, once no tsheg is left, cuts plain blocks of 1000 units, or the
        // rest if shorter.
        if (runsDriver && lastTsheg < pos) {
            cut = std::min<qsizetype>(kBlockSize, len - pos);
        } else if (lastTsheg >= pos + kBlockSize - 1) {
            const char16_t* f = std::find(s + pos + kBlockSize - 1, s + len, kTsheg);
            cut = f - (s + pos) + 1;
        }
        blocks.push_back(int(cut));
        pos += cut;
    }
    return blocks;
}

FontSlot ScriptsSlot(char16_t c) {
    if (IsTibetanLookupUnit(c)) return kTargetSlot;
    return c >= 0x21 && c <= 0x7E ? kTahomaSlot : kSongTiSlot;
}

FontSlot EncodingsSlot(char16_t c) {
    if (IsTibetanLookupUnit(c)) return kTargetSlot;
    if (c <= 0x7E || (c >= 0x4E00 && c <= 0x9FA5)) return kSongTiSlot;
    return kTahomaSlot;
}

namespace {

// Room for the output of n more units; returns the write pointer.
char16_t* Reserve(QString& out, qsizetype n, int maxValue) {
    const qsizetype start = out.size();
    // A Tibetan unit writes at most maxValue units, and a copied unit writes one; the max with 1
    // covers a table whose values are all empty.
    out.resize(start + n * std::max(maxValue, 1));
    return reinterpret_cast<char16_t*>(out.data()) + start;
}

void Trim(QString& out, const char16_t* w) {
    out.resize(w - reinterpret_cast<const char16_t*>(out.constData()));
}

}  // namespace

namespace {

// The lookup that ResolveStack asks for, on a legacy table: the row id is the offset of
// the value in a small list kept by the caller.
struct LegacyMatch {
    const ReverseTable& table;
    std::vector<std::pair<const char16_t*, int>>& values;
    int operator()(const char16_t* p, const char16_t* end, int* id) const {
        if (p >= end || !IsTibetanLookupUnit(*p)) return 0;
        const char16_t* v = nullptr;
        int vlen = 0;
        const int m = table.match(p, end, &v, &vlen);
        if (m) {
            *id = int(values.size());
            values.emplace_back(v, vlen);
        }
        return m;
    }
};

}  // namespace

// Segments one block. At a Tibetan unit the longest key wins; a match that stops
// inside a stack, or a unit with no key, sends the stack through ResolveStack; a stack
// that cannot be converted whole stays as Unicode and is reported. `onPiece(slot, from,
// to)` is told of each piece written, so the run-recording driver can mark font slots.
template <class OnPiece>
static void Segment(const ReverseTable& table, const char16_t* block, const char16_t* end, QString& out,
                    ConversionReport* report, qsizetype outputBase, OnPiece onPiece) {
    const qsizetype n = end - block;
    char16_t* w = Reserve(out, n, table.maxValueLength());
    // base is taken after Reserve, and nothing resizes out until Trim, so w - base stays a valid
    // offset from the start of out, counting what earlier blocks appended.
    char16_t* const base = reinterpret_cast<char16_t*>(out.data());
    std::vector<std::pair<const char16_t*, int>> values;
    std::vector<int> ids;
    qsizetype p = 0;
    while (p < n) {
        const char16_t c = block[p];
        if (!IsTibetanLookupUnit(c)) {
            // Each piece is announced before it is written, with its output offset and its offset
            // in the block.
            onPiece(false, c, w - base, p);
            *w++ = c;
            ++p;
            continue;
        }
        onPiece(true, c, w - base, p);
        const char16_t* v = nullptr;
        int vlen = 0;
        const int m = table.match(block + p, end, &v, &vlen);
        // A match is written directly only when it ends exactly at the stack region's end; a
        // shorter match, or no match, goes to ResolveStack.
        const qsizetype regionEnd = UnfinishedRegionEnd(block, p, m, n);
        if (m && regionEnd == p + m) {
            for (int k = 0; k < vlen; ++k) w[k] = v[k];
            w += vlen;
            p += m;
            continue;
        }
        values.clear();
        const qsizetype used = ResolveStack(block, p, regionEnd, n, LegacyMatch{table, values}, ids);
        if (used > 0) {
            // Every piece uses at least one unit and writes at most maxValueLength, so the
            // room reserved suffices.
            for (int id : ids) {
                const auto& [val, len] = values[size_t(id)];
                for (int k = 0; k < len; ++k) w[k] = val[k];
                w += len;
            }
            p += used;
            continue;
        }
        // The stack that could not be resolved is reported at its position in the whole output,
        // then copied unchanged.
        if (report) report->add(QStringView(block + p, regionEnd - p), outputBase + (w - base));
        for (qsizetype k = p; k < regionEnd; ++k) *w++ = block[k];
        p = regionEnd;
    }
    Trim(out, w);
}

void SegmentBlock(const ReverseTable& table, const char16_t* p, const char16_t* end, QString& out,
                  ConversionReport* report, qsizetype outputBase) {
    Segment(table, p, end, out, report, outputBase, [](bool, char16_t, qsizetype, qsizetype) {});
}

void SegmentBlockRuns(const ReverseTable& table, const char16_t* p, const char16_t* end, bool encodingsMode,
                      QString& out, std::vector<RunMark>& marks, ConversionReport* report,
                      qsizetype outputBase) {
    FontSlot current = kTargetSlot;
    // first forces a mark at the block's start even when its class matches the default target
    // slot.
    bool first = true;
    Segment(table, p, end, out, report, outputBase, [&](bool tibetan, char16_t c, qsizetype at, qsizetype) {
        // A Tibetan piece always takes the target font; other units are classed by the mode.
        const FontSlot slot = tibetan ? kTargetSlot : encodingsMode ? EncodingsSlot(c) : ScriptsSlot(c);
        if (!first && slot == current) return;
        first = false;
        current = slot;
        marks.push_back(RunMark{at, slot});
    });
}

void SegmentBlockSourced(const ReverseTable& table, const char16_t* text, qsizetype from, qsizetype to,
                         bool separating, bool encodingsMode, const std::function<qsizetype(qsizetype)>& sourceRunEnd,
                         QString& out, std::vector<SourceMark>& marks, ConversionReport* report,
                         qsizetype outputBase) {
    FontSlot current = kTargetSlot;
    // -1 makes the first piece start a new run, so every block begins with a mark.
    qsizetype runEnd = -1;  // the source run of the last mark ends here
    Segment(table, text + from, text + to, out, report, outputBase,
            [&](bool tibetan, char16_t c, qsizetype at, qsizetype p) {
                const qsizetype source = from + p;
                const FontSlot slot =
                    tibetan || !separating ? kTargetSlot : encodingsMode ? EncodingsSlot(c) : ScriptsSlot(c);
                const bool sameRun = runEnd >= 0 && source < runEnd;
                if (sameRun && slot == current) return;
                current = slot;
                // runEnd is looked up only when a new source run starts; a class change inside the
                // same run keeps the old end.
                if (!sameRun) runEnd = sourceRunEnd(source);
                marks.push_back(SourceMark{at, source, slot});
            });
}

}  // namespace varnel
