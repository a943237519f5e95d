// The RTF writer: one group per run with the run's font and size in every slot, so
// that any reader gives Tibetan, Chinese and Latin characters the run's font whatever
// slot it takes them from. Text outside ASCII is written as \uN? escapes, but for
// the fonts of the Tibetan font families but Dedris: they are symbol fonts whose upper-half
// codes (0x80..0xFF) are written as the 8-bit code, \'hh, the way word processors
// write them, so that those show the font's glyph and read back as the same code.
// The output is pure ASCII.
#include "Rtf.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RtfCodePage.h"
#include "RtfKeywords.h"
#include "RtfLayout.h"
#include "text/Encodings.h"

namespace varnel::rtf {
namespace {

class Out {
public:
    std::string bytes;
    // With a sink, what has been written goes out whenever a megabyte has gathered.
    const RtfSink* sink = nullptr;
    void drain(bool all) {
        if (!sink || bytes.empty() || (!all && bytes.size() < (1u << 20))) return;
        (*sink)(bytes.data(), qsizetype(bytes.size()));
        bytes.clear();
    }
    void put(const char* s) { bytes.append(s); }
    void put(char c) { bytes.push_back(c); }
    void num(long long v) {
        char buf[24];
        int n = 0;
        const bool neg = v < 0;
        unsigned long long u = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            buf[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        if (neg) bytes.push_back('-');
        while (n) bytes.push_back(buf[--n]);
    }
    void word(const char* w, long long v) {
        put(w);
        num(v);
    }
    void hexByte(unsigned char b) {
        static const char digits[] = "0123456789abcdef";
        put("\\'");
        put(digits[b >> 4]);
        put(digits[b & 15]);
    }
    void unicode(char16_t c) {
        put("\\u");
        num(static_cast<int16_t>(c));
        put('?');
    }
};

// The fonts of the Tibetan font families (Tibetan Machine Web, Sambhota 1.0, ...) keep
// their text as 8-bit codes. The Dedris fonts stay ANSI fonts: they use the printable
// ASCII codes only, which a symbol font would make other readers take as private-use
// characters.
bool IsSymbolFont(const QString& name) {
    const std::optional<Encoding> family = FamilyFontRule(name);
    return family && *family != Encoding::Sambhota;
}

// A font name for the font table: ASCII as it is, other names in code page 936 when
// it holds them all, otherwise as \uN? escapes. True when the entry is a symbol font.
bool PutFontEntry(Out& o, long long index, const QString& name) {
    bool ascii = true;
    for (QChar c : name)
        if (c.unicode() >= 0x80) ascii = false;
    QByteArray gbk;
    const bool useGbk = !ascii && EncodeInCodePage(name, 936, &gbk);
    o.word("{\\f", index);
    o.put("\\fnil");
    const bool symbol = !useGbk && IsSymbolFont(name);
    o.word("\\fcharset", useGbk ? 134 : symbol ? 2 : 0);
    o.put(' ');
    if (useGbk) {
        for (char ch : gbk) {
            const auto b = static_cast<unsigned char>(ch);
            if (b >= 0x80 || b == '\\' || b == '{' || b == '}' || b == ';' || b < 0x20) o.hexByte(b);
            else o.put(ch);
        }
    } else {
        for (QChar qc : name) {
            const char16_t c = qc.unicode();
            if (c >= 0x80) o.unicode(c);
            else if (c == '\\' || c == '{' || c == '}' || c == ';' || c < 0x20) o.hexByte(static_cast<unsigned char>(c));
            else o.put(char(c));
        }
    }
    o.put(";}");
    return symbol;
}

// One character of text (not a control character): ASCII as it is, the rest as \uN?;
// in a symbol font, a character that an 8-bit code reads as is written as that code.
inline void PutChar(Out& o, char16_t c, bool inSymbolFont) {
    if (c >= 0x80) {
        const int code = inSymbolFont ? SymbolByteOf(c) : -1;
        if (code >= 0x80) o.hexByte(static_cast<unsigned char>(code));
        else o.unicode(c);
    } else {
        if (c == '\\' || c == '{' || c == '}') o.put('\\');
        o.put(char(c));
    }
}

}  // namespace

QByteArray WriteRtf(const StyledText& text) {
    QByteArray out;
    out.reserve(qsizetype(256 + text.length() * 3));
    WriteRtf(text, [&](const char* data, qsizetype size) { out.append(data, size); });
    return out;
}

void WriteRtf(const StyledText& text, const RtfSink& sink) {
    Out o;
    o.sink = &sink;
    o.bytes.reserve(size_t(1u << 21));

    // Fonts and colours in the order of first use; each distinct format's control
    // words are built once.
    QHash<QString, int> fontIndex;
    QList<QString> fontNames;
    QHash<int, int> colorIndex;
    QList<int> colors;
    const QList<CharFormat>& formats = text.formatTable();
    QList<bool> used(formats.size(), false);
    for (qsizetype i = 0; i < text.runCount(); ++i) {
        const int number = text.runFormatNumber(i);
        if (used[number]) continue;
        used[number] = true;
        const CharFormat& f = formats[number];
        if (!f.font.isEmpty() && !fontIndex.contains(f.font)) {
            fontIndex.insert(f.font, int(fontNames.size()));
            fontNames.append(f.font);
        }
        if (f.color != kAutoColor && !colorIndex.contains(f.color)) {
            colorIndex.insert(f.color, int(colors.size()) + 1);
            colors.append(f.color);
        }
    }

    o.put("{\\rtf1\\ansi\\ansicpg936\\uc1\n{\\fonttbl");
    std::vector<bool> symbolFont(size_t(fontNames.size()), false);
    for (int i = 0; i < fontNames.size(); ++i) symbolFont[size_t(i)] = PutFontEntry(o, i, fontNames[i]);
    o.put("}\n{\\colortbl;");
    for (int rgb : colors) {
        o.word("\\red", (rgb >> 16) & 0xFF);
        o.word("\\green", (rgb >> 8) & 0xFF);
        o.word("\\blue", rgb & 0xFF);
        o.put(';');
    }
    o.put("}\n\\pard\\plain\n");

    std::vector<std::string> opening(size_t(formats.size()));
    std::vector<bool> symbol(size_t(formats.size()), false);
    for (qsizetype number = 0; number < formats.size(); ++number) {
        if (!used[number]) continue;
        const CharFormat& f = formats[number];
        Out w;
        w.put('{');
        const int fi = f.font.isEmpty() ? -1 : fontIndex.value(f.font);
        symbol[size_t(number)] = fi >= 0 && symbolFont[size_t(fi)];
        const long long half = f.size > 0 ? std::llround(f.size * 2) : 0;
        // complex slot, then East Asian, then Latin
        w.put("\\rtlch");
        if (fi >= 0) w.word("\\af", fi);
        if (half > 0) w.word("\\afs", half);
        if (f.bold) w.put("\\ab");
        if (f.italic) w.put("\\ai");
        w.put("\\ltrch");
        if (fi >= 0) {
            w.word("\\hich\\af", fi);
            w.word("\\dbch\\af", fi);
        } else {
            w.put("\\dbch");
        }
        if (half > 0) w.word("\\afs", half);
        if (f.bold) w.put("\\ab");
        if (f.italic) w.put("\\ai");
        w.put("\\loch");
        if (fi >= 0) w.word("\\f", fi);
        if (half > 0) w.word("\\fs", half);
        if (f.color != kAutoColor) w.word("\\cf", colorIndex.value(f.color));
        if (f.bold) w.put("\\b");
        if (f.italic) w.put("\\i");
        if (f.underline) w.put("\\ul");
        if (f.strike) w.put("\\strike");
        w.put(' ');
        opening[size_t(number)] = std::move(w.bytes);
    }

    for (qsizetype r = 0; r < text.runCount(); ++r) {
        o.bytes.append(opening[size_t(text.runFormatNumber(r))]);
        const bool inSymbolFont = symbol[size_t(text.runFormatNumber(r))];
        const QStringView s = text.runText(r);
        const qsizetype n = s.size();
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        for (qsizetype i = 0; i < n; ++i) {
            if ((i & 0xFFF) == 0xFFF) o.drain(false);  // a long run goes out as it is written
            const char16_t c = u[i];
            if (c >= 0x20) {
                PutChar(o, c, inSymbolFont);
            } else if (c == '\t') {
                o.put("\\tab ");
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && i + 1 < n && u[i + 1] == '\n') ++i;
                o.put("\\par\n");
            }
        }
        o.put("}\n");
        o.drain(false);
    }
    o.put("}\n");
    o.drain(true);
}

namespace {

// Writes a converted text into the document its layout was read from.
class LayoutWriter {
public:
    LayoutWriter(const StyledText& text, const RtfLayout& layout, Out& o) : t_(text), l_(layout), o_(o) {}

