#pragma once
// Reading a document file into the session's editor: the one function the window's
// Open and the command-line converter share, so both see the same text and fonts.
#include <QString>

#include "session/Session.h"

namespace varnel {

struct OpenOutcome {
    bool ok = false;
    QString error;       // why it failed, for a message
    int statusLine = 0;  // interface line naming the kind of file (0 when none)
    bool rich = false;   // the document carries fonts (RTF, Word documents)
};

// Decodes the file first and replaces the editor and WorkText only on success.
OpenOutcome OpenDocumentFile(Session& s, const QString& path);

}  // namespace varnel
