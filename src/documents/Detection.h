#pragma once
// Telling which encoding a text's Tibetan uses, from a few marker characters, from
// the presence of Unicode Tibetan and from the editor's current font. The result is
// preselected as the source encoding in the Session, and the font and size boxes are
// set to the encoding's font.
//
// Four operations share the same tests in different orders and scopes:
//   DetectLoadedDocument  WorkText, a plain copy of a document already in the editor
//                         (RTF, Word documents, UTF-8 text);
//   LoadDecodedText       WorkText decoded from a file (UTF-16, proof files); it also
//                         puts the text into the editor in the encoding's font;
//   Change                the plain text of a paste (the paste command calls it);
//   CheckEditorFont       the editor's current font only; the window calls it on every
//                         change of the editor's text, and it acts only while
//                         DocumentState::fontCheckPending is set.
// The first three start with the clearing step: the source and target choice of the
// Session are cleared. Where their marker rules find nothing, or find Unicode Tibetan
// that is less than half of the text, the text's own evidence decides when it can: the
// legacy table that explains most of it, or for a loaded document the fonts that carry
// most of it (DetectionEvidence.h); else the rules' answer stands.
#include <QString>

#include "session/Session.h"

namespace varnel {

enum class Detected {
    Empty,     // nothing examined (empty text)
    None,      // no encoding recognised
    BZD, TY, FZ, HG, Himalaya, Sambhota,
    Chinese,   // LoadDecodedText: Chinese punctuation came before any BZD marker
    TMW, TM, Sambhota1, LTibetan, TCRC,  // the font families used outside China, by font
    EWTS,      // ASCII text that reads as Extended Wylie, where nothing else was found
    ACIP,      // ASCII text that reads as ACIP transliteration, where nothing else was found
};

// "BZD", "TY", "FZ", "HG", "Himalaya", "Sambhota", "Chinese", the code of a font family
// ("TMW" ...), "EWTS", "ACIP", or "none" for Empty and None.
QString DetectedName(Detected d);

// The character classes of the tests.
bool IsTibetanUnit(char16_t c);          // U+0F00..U+0FCE
bool IsTyMarker(char16_t c);             // double-byte in code page 936, second byte < 0xA0
bool IsBzdMarker(char16_t c);            // U+FE3D or U+FE40
bool IsChinesePunctuation(char16_t c);   // U+3002, U+FF0C, U+FF1B
inline constexpr int kExaminedPrefix = 500;

// Clears the source and target choice.
void ClearingStep(Session& s);

Detected DetectLoadedDocument(Session& s);
Detected LoadDecodedText(Session& s);
Detected Change(Session& s, const QString& pasteText);
// Returns the encoding the font names, or None (the earlier source choice then stays).
Detected CheckEditorFont(Session& s);

// Plain text decoded from code page 936: LoadDecodedText's marker tests decide first;
// where none decides, the editor's font does, as CheckEditorFont would (a font of the
// Unicode Tibetan family counts for nothing here, since code page 936 cannot hold
// Unicode Tibetan).
Detected LoadPlainText(Session& s);

}  // namespace varnel
