#pragma once
// The three RTF texts the program builds for inserting text whose characters are
// written as \U escapes, and the direct StyledText each of them produces.
#include <QString>

#include "StyledText.h"

namespace varnel {

inline const QString kRtfEscapeMarker = QStringLiteral("@#$");

// \U, the code unit as a signed 16-bit decimal, "?".
void AppendUnicodeEscape(QString& out, char16_t unit);

// "{" + header with three fonts + body with a font switch at each class change + "}}".
QString FontSwitchedRtf(const QString& text);
// "{{\rtf1\fbidis\ansi" + escapes + "}}".
QString InsertEscapedRtfText(const QString& text);
// "@#${{\rtf1}" + escapes + "}}".
QString EscapeRunRtf(const QString& text);

// What inserting FontSwitchedRtf(text) at a selection with format `at` gives: Tibetan
// in "Microsoft Himalaya" 24, U+2019 and above in 宋体 12, the rest in Tahoma 12, the
// colour and styles of `at`.
StyledText FontSwitchedRuns(const QString& text, const CharFormat& at);

}  // namespace varnel
