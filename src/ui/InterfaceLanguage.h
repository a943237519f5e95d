#pragma once
// Qt's own texts (the buttons of message boxes, the file and font dialogs) follow the
// interface language: Qt's Chinese translations in the Chinese interface. Qt has no
// Tibetan translation; in the Tibetan interface the program's own texts are Tibetan
// and Qt's stay as Qt writes them.
#include "text/InterfaceTexts.h"

namespace varnel::ui {

// Chinese installs Qt's Chinese translations, Tibetan removes them. False when they
// were asked for but are not installed (package qt6-translations-l10n).
bool UseQtTranslations(Language language);
// Whether Qt's Chinese translations are in use.
bool QtTranslationsInUse();

}  // namespace varnel::ui
