#pragma once
// The window's commands over the headless engine: each reads the document and the
// choices from the Session, runs the same engine function that the command line and
// the library call, and then does what the window does with the result: places it in
// the editor (in place of the selection when SelectionOnly is set), sets the font box,
// the size box and the source choice, and moves the progress strip.
#include "engine/Convert.h"
#include "engine/Extension.h"
#include "session/Session.h"

namespace varnel {

// The options that the session's choices stand for.
ConvertOptions SessionConvertOptions(const Session& s, Encoding source, Encoding target);

// Converts the editor's selection (SelectionOnly) or whole content from source to
// target. Returns false, changing nothing, when the pair has no route. The report of
// what did not convert is kept in the session.
bool RunRoute(Session& s, Encoding source, Encoding target);

// Selects the next place after the selection's start where an item of the last
// conversion's report of what did not convert stands in the editor, going round to
// the document's start; the longest item wins where several start at one place.
// False, changing nothing, when no such place is left.
bool SelectNextUnconverted(Session& s);

// Sorts the lines captured in WorkText into Tibetan dictionary order, leaves the
// sorted text in WorkText and shows it: with SelectionOnly set it replaces only the
// editor's selection, otherwise the whole content. The progress marker sweeps once over
// the lines read and once over the sorted entries. An empty WorkText changes nothing.
void px(Session& s);

// The extension panel: the editor's selection (or, without one, its whole text; with
// an empty editor, the text last placed in WorkText) converted and put in its place
// with the fonts of the font-switched form. SelectionOnly is set from the editor.
void ExtensionToBasic(Session& s);
void BasicToExtension(Session& s);
// Swaps the whole document (the selection plays no part) and sets it, unformatted, in
// "JBHGZWBZ" or "A-Tibetan" at 24 points, caret at the start.
void SwapHgVariant(Session& s, HgVariant direction);

}  // namespace varnel
