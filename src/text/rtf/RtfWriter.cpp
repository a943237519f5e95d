// The RTF writer: one group per run with the run's font and size in every slot, so
// that any reader gives Tibetan, Chinese and Latin characters the run's font whatever
// slot it takes them from. Text outside ASCII is written as \uN? escapes, but for
// the fonts of the Tibetan font families but Dedris: they are symbol fonts whose upper-half
// codes (0x80..0xFF) are written as the 8-bit code, \'hh, the way word processors
// write them, so that those show the font's glyph and read back as the same code.
// The output is pure ASCII.
#include "Rtf.h"

#include <QHash>

#include <cmath>
#include <string>
#include <vector>

#include "RtfCodePage.h"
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
bool PutFontEntry(Out& o, int index, const QString& name) {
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
            if (c >= 0x80) {
                // In a symbol font, a character that an 8-bit code reads as.
                const int code = inSymbolFont ? SymbolByteOf(c) : -1;
                if (code >= 0x80) o.hexByte(static_cast<unsigned char>(code));
                else o.unicode(c);
            } else if (c >= 0x20) {
                if (c == '\\' || c == '{' || c == '}') o.put('\\');
                o.put(char(c));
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

}  // namespace varnel::rtf
