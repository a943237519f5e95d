#pragma once
// Qt's own texts (the buttons of message boxes, the file and font dialogs, the edit
// menu of text fields) follow the interface language: Qt's Chinese translations in the
// Chinese interface; in the Tibetan interface the program's own Tibetan translation of
// the texts a user meets there (Qt has none).
#include "text/InterfaceTexts.h"

namespace varnel::ui {

// Chinese installs Qt's Chinese translations, Tibetan the program's Tibetan one. False
// when the Chinese ones were asked for but are not installed (package
// qt6-translations-l10n).
bool UseQtTranslations(Language language);
// Whether Qt's Chinese translations are in use.
bool QtTranslationsInUse();
// Whether the Tibetan translation of Qt's texts is in use.
bool TibetanQtTextsInUse();

}  // namespace varnel::ui
