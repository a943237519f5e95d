#pragma once
// Telling a font by its glyph outlines. A printer driver may replace every font name
// by a made-up one ("CIDFont+F4"), but it embeds the glyphs as they are: the same glyph
// of the same font has the same outline whatever the font is called. A print is a hash
// of one TrueType glyph's outline (contour ends, flags and coordinates; the hinting
// instructions, which subsetting tools may rewrite, are left out).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace varnel {

// The prints of every simple glyph of a TrueType font file (empty glyphs and glyphs
// made of other glyphs have none); an unreadable file gives none.
std::vector<quint64> TrueTypeGlyphPrints(const unsigned char* data, size_t size);

struct KnownPrint {
    quint64 print;
    const char* font;  // the font it was seen in
};
// The prints of the legacy fonts Varnel knows, collected from PDFs that name them
// (ReferenceGlyphPrints).
const std::vector<KnownPrint>& KnownGlyphPrints();

// The font whose glyphs these are: the known font that most of the prints belong to,
// when at least two prints point to it and no other font has as many; empty otherwise.
QString FontOfPrints(const std::vector<quint64>& prints);

}  // namespace varnel
