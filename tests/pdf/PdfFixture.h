#pragma once
// Small PDFs written byte by byte for the reader's tests: one or more pages of text
// whose fonts are named but not embedded (the text layer is all a reader sees).
#include <QByteArray>
#include <QList>
#include <QString>

namespace pdftest {

struct Font {
    Font(QByteArray n, QByteArray e = "/WinAnsiEncoding", QList<QPair<int, char16_t>> map = {})
        : name(std::move(n)), encoding(std::move(e)), toUnicode(std::move(map)) {}
    // A Type 3 font named by its /Encoding's Differences, e.g. "[33 /g1 /g2]".
    static Font Type3(QByteArray differences) {
        Font f("", "<< /Differences " + differences + " >>");
        f.type3 = true;
        return f;
    }
    QByteArray name;      // BaseFont, e.g. "ABCDEF+Dedris-a"
    QByteArray encoding;  // empty: none (the font's own)
    // A ToUnicode map of single codes: pairs (code, UTF-16 unit); empty: none.
    QList<QPair<int, char16_t>> toUnicode;
    bool type3 = false;   // a Type 3 font whose glyphs have no names
    bool cid = false;     // a composite font: two-byte codes (Identity-H), glyph ids
    static Font Composite(QByteArray n, QList<QPair<int, char16_t>> map) {
        Font f(std::move(n), "/Identity-H", std::move(map));
        f.cid = true;
        return f;
    }
};

struct Page {
    Page(QByteArray c, QByteArray crop = {}, QByteArray media = "0 0 400 300")
        : content(std::move(c)), cropBox(std::move(crop)), mediaBox(std::move(media)) {}
    QByteArray content;   // the page's content stream; fonts are /F0, /F1, ...
    QByteArray cropBox;   // e.g. "0 0 400 200"; empty: the media box
    QByteArray mediaBox;
};

inline QByteArray ToUnicodeCMap(const QList<QPair<int, char16_t>>& map, int codeBytes = 1) {
    const QByteArray low(codeBytes * 2, '0'), high(codeBytes * 2, 'F');
    QByteArray s = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                   "/CMapName /Test def /CMapType 2 def\n"
                   "1 begincodespacerange <" + low + "> <" + high + "> endcodespacerange\n";
    s += QByteArray::number(map.size()) + " beginbfchar\n";
    for (const auto& [code, unit] : map)
        s += "<" + QByteArray::number(code, 16).rightJustified(codeBytes * 2, '0') + "> <" +
             QByteArray::number(unit, 16).rightJustified(4, '0') + ">\n";
    s += "endbfchar endcmap CMapName currentdict /CMap defineresource pop end end\n";
    return s;
}

// A whole PDF: catalog, pages, one content stream per page, the fonts (shared by all
// pages), a cross-reference table.
inline QByteArray MakePdf(const QList<Page>& pages, const QList<Font>& fonts) {
    QList<QByteArray> objects;  // object n is objects[n - 1]
    auto add = [&](const QByteArray& body) {
        objects.append(body);
        return int(objects.size());
    };
    add("<< /Type /Catalog /Pages 2 0 R >>");
    add("");  // the page tree, written once the pages have numbers
    QByteArray fontDict = "<<";
    QByteArray widths = "[";
    for (int c = 0; c < 256; ++c) widths += "500 ";
    widths += "]";
    for (int i = 0; i < fonts.size(); ++i) {
        const Font& f = fonts[i];
        QByteArray extra;
        if (!f.toUnicode.isEmpty()) {
            const QByteArray cmap = ToUnicodeCMap(f.toUnicode, f.cid ? 2 : 1);
            const int n = add("<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream");
            extra += " /ToUnicode " + QByteArray::number(n) + " 0 R";
        }
        int n;
        if (f.type3) {
            // Every code 32..126 draws a small square.
            const QByteArray proc = "500 0 0 0 500 500 d1 0 0 500 500 re f";
            const int glyph = add("<< /Length " + QByteArray::number(proc.size()) + " >>\nstream\n" + proc + "\nendstream");
            QByteArray widths;
            for (int c = 32; c <= 126; ++c) widths += "500 ";
            n = add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 500] /FontMatrix [0.001 0 0 0.001 0 0]"
                    " /CharProcs << /g " + QByteArray::number(glyph) + " 0 R >> /FirstChar 32 /LastChar 126 /Widths [" +
                    widths + "] /Encoding " + f.encoding + extra + " >>");
        } else if (f.cid) {
            const int descendant = add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + f.name +
                                       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                       " /DW 500 /CIDToGIDMap /Identity >>");
            n = add("<< /Type /Font /Subtype /Type0 /BaseFont /" + f.name + " /Encoding " + f.encoding +
                    " /DescendantFonts [" + QByteArray::number(descendant) + " 0 R]" + extra + " >>");
        } else {
            // Every glyph half an em wide, the space too, as in a real font.
            n = add("<< /Type /Font /Subtype /TrueType /BaseFont /" + f.name + " /FirstChar 0 /LastChar 255 /Widths " +
                    widths + (f.encoding.isEmpty() ? QByteArray() : " /Encoding " + f.encoding) + extra + " >>");
        }
        fontDict += " /F" + QByteArray::number(i) + " " + QByteArray::number(n) + " 0 R";
    }
    fontDict += " >>";
    QByteArray kids;
    for (const Page& p : pages) {
        const int content = add("<< /Length " + QByteArray::number(p.content.size()) + " >>\nstream\n" + p.content +
                                "\nendstream");
        const QByteArray crop = p.cropBox.isEmpty() ? QByteArray() : " /CropBox [" + p.cropBox + "]";
        const int page = add("<< /Type /Page /Parent 2 0 R /MediaBox [" + p.mediaBox + "]" + crop + " /Resources << /Font " +
                             fontDict + " >> /Contents " + QByteArray::number(content) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";

    QByteArray out = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets) out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A line of text at (x, y) in font /Fn at `size` points; `text` is a PDF string body.
inline QByteArray Line(int font, int size, int x, int y, const QByteArray& text, int render = 0) {
    return "BT " + QByteArray::number(render) + " Tr /F" + QByteArray::number(font) + " " + QByteArray::number(size) +
           " Tf " + QByteArray::number(x) + " " + QByteArray::number(y) + " Td (" + text + ") Tj ET\n";
}

}  // namespace pdftest
