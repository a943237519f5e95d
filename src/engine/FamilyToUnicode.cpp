#include "FamilyToUnicode.h"

#include <algorithm>
#include <cstring>

#include "engine/StepFormats.h"
#include "engine/TextMapping.h"
#include "text/Encodings.h"
#include "text/TibetanChars.h"

namespace varnel {
namespace {

constexpr int kNoRows = FontFamilyTable::kNoRows;
constexpr int kFamilyNoRows = FontFamilyTable::kFamilyNoRows;

bool IsFamily(int font) { return font >= 0 || font == kFamilyNoRows; }

// A character of a family font that no row maps; spaces and breaks are not counted.
bool CountsAsUnconverted(char16_t c) { return c > u' ' && c != 0x7F; }

// The tsheg that a row writes, when its table drops a space typed after it.
const FontFamilyTable* TshegFrom(const FontFamilyTable& t, const QString& unicode) {
    return t.dropsSpaceAfterTsheg() && !unicode.isEmpty() && unicode.back() == QChar(kTshegUnit) ? &t : nullptr;
}

}  // namespace

FontSources::Source FontSources::find(const QString& fontName) {
    auto it = byName_.constFind(fontName);
    if (it != byName_.constEnd()) return *it;
    Source s;
    if (const auto e = FamilyFontRule(fontName)) {
        const FontFamilyTable* t = family(*e);
        const int font = t->fontIndexOfName(fontName);
        if (font != kNoRows) {
            s.family = t;
            s.font = font;
        }
    } else if (const auto e = LegacyFontRule(fontName)) {
        std::optional<ForwardTable>& t = legacy_[size_t(EncodingIndex(*e))];
        if (!t) t.emplace(ForwardTable::Load(EncodingCode(*e)));
        s.legacy = &*t;
        s.doubled = DoublesSize(fontName);
    }
    byName_.insert(fontName, s);
    return s;
}

const FontFamilyTable* FontSources::family(Encoding e) {
    if (given_ && given_->family() == e) return given_;
    std::optional<FontFamilyTable>& t = families_[size_t(EncodingIndex(e))];
    if (!t) t.emplace(LoadFontFamilyTable(e, FamilyDirection::ToUnicode));
    return &*t;
}

int& FamilyToUnicodeWalk::plainFormat(int sourceNumber) {
    if (sourceNumber < 0) {
        noNumber = -1;
        return noNumber;
    }
    if (sourceNumber >= plainFormats.size()) plainFormats.resize(sourceNumber + 1, -1);
    return plainFormats[sourceNumber];
}

int FamilyToUnicodeWalk::fontIndexOf(const QString& fontName) {
    Seen& s = seen[(reinterpret_cast<quintptr>(fontName.constData()) >> 4) & 15];
    if (s.data == fontName.constData() && s.size == fontName.size()) return s.index;
    auto it = fontCache.constFind(fontName);
    int index;
    if (it != fontCache.constEnd()) {
        index = *it;
    } else {
        index = table->fontIndexOfName(fontName);
        fontCache.insert(fontName, index);
    }
    s = {fontName.constData(), fontName.size(), index};
    return index;
}

QList<int> FamilyBlockLengths(QStringView plain) {
    // The same cutting as legacy -> Unicode by font: 1000, or 1001 at a CR.
    const std::vector<int> cut = CutUnicodeBlocks(plain, true);
    return QList<int>(cut.begin(), cut.end());
}

namespace {

// A space right after a tsheg that a Dedris row produced, in a font of that family or
// in a run of spaces of its own between two runs of the family: typists put it there
// so that a word processor may break the line, and Unicode text never has it. A run of
// another font that holds more than spaces (a Latin word after the tsheg) keeps its
// space. `own` tells whether the space's font belongs to the family; `nextOwn` whether
// a format does.
template <class NextOwn>
bool IsLineBreakSpace(FamilyToUnicodeWalk& w, char16_t c, bool own, NextOwn nextOwn) {
    if (c != u' ' || !w.afterTsheg) return false;
    if (own) return true;
    const CharFormat* next = w.cursor.nextRunFormat();
    if (!next || !nextOwn(*next)) return false;
    const QStringView run = w.plain.mid(w.cursor.runStart(), w.cursor.runEnd() - w.cursor.runStart());
    return std::all_of(run.begin(), run.end(), [](QChar u) { return u == u' '; });
}

bool IsPlainLineBreakSpace(FamilyToUnicodeWalk& w, char16_t c, int font) {
    return IsLineBreakSpace(w, c, IsFamily(font), [&](const CharFormat& f) { return IsFamily(w.fontIndexOf(f.font)); });
}

bool IsSeparateLineBreakSpace(FamilyToUnicodeWalk& w, char16_t c, const FamilyToUnicodeWalk::Plan& plan) {
    const FontFamilyTable* family = w.afterTsheg;
    return IsLineBreakSpace(w, c, plan.family == family && IsFamily(plan.font), [&](const CharFormat& f) {
        const FontSources::Source s = w.sources->find(f.font);
        return s.family == family && IsFamily(s.font);
    });
}

}  // namespace

void MapFamilyBlock(FamilyToUnicodeWalk& w, int begin, int end) {
    // Most characters give one unit, some two or three: room for a quarter more spares
    // the copies of a text that grows by doubling. Pages of the room that is not used
    // are never touched.
    if (!w.writer) w.writer.emplace(w.rich, w.plain.size() + w.plain.size() / 4 + 1024, 1024);
    StyledText::Writer& out = *w.writer;
    const FontFamilyTable& table = *w.table;
    const FontFamilyTable::Row* rows = table.rows().data();
    const QChar* units = reinterpret_cast<const QChar*>(table.units());
    const QChar* text = w.plain.data();
    int p = begin;
    while (p < end) {
        const CharFormat& f = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        const int font = w.fontIndexOf(f.font);
        // All of it goes out in "Microsoft Himalaya", with the rest of its source's format.
        int& format = w.plainFormat(w.cursor.formatNumber());
        if (format < 0) format = out.format(InFont(f, kHimalayaFont));
        if (!IsFamily(font) && !(w.afterTsheg && text[p] == u' ')) {
            out.put(text + p, segEnd - p, format);
            w.afterTsheg = nullptr;
        } else {
            for (int q = p; q < segEnd; ++q) {
                const char16_t c = text[q].unicode();
                if (IsPlainLineBreakSpace(w, c, font)) {
                    w.afterTsheg = nullptr;
                    continue;
                }
                const int row = table.rowAt(font, c);
                if (row >= 0) {
                    const QString& u = rows[row].unicode;
                    out.put(units + rows[row].at, u.size(), format);
                    w.afterTsheg = TshegFrom(table, u);
                } else {
                    if (w.report && IsFamily(font) && CountsAsUnconverted(c))
                        w.report->add(QStringView(text + q, 1), out.length());
                    out.put(text[q], format);
                    w.afterTsheg = nullptr;
                }
            }
        }
        p = segEnd;
    }
}

void MapFamilyBlockSeparate(FamilyToUnicodeWalk& w, int begin, int end) {
    const QChar* text = w.plain.data();
    if (!w.writer) w.writer.emplace(w.rich, w.plain.size() + w.plain.size() / 4 + 1024, 1024);
    StyledText::Writer& out = *w.writer;
    int p = begin;
    while (p < end) {
        const CharFormat& src = w.cursor.at(p);
        const int segEnd = std::min(end, w.cursor.runEnd());
        // What a source format gives is worked out once for each of the source's formats.
        FamilyToUnicodeWalk::Plan plan;
        const int number = w.cursor.formatNumber();
        if (number >= 0 && number < w.plans.size() && w.plans[number].font != FamilyToUnicodeWalk::kUnplanned) {
            plan = w.plans[number];
        } else {
            const FontSources::Source s = w.sources->find(src.font);
            const double size = w.roundSizes ? RoundedSize(src.size) : src.size;
            plan.font = s.font;
            plan.family = s.family;
            plan.legacy = s.legacy;
            plan.own = out.format(src);
            plan.converted = out.format(InFont(src, kHimalayaFont, s.doubled ? size * 2 : size));
            if (number >= 0) {
                if (number >= w.plans.size()) w.plans.resize(number + 1);
                w.plans[number] = plan;
            }
        }
        if (plan.legacy || !IsFamily(plan.font)) {
            if (w.afterTsheg && IsSeparateLineBreakSpace(w, text[p].unicode(), plan)) {
                w.afterTsheg = nullptr;
                ++p;
                continue;
            }
            if (plan.legacy) {
                // A legacy font: every character through its encoding's table; codes
                // without a row stay in the converted run, as the legacy conversion by
                // font leaves them.
                w.scratch.clear();
                plan.legacy->mapInto(w.plain.utf16() + p, segEnd - p, w.scratch, w.report, out.length());
                out.put(w.scratch.constData(), w.scratch.size(), plan.converted);
            } else {
                out.put(text + p, segEnd - p, plan.own);
            }
            w.afterTsheg = nullptr;
            p = segEnd;
            continue;
        }
        const FontFamilyTable& table = *plan.family;
        const FontFamilyTable::Row* rows = table.rows().data();
        const QChar* units = reinterpret_cast<const QChar*>(table.units());
        for (int q = p; q < segEnd; ++q) {
            const char16_t c = text[q].unicode();
            if (IsSeparateLineBreakSpace(w, c, plan)) {
                w.afterTsheg = nullptr;
                continue;
            }
            const int row = table.rowAt(plan.font, c);
            if (row >= 0) {
                const QString& u = rows[row].unicode;
                out.put(units + rows[row].at, u.size(), plan.converted);
                w.afterTsheg = TshegFrom(table, u);
                continue;
            }
            if (w.report && CountsAsUnconverted(c)) w.report->add(QStringView(text + q, 1), out.length());
            // Nothing is recorded for it: it continues the output before it, keeping
            // what its own document keeps for it (its place there).
            int continued = out.current() >= 0 ? out.current() : plan.own;
            if (out.current() >= 0 && w.rich.formatTable()[continued].keep != src.keep) {
                CharFormat f = w.rich.formatTable()[continued];
                f.keep = src.keep;
                continued = out.format(f);
            }
            out.put(text + q, 1, continued);
            w.afterTsheg = nullptr;
        }
        p = segEnd;
    }
}

void FinishFamilyWalk(FamilyToUnicodeWalk& w, bool) { w.writer.reset(); }

namespace {

StyledText Run(FamilyToUnicodeWalk& w, bool separate, ProgressSink* progress) {
    const bool done = ForEachBlock(FamilyBlockLengths(w.plain), progress, [&](qsizetype start, qsizetype len) {
        if (separate) MapFamilyBlockSeparate(w, int(start), int(start + len));
        else MapFamilyBlock(w, int(start), int(start + len));
    });
    FinishFamilyWalk(w, separate);
    if (!done) return {};
    return std::move(w.rich);
}

}  // namespace

StyledText FamilyTextToUnicode(const FontFamilyTable& t, QStringView plain, const StyledText& rich, bool separate,
                               const CharFormat& fallback, ProgressSink* progress, ConversionReport* report) {
    FontSources sources(&t);
    FamilyToUnicodeWalk w(&t, &sources, plain, rich, fallback);
    w.report = report;
    return Run(w, separate, progress);
}

StyledText FontsTextToUnicode(FontSources& sources, QStringView plain, const StyledText& rich, bool roundSizes,
                              const CharFormat& fallback, ProgressSink* progress, ConversionReport* report) {
    FamilyToUnicodeWalk w(nullptr, &sources, plain, rich, fallback);
    w.report = report;
    w.roundSizes = roundSizes;
    return Run(w, true, progress);
}

}  // namespace varnel
