#pragma once
// A book-sized PDF made from Unicode Tibetan: the text converted to Sambhota, each run
// drawn in its Dedris font, as a word processor would print it.
#include <QHash>

#include "PdfFixture.h"
#include "engine/Convert.h"

namespace pdftest {

// The Sambhota text holds its bytes as code page 1252 characters.
inline int ByteOf(char16_t u) {
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    for (int i = 0; i < 32; ++i)
        if (high[i] == u) return 0x80 + i;
    return u < 0x100 ? int(u) : '?';
}

inline QByteArray PdfString(QStringView text) {
    QByteArray s;
    for (QChar c : text) {
        const int b = ByteOf(c.unicode());
        if (b == '(' || b == ')' || b == '\\') s += '\\';
        if (b < 0x20 || b >= 0x7F) s += '\\' + QByteArray::number(b, 8).rightJustified(3, '0');
        else s += char(b);
    }
    return s;
}

// Unicode Tibetan written in Sambhota (the Dedris fonts, subset-prefixed) as a PDF of at
// most `pages` pages of 40 lines of at most 70 characters; a text line longer than
// that goes on over several lines. `glyphs` counts the characters drawn.
inline QByteArray SambhotaBookPdf(const QString& corpus, int pages, int* glyphs) {
    const varnel::StyledText sambhota =
        varnel::ConvertUnicodeToSambhota(varnel::StyledText(corpus, varnel::CharFormat{varnel::kHimalayaFont, 24}), varnel::ConversionMode::Plain,
                                 varnel::DedrisVariant::Dedris, varnel::CharFormat{varnel::kHimalayaFont, 24}, nullptr, nullptr);
    QList<Font> fonts;
    QHash<QString, int> fontNumber;
    QList<Page> out;
    QByteArray content;
    int line = 0, width = 0;
    *glyphs = 0;
    auto endLine = [&] {
        content += " ET\n";
        width = 0;
        if (++line == 40) {
            out.append(Page(content, {}, "0 0 600 800"));
            content.clear();
            line = 0;
        }
    };
    for (const varnel::RunView run : sambhota.runs()) {
        const QString font = run.format.font;
        if (!fontNumber.contains(font)) {
            fontNumber.insert(font, int(fonts.size()));
            fonts.append(Font(("ABCDEF+" + font).toLatin1()));
        }
        qsizetype i = 0;
        while (i < run.text.size() && out.size() < pages) {
            if (width == 0) content += "BT 20 " + QByteArray::number(780 - line * 19) + " Td";
            qsizetype n = 0;
            while (i + n < run.text.size() && run.text[i + n] != u'\r' && width + n < 70) ++n;
            if (n > 0) {
                content += " /F" + QByteArray::number(fontNumber[font]) + " 16 Tf (" + PdfString(run.text.mid(i, n)) + ") Tj";
                *glyphs += int(n);
                width += int(n);
                i += n;
            }
            if (i < run.text.size() && run.text[i] == u'\r') {
                i += 2;
                endLine();
            } else if (width >= 70) {
                endLine();
            }
        }
        if (out.size() >= pages) break;
    }
    if (width > 0) content += " ET\n";
    if (!content.isEmpty() && out.size() < pages) out.append(Page(content, {}, "0 0 600 800"));
    return MakePdf(out, fonts);
}

}  // namespace pdftest
