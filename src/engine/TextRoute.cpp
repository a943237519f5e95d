#include "TextRoute.h"

#include <array>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/Ewts.h"
#include "engine/EwtsConvert.h"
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
    // Extended Wylie is read or written whole only in plain mode; the other modes
    // choose by font, which a plain text does not carry.
    auto onText = [&](Encoding e) {
        return IsLegacyEncoding(e) || e == Encoding::Himalaya || (e == Encoding::EWTS && mode == TextMode::Plain);
    };
    if (!onText(source) || !onText(target)) return false;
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

// Something that did not convert in the first step of a two-step route, carried with
// the text into the second step so that it is listed where it stands in the output.
struct Leftover {
    qint64 at;     // in the coordinates of the stage that holds it
    QString text;
    bool place;    // unreadable Extended Wylie: listed as a place of its own
};

// The tables of one legacy encoding, built on first use and kept for the rest of the
// program, so that a batch of files builds each table once. Read-only once built: the
// files of a concurrent batch share them.
class LegacyTableSet {
public:
    explicit LegacyTableSet(Encoding e) : encoding_(e) {}
    Encoding encoding() const { return encoding_; }
    const ForwardTable& forward() const {
        std::call_once(forwardOnce_, [this] { forward_.emplace(ForwardTable::Load(EncodingCode(encoding_))); });
        return *forward_;
    }
    const ReverseTable& reverse() const {
        buildReverse();
        return *reverse_;
    }
    const std::vector<bool>& insideKeys() const {
        buildReverse();
        return insideKeys_;
    }

private:
    void buildReverse() const {
        std::call_once(reverseOnce_, [this] {
            const MappingTable table = LoadMappingTable(EncodingCode(encoding_), TableDirection::Reverse);
            reverse_.emplace(table);
            insideKeys_.assign(65536, false);
            for (auto it = table.map().cbegin(); it != table.map().cend(); ++it) {
                const QString& key = it.key();
                if (key.isEmpty() || key.size() > ReverseTable::kMaxKey || !IsTibetanLookupUnit(key[0].unicode()))
                    continue;
                for (qsizetype i = 1; i < key.size(); ++i) insideKeys_[key[i].unicode()] = true;
            }
        });
    }

    Encoding encoding_;
    mutable std::once_flag forwardOnce_, reverseOnce_;
    // Built only when asked for: an empty table already fills its arrays.
    mutable std::optional<ForwardTable> forward_;
    mutable std::optional<ReverseTable> reverse_;
    mutable std::vector<bool> insideKeys_;
};

const LegacyTableSet& Tables(Encoding e) {
    static const std::array<LegacyTableSet, 4> sets = {LegacyTableSet(Encoding::BZD), LegacyTableSet(Encoding::TY),
                                                       LegacyTableSet(Encoding::FZ), LegacyTableSet(Encoding::HG)};
    for (const LegacyTableSet& t : sets)
        if (t.encoding() == e) return t;
    return sets[0];  // only the four legacy encodings are asked for
}

struct TextRouteStream::Impl {
    TextSink sink;
    ConversionReport* report = nullptr;
    bool valid = false;
    bool separating = false;
    bool ewtsSource = false;
    bool ewtsTarget = false;
    qint64 delivered = 0;  // units handed to the sink

    // Legacy source: the first step's table (none: the text stays), and the trailing
    // line breaks that the first step may drop.
    bool firstStep = false;
    const ForwardTable* forward = nullptr;
    QString heldBreaks;
    QString mapped;

    // Extended Wylie source: text not read yet (blocks end at a line break).
    QString ewtsPending;
    // Extended Wylie target: Unicode not transliterated yet, and what it carries.
    QString uniPending;
    std::vector<Leftover> uniLeftovers;  // `at` relative to uniPending

    // Legacy target: text not yet normalised (its trailing line breaks among it), and
    // normalised text not yet converted, which starts at `normStart` of the whole.
    const ReverseTable* reverse = nullptr;
    const std::vector<bool>* insideKeys = nullptr;  // units other than Tibetan that a table key holds
    QString pending;
    std::vector<Leftover> pendingLeftovers;  // `at` relative to pending
    std::vector<Leftover> normLeftovers;     // `at` in the whole normalised text
    size_t nextLeftover = 0;
    QString norm;
    QString normStorage;
    qint64 normStart = 0;
    // The block being cut starts at `blockStart`; `tshegInBlock`: a tsheg lies in its
    // part that is already converted.
    qint64 blockStart = 0;
    bool tshegInBlock = false;
    QString out;

    // Where the next unit delivered stands in the whole output.
    qint64 outputPosition() const { return delivered + out.size(); }

