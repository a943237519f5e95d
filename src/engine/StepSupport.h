#pragma once
// What every conversion step shares: where its source formats come from, where its
// result goes, and the hand-over between the two steps of a route.
#include <QString>

#include "engine/Route.h"

namespace varnel {

// The rich text the step reads formats from: the hand-over of the previous step when
// there is one, else the editor's selection (SelectionOnly) or whole content.
StyledText StepSourceRich(Session& s, const HandOver* from);
// Puts the final result into the editor: in place of the selection when SelectionOnly
// is set, else as the whole content. The caret ends after the inserted text.
// The conversions drop trailing CR LF from their text; in place of a selection, the
// breaks that ended it and that `result` no longer ends with are added back (in the
// format of its end), so that its last line does not join the text after it.
void PlaceResult(Session& s, StyledText result);
// Hands a first step's Unicode result on: into `next` and, as plain text, into WorkText.
void HandOn(Session& s, HandOver* next, const StyledText& result);
// Adds `units` to a walk's count since it last yielded, and yields to `s` once the count
// reaches 1024. A walk without a session (null) never yields.
void YieldEvery1024(Session* s, int& sinceYield, int units);
// Converted text is navy, in the given font and size.
CharFormat NavyFormat(const QString& font, double size);

}  // namespace varnel
