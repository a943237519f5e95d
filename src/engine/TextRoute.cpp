#include "TextRoute.h"

#include <optional>
#include <vector>

#include "engine/LegacyTables.h"
#include "engine/TextMapping.h"
#include "text/MappingTable.h"
#include "text/TibetanChars.h"

namespace varnel {
namespace {

constexpr qsizetype kPiece = 1 << 16;       // units handed to the sink at a time
constexpr qsizetype kGather = 1 << 17;      // units gathered before they are normalised
constexpr qsizetype kOpenBlock = 1 << 16;   // an undecided block converted ahead from here

bool IsBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// A table that touched line breaks would make the streamed text differ from the
// document's; none of the shipped tables does, but a test table might.
bool KeepsLineBreaks(const ForwardTable& t) {
    int len = 0;
    t.value(u'\r', &len);
    if (len) return false;
    t.value(u'\n', &len);
    return len == 0;
}

// Where the trailing run of line breaks of `t` starts.
qsizetype TrailingBreaksStart(QStringView t) {
    qsizetype i = t.size();
    while (i > 0 && IsBreak(t[i - 1].unicode())) --i;
    return i;
}

}  // namespace

bool CanRunTextRoute(Encoding source, Encoding target, TextMode mode, const QString& sourceFont) {
    if (source == target) return false;
    if (!IsLegacyEncoding(source) && source != Encoding::Himalaya) return false;
    if (!IsLegacyEncoding(target) && target != Encoding::Himalaya) return false;
    return !(IsLegacyEncoding(source) && mode != TextMode::Plain && sourceFont.isEmpty());
}

namespace {

// The table through which the first step converts a legacy text in one font, or none
// when the text stays as it is: plain mode converts everything through the source's
// table; separate scripts only text in the source's marker font (HG's also in its
// "A-Tibetan" variant); separate encodings every legacy font through its own table.
std::optional<Encoding> SourceTable(Encoding source, TextMode mode, const QString& font) {
    if (mode == TextMode::Plain) return source;
    if (mode == TextMode::Encodings) return LegacyFontRule(font);
    const QString marker = CanonicalFont(source);
    const bool hgAlias = marker.startsWith(u"JBHGZW") && font == u"A-Tibetan";
    return font == marker || hgAlias ? std::optional<Encoding>(source) : std::nullopt;
}

}  // namespace

struct TextRouteStream::Impl {
    TextSink sink;
    bool valid = false;
    bool separating = false;

    // Legacy source: the first step's table (none: the text stays), and the trailing
    // line breaks that the first step may drop.
    bool firstStep = false;
    std::optional<ForwardTable> forward;
    QString heldBreaks;
    QString mapped;

    // Legacy target: text not yet normalised (its trailing line breaks among it), and
    // normalised text not yet converted, which starts at `normStart` of the whole.
    std::optional<ReverseTable> reverse;
    std::vector<bool> insideKeys;  // units other than Tibetan that a table key holds
    QString pending;
    QString norm;
    QString normStorage;
    qint64 normStart = 0;
    // The block being cut starts at `blockStart`; `tshegInBlock`: a tsheg lies in its
    // part that is already converted.
    qint64 blockStart = 0;
    bool tshegInBlock = false;
    QString out;

    // A cut just after `c` splits neither a normalised Tibetan stretch nor a table key.
    bool cutsCleanly(char16_t c) const { return (c < 0x0F00 || c > 0x0FFF) && !insideKeys[c]; }

    void deliver(QStringView piece, bool force = false) {
        if (!piece.isEmpty()) out += piece;
        if (out.size() >= kPiece || (force && !out.isEmpty())) {
            sink(out);
            out.resize(0);
        }
    }

    // --- legacy target ------------------------------------------------------------
    void segment(QStringView part) {
        if (part.isEmpty()) return;
        QString converted;
        SegmentBlock(*reverse, part.utf16(), part.utf16() + part.size(), converted);
        deliver(converted);
    }

    // The part of `norm` not converted yet starts at `head` (converted text is dropped
    // from the front only now and then).
    qsizetype head = 0;
    qsizetype left() const { return norm.size() - head; }
    char16_t at(qsizetype i) const { return norm[head + i].unicode(); }

    // Converts the next n units as (a part of) one block.
    void consume(qsizetype n) {
        const QStringView part = QStringView(norm).mid(head, n);
        segment(part);
        if (!tshegInBlock) tshegInBlock = part.contains(QChar(kTsheg));
        head += n;
        normStart += n;
        if (head > kOpenBlock && head * 2 > norm.size()) {
            norm.remove(0, head);
            head = 0;
        }
    }