    void write() {
        assignRuns();
        // Only text that changed is written anew: what it needs goes into the tables.
        changed_.assign(l_.holes.size(), false);
        for (size_t h = 0; h < l_.holes.size(); ++h) changed_[h] = !unchanged(h);
        planTables();
        planInsertions();
        const QByteArray& src = l_.source;
        qsizetype pos = 0;
        for (size_t h = 0; h < l_.holes.size(); ++h) {
            const RtfLayout::Hole& hole = l_.holes[h];
            raw(pos, hole.byteStart);
            writeHole(h);
            pos = hole.byteEnd;
        }
        raw(pos, src.size());
    }

private:
    // Fonts and colours the text needs beyond the document's own get numbers after them.
    void planTables() {
        // Numbers as the reader takes them (any int): the next one may lie past them.
        long long next = 0;
        for (auto it = l_.fonts.cbegin(); it != l_.fonts.cend(); ++it) {
            next = std::max(next, (long long)it.key() + 1);
            if (!fontNumber_.contains(it.value()) || it.key() < fontNumber_.value(it.value()))
                fontNumber_.insert(it.value(), it.key());
        }
        for (size_t i = 0; i < l_.colors.size(); ++i)
            if (l_.colors[i] != kAutoColor && !colorNumber_.contains(l_.colors[i])) colorNumber_.insert(l_.colors[i], int(i));
        int nextColor = std::max<int>(int(l_.colors.size()), 1);
        const QList<CharFormat>& formats = t_.formatTable();
        QList<bool> used(formats.size(), false);
        for (size_t h = 0; h < l_.holes.size(); ++h)
            if (changed_[h])
                for (qsizetype i = firstRun_[h]; i < firstRun_[h + 1]; ++i) used[t_.runFormatNumber(i)] = true;
        for (qsizetype n = 0; n < formats.size(); ++n) {
            if (!used[n]) continue;
            const CharFormat& f = formats[n];
            if (!f.font.isEmpty() && !fontNumber_.contains(f.font)) {
                fontNumber_.insert(f.font, next);
                newFonts_.append({next++, f.font});
            }
            if (f.color != kAutoColor && !colorNumber_.contains(f.color)) {
                colorNumber_.insert(f.color, nextColor++);
                newColors_.append(f.color);
            }
        }
    }

