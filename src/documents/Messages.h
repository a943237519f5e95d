#pragma once
// The words that the command line and the window share for what happened to a file,
// so that both say the same thing.
#include <QByteArray>
#include <QString>

namespace varnel {

// A system error number in words: "no space left on device", "permission denied", ...
QString ErrorText(int errnum);
// A file name as the system holds it (bytes), for a message: valid UTF-8 as it is;
// other bytes, and control characters, as \xNN so that the name stays recognisable
// and cannot disturb a terminal.
QString DisplayName(const QByteArray& nativePath);
QString DisplayName(const QString& path);

// "N characters cannot be held by code page 936 and were written as "?""
QString LostCharactersText(int count);
// A document that stopped before its end (an RTF whose groups never close).
QString EndedEarlyText();
// A document that holds no text at all.
QString NoTextText();

}  // namespace varnel
