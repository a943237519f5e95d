/*
 * Builds RTF texts in which every UTF-16 unit is written as a \U escape, and the StyledText that
 * inserting the font-switched form yields. Units fall into three classes: Tibetan lookup units,
 * units from U+2019 up, and the rest. FontSwitchedRtf and FontSwitchedRuns both change font at
 * each change of class: Himalaya at 24 points for Tibetan, 宋体 at 12 for the wide class, and Tahoma
 * at 12 for the rest.
 */
#include "RtfEscapes.h"

#include "Encodings.h"
#include "TibetanChars.h"

namespace varnel {
namespace {

const QString kFontSwitchHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Microsoft Himalaya;}{\\f1\\fmodern\\fprq6\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fmodern\\fprq6\\fcharset0 "
    "Tahoma;}}");

// None is only the starting state, so the first character always writes a font switch.
enum class Class { None, Tibetan, Wide, Other };

Class ClassOf(char16_t c) {
    if (IsTibetanLookupUnit(c)) return Class::Tibetan;
    // The Tibetan test comes first, so any unit it accepts counts as Tibetan, whatever its value.
    return c >= 0x2019 ? Class::Wide : Class::Other;
}

void AppendEscapes(QString& out, const QString& text) {
    for (QChar c : text) AppendUnicodeEscape(out, c.unicode());
}

}  // namespace

void AppendUnicodeEscape(QString& out, char16_t unit) {
    // "\U", the unit as a signed 16-bit decimal, "?", written without temporaries.
    char16_t buf[10];
    int n = 0;
    // Units above 0x7FFF are written as negative numbers: U+F000 (61440) becomes -4096.
    int v = static_cast<int16_t>(unit);
    buf[n++] = u'\\';
    buf[n++] = u'U';
    if (v < 0) {
        buf[n++] = u'-';
        v = -v;
    }
    // At most five digits are needed, since the largest magnitude is 32768; the longest escape,
    // "\U-32768?", fills nine of buf's ten units.
    char16_t digits[6];
    int d = 0;
    // A do-while, so a zero unit still writes the digit "0".
    do {
        digits[d++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v);
    while (d) buf[n++] = digits[--d];
    buf[n++] = u'?';
    out.append(reinterpret_cast<const QChar*>(buf), n);
}

QString FontSwitchedRtf(const QString& text) {
    QString out;
    out.reserve(kFontSwitchHeader.size() + text.size() * 9 + 8);
    out += u'{';
    out += kFontSwitchHeader;
    Class current = Class::None;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const Class k = ClassOf(c);
        if (k == current) {
            AppendUnicodeEscape(out, c);
            continue;
        }
        current = k;
        // \fs counts half points, so \fs48 gives 24 points; \f0, \f1 and \f2 refer to the header's
        // font table.
        out += k == Class::Tibetan ? u"\\f0\\fs48" : k == Class::Wide ? u"\\f1\\fs24" : u"\\f2\\fs24";
        AppendUnicodeEscape(out, c);
    }
    out += QStringLiteral("}}");
    return out;
}

QString InsertEscapedRtfText(const QString& text) {
    QString out;
    out.reserve(text.size() * 9 + 24);
    out += QStringLiteral("{{\\rtf1\\fbidis\\ansi");
    AppendEscapes(out, text);
    out += QStringLiteral("}}");
    return out;
}

QString EscapeRunRtf(const QString& text) {
    QString out;
    out.reserve(text.size() * 9 + 16);
    out += kRtfEscapeMarker;
    out += QStringLiteral("{{\\rtf1}");
    AppendEscapes(out, text);
    out += QStringLiteral("}}");
    return out;
}

StyledText FontSwitchedRuns(const QString& text, const CharFormat& at) {
    // One pass straight into the result: a large document has a run every line or so.
    StyledText out;
    // Initial room for the text, a few added breaks, and about one run per 16 characters.
    StyledText::Writer w(out, text.size() + 16, text.size() / 16 + 16);
    // Each class's format is interned on its first character and its index reused after that; -1
    // marks a format not yet made.
    int formats[3] = {-1, -1, -1};
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        const Class k = ClassOf(c);
        int& f = formats[k == Class::Tibetan ? 0 : k == Class::Wide ? 1 : 2];
        if (f < 0) {
            CharFormat format = at;
            format.font = k == Class::Tibetan ? kHimalayaFont : k == Class::Wide ? kSongTi : kTahoma;
            format.size = k == Class::Tibetan ? 24 : 12;
            f = w.format(format);
        }
        if (c == u'\r' || c == u'\n') {
            // A lone CR or LF is a paragraph break, as a CR LF pair is.
            w.put(QChar(u'\r'), f);
            w.put(QChar(u'\n'), f);
            // A CR LF pair gives a single break: its LF is skipped here. A lone CR or LF gains its
            // missing half.
            if (c == u'\r' && i + 1 < n && p[i + 1] == u'\n') ++i;
        } else {
            w.put(QChar(c), f);
        }
    }
    // Closes the last run and trims the text to what was written.
    w.finish();
    return out;
}

}  // namespace varnel