    // Cuts the blocks that the normalised text decides: each ends with the first tsheg
    // at or after its 1000th unit. At the end the rest is one block, or, for the driver
    // of the separating modes when no tsheg is left from the block's start on, blocks
    // of 1000 units.
    void cutBlocks(bool atEnd) {
        for (;;) {
            const qint64 from = std::max<qint64>(normStart, blockStart + kBlockSize - 1) - normStart;
            const qsizetype t = from < left() ? norm.indexOf(QChar(kTsheg), head + from) - head : -1;
            if (t >= 0) {
                consume(t + 1);
                blockStart = normStart;
                tshegInBlock = false;
                continue;
            }
            // Both readings stay open while no tsheg has been seen since the block's
            // start: one block up to a later tsheg (or the end), or 1000-unit blocks.
            const bool fixedPossible =
                separating && !tshegInBlock && QStringView(norm).sliced(head).indexOf(QChar(kTsheg)) < 0;
            if (atEnd) {
                if (!fixedPossible) {
                    consume(left());
                    return;
                }
                while (left() > 0) {
                    const qint64 next = blockStart + ((normStart - blockStart) / kBlockSize + 1) * kBlockSize;
                    consume(std::min<qsizetype>(left(), qsizetype(next - normStart)));
                }
                return;
            }
            if (left() < kOpenBlock) return;
            // A long block whose end is not known yet: convert ahead up to a clean cut,
            // which also leaves every 1000-unit boundary before it clean where the
            // fixed-size blocks remain possible; either reading then gives the same.
            qsizetype limit = left();
            if (fixedPossible) {
                for (qint64 b = blockStart + ((normStart - blockStart) / kBlockSize + 1) * kBlockSize; b - normStart < limit;
                     b += kBlockSize) {
                    const qsizetype rel = qsizetype(b - normStart);
                    if (rel > 0 && !cutsCleanly(at(rel - 1))) {
                        limit = rel;
                        break;
                    }
                }
            }
            qsizetype cut = limit;
            while (cut > 0 && !cutsCleanly(at(cut - 1))) --cut;
            if (cut > 0) consume(cut);  // else no clean cut yet: wait for more text
            return;
        }
    }

    void toLegacy(QStringView unicode, bool atEnd) {
        pending += unicode;
        qsizetype upTo = 0;
        if (atEnd) {
            upTo = pending.size();  // the text's trailing breaks are kept, as a document's are
        } else if (pending.size() >= kGather) {
            // Trailing line breaks wait: the route may drop some at the very end.
            qsizetype c = TrailingBreaksStart(pending);
            while (c > 0 && !cutsCleanly(pending[c - 1].unicode())) --c;
            upTo = c;
        }
        if (upTo > 0) {
            const QStringView part = NormaliseForLookup(QStringView(pending).left(upTo), normStorage);
            norm += part;
            pending.remove(0, upTo);
        }
        if (atEnd) pending.clear();
        cutBlocks(atEnd);
        if (atEnd) deliver({}, true);
    }

    // --- any source -----------------------------------------------------------------
    void toUnicode(QStringView text, bool atEnd) {
        if (!firstStep) {
            toLegacy(text, atEnd);
            return;
        }
        // The first step may drop trailing line breaks of the whole text.
        QString joined;
        if (!heldBreaks.isEmpty()) {
            joined = heldBreaks + text.toString();
            text = joined;
            heldBreaks.clear();
        }
        qsizetype end = text.size();
        if (atEnd) {
            end = text.size();  // the text's trailing breaks are kept, as a document's are
        } else {
            end = TrailingBreaksStart(text);
            heldBreaks = text.mid(end).toString();
        }
        mapped.resize(0);
        if (forward) forward->mapInto(text.utf16(), end, mapped);
        else mapped.append(text.left(end));
        if (reverse) {
            toLegacy(mapped, atEnd);
        } else {
            deliver(mapped, atEnd);
        }
    }
};

TextRouteStream::TextRouteStream(Encoding source, Encoding target, TextMode mode, TextSink sink,
                                 const QString& sourceFont)
    : d_(std::make_unique<Impl>()) {
    d_->sink = std::move(sink);
    d_->separating = mode != TextMode::Plain;
    if (!CanRunTextRoute(source, target, mode, sourceFont)) return;
    if (IsLegacyEncoding(source)) {
        d_->firstStep = true;
        if (const std::optional<Encoding> table = SourceTable(source, mode, sourceFont)) {
            d_->forward.emplace(ForwardTable::Load(EncodingCode(*table)));
            if (!KeepsLineBreaks(*d_->forward)) return;
        }
    }
    if (IsLegacyEncoding(target)) {
        const MappingTable table = LoadMappingTable(EncodingCode(target), TableDirection::Reverse);
        d_->reverse.emplace(table);
        d_->insideKeys.assign(65536, false);
        for (auto it = table.map().cbegin(); it != table.map().cend(); ++it) {
            const QString& key = it.key();
            if (key.isEmpty() || key.size() > ReverseTable::kMaxKey || !IsTibetanLookupUnit(key[0].unicode()))
                continue;
            for (qsizetype i = 1; i < key.size(); ++i) d_->insideKeys[key[i].unicode()] = true;
        }
    }
    d_->valid = true;
}

TextRouteStream::~TextRouteStream() = default;

bool TextRouteStream::isValid() const { return d_->valid; }

void TextRouteStream::add(QStringView piece) {
    if (d_->valid && !piece.isEmpty()) d_->toUnicode(piece, false);
}

void TextRouteStream::finish() {
    if (d_->valid) d_->toUnicode({}, true);
}

bool RunTextRoute(QStringView text, Encoding source, Encoding target, TextMode mode, const TextSink& sink,
                  const QString& sourceFont) {
    TextRouteStream stream(source, target, mode, sink, sourceFont);
    if (!stream.isValid()) return false;
    for (qsizetype i = 0; i < text.size(); i += kGather) stream.add(text.mid(i, kGather));
    stream.finish();
    return true;
}

}  // namespace varnel
