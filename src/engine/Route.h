#pragma once
// The route runner and the conversion steps it calls. Every step works on the Session:
// it reads WorkText (the plain text captured from the editor) and the editor's rich
// content for fonts, and either replaces the editor's selection (SelectionOnly) or
// whole content with its result, or, when another step follows, hands its Unicode
// result on without touching the editor.
#include <QString>

#include "session/Session.h"
#include "text/Encodings.h"
#include "text/StyledText.h"

namespace varnel {

// What a first step hands to the final step: the Unicode result with its formats. Its
// plain text is also left in WorkText.
struct HandOver {
    StyledText rich;
    bool filled = false;
};

// Runs the steps of the pair (source != target); sets FinalStep as the route says.
// Returns false when the pair has no route.
bool RunRoute(Session& s, Encoding source, Encoding target);

// Legacy -> Unicode. `next` null: this is the final step and the editor receives the
// result; otherwise the result goes to `next` and WorkText.
void ConvertLegacyToUnicode(Session& s, Encoding source, const QString& markerFont, HandOver* next);
// Unicode -> legacy from WorkText. Only the text is read: the output fonts follow the
// script of each character, so `from` is not used.
void ConvertUnicodeToLegacy(Session& s, Encoding target, const QString& targetFont, const HandOver* from);

}  // namespace varnel
