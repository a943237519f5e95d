#pragma once
// The font bar: the font-name box, the size box and the grow and shrink buttons.
#include <QStringList>

#include "EditorHost.h"

namespace varnel {
class DocumentBox;
}

namespace varnel::ui {

// A size typed or picked in the size box, when it is a usable number of points
// (above 0, at most 1638); `out` is left alone otherwise.
bool ParseFontSize(const QString& text, double* out);

// The twenty sizes of the size box, in points.
QStringList SizeList();
// Installed font families without the vertical-writing "@" variants, each once (a
// family from several foundries is listed by its name alone), sorted.
QStringList FontFamilies();
// The family name of an entry of the system's list: "Nimbus Sans [urw]" -> "Nimbus Sans".
QString FamilyName(const QString& listed);

// Fills both lists, sets HgFontName when "JBHGZWBZ" is installed, and sets the boxes
// to "Microsoft Himalaya" and "24".
void FillFontLists(EditorHost& host);
// A pick from the font list: the selection takes the font box's font; its sizes stay.
void ApplyFontPick(EditorHost& host);
// A pick from the size list: the selection takes that size.
void ApplySizePick(EditorHost& host);

// A font size in half-points scaled by 1 + d: the whole part of n * (1 + d) for one
// to three digits; other values come back unchanged.
int ScaledHalfPoints(int halfPoints, double d);
// Grow (+0.2) or shrink (-0.2) every font size of the document; the text and every
// other format stay as they are. A size that would reach 0 stays at its value.
void ScaleDocumentSizes(DocumentBox& box, double d);
void ScaleDocumentSizes(EditorHost& host, double d);

}  // namespace varnel::ui