    // A cut just after `c` splits neither a normalised Tibetan stretch nor a table key.
    bool cutsCleanly(char16_t c) const { return (c < 0x0F00 || c > 0x0FFF) && !(*insideKeys)[c]; }

    void deliver(QStringView piece, bool force = false) {
        if (!piece.isEmpty()) out += piece;
        if (out.size() >= kPiece || (force && !out.isEmpty())) {
            sink(out);
            delivered += out.size();
            out.resize(0);
        }
    }

    void list(const Leftover& l, qint64 position) {
        if (!report) return;
        if (l.place) report->addPlace(l.text, position);
        else report->add(l.text, position);
    }

    // --- legacy target ------------------------------------------------------------
    void segment(QStringView part) {
        if (part.isEmpty()) return;
        QString converted;
        SegmentBlock(*reverse, part.utf16(), part.utf16() + part.size(), converted, report, outputPosition());
        deliver(converted);
    }

    // The part of `norm` not converted yet starts at `head` (converted text is dropped
    // from the front only now and then).
    qsizetype head = 0;
    qsizetype left() const { return norm.size() - head; }
    char16_t at(qsizetype i) const { return norm[head + i].unicode(); }

    // Converts the next n units as (a part of) one block. A leftover of the first step
    // is copied as it is (it is neither Tibetan nor part of a key), so the block is
    // segmented up to it and the leftover listed where the output has reached.
    void consume(qsizetype n) {
        const QStringView part = QStringView(norm).mid(head, n);
        qsizetype done = 0;
        while (nextLeftover < normLeftovers.size() && normLeftovers[nextLeftover].at < normStart + n) {
            const Leftover& l = normLeftovers[nextLeftover++];
            const qsizetype rel = qsizetype(l.at - normStart);
            if (rel < done) continue;
            if (l.text.isEmpty() || !cutsCleanly(l.text[0].unicode())) {
                // A table key may hold it: the block is not cut there, and where it
                // ends up is not known.
                list(l, -1);
                continue;
            }
            segment(part.mid(done, rel - done));
            done = rel;
            list(l, outputPosition());
        }
        segment(part.mid(done));
        if (nextLeftover == normLeftovers.size()) {
            normLeftovers.clear();
            nextLeftover = 0;
        }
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

    // Normalises pending[0, upTo) onto `norm`, stretch by stretch between the starts
    // of the leftovers it holds, so that each leftover's place in `norm` is known.
    void normalisePending(qsizetype upTo) {
        qsizetype from = 0;
        size_t k = 0;
        for (; k < pendingLeftovers.size() && pendingLeftovers[k].at < upTo; ++k) {
            Leftover l = std::move(pendingLeftovers[k]);
            const qsizetype rel = qsizetype(l.at);
            norm += NormaliseForLookup(QStringView(pending).mid(from, rel - from), normStorage);
            from = rel;
            l.at = normStart + (norm.size() - head);
            normLeftovers.push_back(std::move(l));
        }
        norm += NormaliseForLookup(QStringView(pending).mid(from, upTo - from), normStorage);
        pendingLeftovers.erase(pendingLeftovers.begin(), pendingLeftovers.begin() + qsizetype(k));
        for (Leftover& l : pendingLeftovers) l.at -= upTo;
        pending.remove(0, upTo);
    }

    void toLegacy(QStringView unicode, std::vector<Leftover>&& leftovers, bool atEnd) {
        for (Leftover& l : leftovers) {
            l.at += pending.size();
            pendingLeftovers.push_back(std::move(l));
        }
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
        if (upTo > 0) normalisePending(upTo);
        if (atEnd) {
            pending.clear();
            pendingLeftovers.clear();
        }
        cutBlocks(atEnd);
        if (atEnd) deliver({}, true);
    }

    // --- Extended Wylie -------------------------------------------------------------
    // The blocks of `text` that are complete: all of them at the end, else all but the
    // last, which may go on in the next piece. Returns the units they take.
    static qsizetype CompleteBlocks(QStringView text, bool brackets, bool atEnd, std::vector<int>* blocks) {
        *blocks = EwtsBlockLengths(text, brackets);
        if (!atEnd) blocks->pop_back();
        qsizetype n = 0;
        for (int b : *blocks) n += b;
        return n;
    }

    void toEwts(QStringView unicode, std::vector<Leftover>&& leftovers, bool atEnd) {
        for (Leftover& l : leftovers) {
            l.at += uniPending.size();
            uniLeftovers.push_back(std::move(l));
        }
        uniPending += unicode;
        if (!atEnd && uniPending.size() < kGather) return;
        std::vector<int> blocks;
        const qsizetype used = CompleteBlocks(uniPending, false, atEnd, &blocks);
        qsizetype pos = 0;
        size_t k = 0;
        for (int len : blocks) {
            const QString ewts = UnicodeToEwts(QStringView(uniPending).mid(pos, len));
            // What the first step left is kept in the transliteration (inside [ ]):
            // found there in order.
            qsizetype from = 0;
            for (; k < uniLeftovers.size() && uniLeftovers[k].at < pos + len; ++k) {
                const qsizetype found = ewts.indexOf(uniLeftovers[k].text, from);
                if (found >= 0) from = found + uniLeftovers[k].text.size();
                list(uniLeftovers[k], found >= 0 ? outputPosition() + found : -1);
            }
            deliver(ewts);
            pos += len;
        }
        uniLeftovers.erase(uniLeftovers.begin(), uniLeftovers.begin() + qsizetype(k));
        for (Leftover& l : uniLeftovers) l.at -= used;
        uniPending.remove(0, used);
        if (atEnd) deliver({}, true);
    }

    // Unicode from the first step (or the source itself) on to the target.
    void toTarget(QStringView unicode, std::vector<Leftover>&& leftovers, bool atEnd) {
        if (reverse) toLegacy(unicode, std::move(leftovers), atEnd);
        else if (ewtsTarget) toEwts(unicode, std::move(leftovers), atEnd);
        else deliver(unicode, atEnd);
    }

    void fromEwts(QStringView text, bool atEnd) {
        ewtsPending += text;
        if (!atEnd && ewtsPending.size() < kGather) return;
        std::vector<int> blocks;
        const qsizetype used = CompleteBlocks(ewtsPending, true, atEnd, &blocks);
        qsizetype pos = 0;
        const bool direct = !reverse;  // Unicode is the output itself
        for (int len : blocks) {
            EwtsDecoded d = EwtsToUnicode(QStringView(ewtsPending).mid(pos, len));
            std::vector<Leftover> leftovers;
            for (size_t k = 0; k < d.unread.size(); ++k) {
                if (direct) list(Leftover{0, d.unread[k].text, true}, outputPosition() + d.unreadAt[k]);
                else leftovers.push_back(Leftover{d.unreadAt[k], std::move(d.unread[k].text), true});
            }
            toTarget(d.text, std::move(leftovers), false);
            pos += len;
        }
        ewtsPending.remove(0, used);
        if (atEnd) toTarget({}, {}, true);
    }

    // --- any source -----------------------------------------------------------------
    void toUnicode(QStringView text, bool atEnd) {
        if (ewtsSource) {
            fromEwts(text, atEnd);
            return;
        }
        if (!firstStep) {
            toTarget(text, {}, atEnd);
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
        if (!atEnd) {
            end = TrailingBreaksStart(text);
            heldBreaks = text.mid(end).toString();
        }
        mapped.resize(0);
        std::vector<Leftover> leftovers;
        if (!forward) {
            mapped.append(text.left(end));
        } else if (reverse || ewtsTarget) {
            forward->mapInto(text.utf16(), end, mapped);
            // A code without a row stays as it is; it is listed where the second step
            // puts it.
            if (report)
                for (qsizetype i = 0; i < mapped.size(); ++i)
                    if (forward->isCodeWithoutRow(mapped[i].unicode()))
                        leftovers.push_back(Leftover{i, QString(mapped[i]), false});
        } else {
            forward->mapInto(text.utf16(), end, mapped, report, outputPosition());
        }
        toTarget(mapped, std::move(leftovers), atEnd);
    }
};

TextRouteStream::TextRouteStream(Encoding source, Encoding target, TextMode mode, TextSink sink,
                                 const QString& sourceFont, ConversionReport* report)
    : d_(std::make_unique<Impl>()) {
    d_->sink = std::move(sink);
    d_->report = report;
    d_->separating = mode != TextMode::Plain;
    d_->ewtsSource = source == Encoding::EWTS;
    d_->ewtsTarget = target == Encoding::EWTS;
    if (!CanRunTextRoute(source, target, mode, sourceFont)) return;
    if (IsLegacyEncoding(source)) {
        d_->firstStep = true;
        if (const std::optional<Encoding> table = SourceTable(source, mode, sourceFont)) {
            d_->forward = &Tables(*table).forward();
            if (!KeepsLineBreaks(*d_->forward)) return;
        }
    }
    if (IsLegacyEncoding(target)) {
        const LegacyTableSet& tables = Tables(target);
        d_->reverse = &tables.reverse();
        d_->insideKeys = &tables.insideKeys();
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
                  const QString& sourceFont, ConversionReport* report) {
    TextRouteStream stream(source, target, mode, sink, sourceFont, report);
    if (!stream.isValid()) return false;
    for (qsizetype i = 0; i < text.size(); i += kGather) stream.add(text.mid(i, kGather));
    stream.finish();
    return true;
}

}  // namespace varnel
