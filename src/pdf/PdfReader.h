#pragma once
// Reading the text layer of a PDF into a rich text: each piece of text keeps the font
// it is set in, so text in the 8-bit legacy font families converts through the same
// tables as a word-processor document.
//
// - Simple (8-bit) fonts of a legacy family give the byte code the page draws (as the
//   character code page 1252 gives for it, as the family tables key on); the fonts'
//   own Unicode mapping is used only where it gives such a byte, since a subset
//   writer may number the glyphs anew and map them back.
// - Composite fonts, and every other font, give the text the PDF's Unicode mapping
//   gives (a printer driver maps legacy glyphs back to their byte codes; a Unicode
//   Tibetan text layer stays Unicode).
// - Font names lose their subset prefix ("ABCDEF+Dedris-a" -> "Dedris-a").
// - Lines come in reading order, each ending in a paragraph break; a page ends with an
//   empty paragraph. Text drawn invisibly (render modes 3 and 7) and text outside the
//   crop box are left out.
// - A font whose name was replaced by a made-up one ("CIDFont+F4") is named after the
//   known font its embedded glyph outlines match (GlyphPrints.h).
// - What cannot be read is listed by page: fonts with made-up names that match no known
//   font (the encoding cannot be told), and glyphs that have no character (Type 3
//   fonts without glyph names, fonts without a Unicode mapping).
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "text/StyledText.h"

namespace varnel {

// A PDF starts with "%PDF-" (readers also accept a little junk before it).
bool LooksLikePdf(const QByteArray& bytes);

struct PdfProblem {
    int page = 0;   // 1-based
    QString font;   // as the PDF names it, prefix dropped
    QString what;   // why its text could not be read
    int glyphs = 0;  // how many glyphs of the font on that page are affected
    bool operator==(const PdfProblem&) const = default;
};

struct PdfReadResult {
    bool ok = false;
    QString error;       // why the file could not be read
    StyledText text;
    int pages = 0;
    int invisibleGlyphs = 0;  // glyphs left out because they are drawn invisibly
    QList<PdfProblem> problems;
};

// The font name without a subset prefix of six capitals and "+".
QString DropSubsetPrefix(const QString& fontName);

// One line per problem: "page 3: font F1: ...".
QString DescribeProblems(const QList<PdfProblem>& problems);

// The glyph prints of the embedded TrueType fonts of a PDF that keep their names
// (prefix dropped), each (print, font) pair once: how the table of known prints is made.
QList<QPair<quint64, QString>> ReferenceGlyphPrints(const QByteArray& bytes);

// Reads the text layer. `cancelled`, when given, is asked between pages and while a page
// is read; a cancelled read fails.
PdfReadResult ReadPdf(const QByteArray& bytes, const std::function<bool()>& cancelled = {});

}  // namespace varnel