    // Each run goes to the hole its keep names; a run without one, or naming a hole
    // already passed, goes to the hole being filled.
    void assignRuns() {
        const qsizetype holes = qsizetype(l_.holes.size());
        firstRun_.assign(size_t(holes) + 1, t_.runCount());
        firstRun_[0] = 0;
        qsizetype h = 0;
        for (qsizetype r = 0; r < t_.runCount(); ++r) {
            const int k = t_.runFormat(r).keep;
            if (k <= h || k >= holes) continue;
            for (qsizetype x = h + 1; x <= k; ++x) firstRun_[size_t(x)] = r;
            h = k;
        }
    }

    // Where the tables gain entries, or a table the document lacks goes, in order.
    void planInsertions() {
        enum { kFonts = 1, kFontTable = 2, kColors = 3, kColorTable = 4 };
        if (!newFonts_.isEmpty()) {
            if (l_.fontTableEnd > 0) inserts_.push_back({l_.fontTableEnd - 1, kFonts});
            else inserts_.push_back({l_.headerEnd, kFontTable});
        }
        if (!newColors_.isEmpty()) {
            if (l_.colorTableEnd > 0) inserts_.push_back({l_.colorTableEnd - 1, kColors});
            else inserts_.push_back({l_.fontTableEnd > 0 ? l_.fontTableEnd : l_.headerEnd, kColorTable});
        }
        std::stable_sort(inserts_.begin(), inserts_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Source bytes [from, to), with the tables' insertions that fall there.
    void raw(qsizetype from, qsizetype to) {
        while (nextInsert_ < inserts_.size() && inserts_[nextInsert_].first <= to) {
            const qsizetype at = std::max(from, inserts_[nextInsert_].first);
            copy(from, at);
            from = at;
            switch (inserts_[nextInsert_++].second) {
            case 1: putNewFonts(); break;
            case 2:
                o_.put("{\\fonttbl");
                putNewFonts();
                o_.put('}');
                break;
            case 3: putNewColors(); break;
            default: putColorTable(); break;
            }
        }
        copy(from, to);
    }
    void copy(qsizetype from, qsizetype to) {
        if (to > from) o_.bytes.append(l_.source.constData() + from, size_t(to - from));
        o_.drain(false);
    }
    void putNewFonts() {
        for (const auto& [number, name] : newFonts_) PutFontEntry(o_, number, name);
    }
    void putNewColors() {
        for (int rgb : newColors_) {
            o_.word("\\red", (rgb >> 16) & 0xFF);
            o_.word("\\green", (rgb >> 8) & 0xFF);
            o_.word("\\blue", rgb & 0xFF);
            o_.put(';');
        }
    }
    void putColorTable() {
        o_.put("{\\colortbl;");
        putNewColors();
        o_.put('}');
    }

    bool unchanged(size_t h) const {
        const RtfLayout::Hole& hole = l_.holes[h];
        const qsizetype first = firstRun_[h], last = firstRun_[h + 1];
        int pos = hole.textStart;
        for (qsizetype r = first; r < last; ++r) {
            const QStringView s = t_.runText(r);
            if (pos + s.size() > hole.textEnd) return false;
            const int i = l_.text.runIndexAt(pos);
            if (i < 0 || l_.text.runEnd(i) < pos + s.size() || !(l_.text.runFormat(i) == t_.runFormat(r))) return false;
            if (QStringView(l_.text.plainText()).mid(pos, s.size()) != s) return false;
            pos += int(s.size());
        }
        return pos == hole.textEnd;
    }

    void writeHole(size_t h) {
        const RtfLayout::Hole& hole = l_.holes[h];
        if (!changed_[h]) {
            copy(hole.byteStart, hole.byteEnd);
            return;
        }
        qsizetype sep = hole.separatorStart;
        for (qsizetype r = firstRun_[h]; r < firstRun_[h + 1]; ++r) {
            const QStringView s = t_.runText(r);
            const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
            const qsizetype n = s.size();
            bool open = false;
            const bool inSymbolFont = symbolFont(r);
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = u[i];
                if (c == '\r' || c == '\n' || c == '\t') {
                    if (open) o_.put('}');
                    open = false;
                    if (c == '\r' && i + 1 < n && u[i + 1] == '\n') ++i;
                    const char code = sep < hole.separatorEnd ? l_.separators[size_t(sep++)] : (c == '\t' ? 'T' : 'P');
                    o_.put(SeparatorWord(code));
                    continue;
                }
                if (c < 0x20) continue;
                if (!open) {
                    openGroup(r);
                    open = true;
                }
                PutChar(o_, c, inSymbolFont);
                if ((i & 0xFFF) == 0xFFF) o_.drain(false);
            }
            if (open) o_.put('}');
        }
        // Breaks and tabs the converted text no longer holds keep the structure.
        while (sep < hole.separatorEnd) o_.put(SeparatorWord(l_.separators[size_t(sep++)]));
        o_.drain(false);
    }

    // Whether a run's font keeps its text as 8-bit codes, judged once for each format.
    bool symbolFont(qsizetype run) {
        const int number = t_.runFormatNumber(run);
        if (size_t(number) >= symbolOf_.size()) symbolOf_.resize(size_t(number) + 1, -1);
        signed char& known = symbolOf_[size_t(number)];
        if (known < 0) known = IsSymbolFont(t_.runFormat(run).font) ? 1 : 0;
        return known == 1;
    }

    // A run's opening group, built once for each format (without its keep, which
    // the document does not hold).
    void openGroup(qsizetype run) {
        const int number = t_.runFormatNumber(run);
        if (size_t(number) >= openingOf_.size()) openingOf_.resize(size_t(number) + 1, -1);
        int& slot = openingOf_[size_t(number)];
        if (slot < 0) {
            CharFormat f = t_.runFormat(run);
            f.keep = -1;
            const auto it = openingIndex_.constFind(f);
            if (it != openingIndex_.constEnd()) {
                slot = it.value();
            } else {
                Out w;
                putOpening(w, f);
                slot = int(openings_.size());
                openings_.push_back(std::move(w.bytes));
                openingIndex_.insert(f, slot);
            }
        }
        o_.bytes.append(openings_[size_t(slot)]);
    }

    void putOpening(Out& o_, const CharFormat& f) const {
        o_.put("{\\uc1");
        const long long fi = f.font.isEmpty() ? -1 : fontNumber_.value(f.font, -1);
        const long long half = f.size > 0 ? std::llround(f.size * 2) : 0;
        const char* b = f.bold ? "" : "0";
        const char* i = f.italic ? "" : "0";
        o_.put("\\rtlch");
        if (fi >= 0) o_.word("\\af", fi);
        if (half > 0) o_.word("\\afs", half);
        o_.put("\\ab");
        o_.put(b);
        o_.put("\\ai");
        o_.put(i);
        o_.put("\\ltrch");
        if (fi >= 0) {
            o_.word("\\hich\\af", fi);
            o_.word("\\dbch\\af", fi);
        }
        if (half > 0) o_.word("\\afs", half);
        o_.put("\\loch");
        if (fi >= 0) o_.word("\\f", fi);
        if (half > 0) o_.word("\\fs", half);
        o_.word("\\cf", f.color == kAutoColor ? 0 : colorNumber_.value(f.color, 0));
        o_.put("\\b");
        o_.put(b);
        o_.put("\\i");
        o_.put(i);
        o_.put(f.underline ? "\\ul" : "\\ulnone");
        o_.put(f.strike ? "\\strike" : "\\strike0");
        o_.put(' ');
    }

    const StyledText& t_;
    const RtfLayout& l_;
    Out& o_;
    QHash<QString, long long> fontNumber_;
    QHash<int, int> colorNumber_;
    QList<std::pair<long long, QString>> newFonts_;
    QList<int> newColors_;
    std::vector<std::pair<qsizetype, int>> inserts_;
    std::vector<bool> changed_;
    std::vector<int> openingOf_;
    std::vector<signed char> symbolOf_;
    std::vector<std::string> openings_;
    QHash<CharFormat, int> openingIndex_;
    size_t nextInsert_ = 0;
    std::vector<qsizetype> firstRun_;
};

}  // namespace

QByteArray WriteRtf(const StyledText& text, const RtfLayout& layout) {
    QByteArray out;
    out.reserve(layout.source.size() + layout.source.size() / 4 + 256);
    WriteRtf(text, layout, [&](const char* data, qsizetype size) { out.append(data, size); });
    return out;
}

void WriteRtf(const StyledText& text, const RtfLayout& layout, const RtfSink& sink) {
    // Text that no longer knows its places in the document (no run names a hole) is
    // written as a document of its own.
    const bool placed = !layout.holes.empty() &&
                        std::any_of(text.formatTable().begin(), text.formatTable().end(),
                                    [](const CharFormat& f) { return f.keep >= 0; });
    if (!placed && !text.isEmpty()) {
        WriteRtf(text, sink);
        return;
    }
    Out o;
    o.sink = &sink;
    o.bytes.reserve(size_t(1u << 21));
    LayoutWriter(text, layout, o).write();
    o.drain(true);
}

}  // namespace varnel::rtf
