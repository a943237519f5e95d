#pragma once
// Writing a document in one of the output formats. Files are written whole or not at
// all: a failed write leaves no partial file behind.
#include <QString>

#include "text/StyledText.h"

namespace varnel {

enum class OutputFormat { Rtf, Utf8, Utf16, Gbk, Doc, Docx, Odt };

// "rtf", "utf8", "utf16", "gbk", "doc", "docx", "odt" (case-insensitive).
bool ParseOutputFormat(const QString& name, OutputFormat* out);
// From the extension: .rtf, .doc, .docx, .odt; anything else UTF-8.
OutputFormat FormatFromPath(const QString& path);
QString FormatExtension(OutputFormat f);

struct WriteOutcome {
    bool ok = false;
    QString error;
    int lostCharacters = 0;  // characters code page 936 could not hold
    bool officeMissing = false;  // a Word or OpenDocument format without LibreOffice
    bool officeFailed = false;   // LibreOffice ran but did not convert
};

// Text formats end lines with CR LF and write the plain text; rich formats write runs
// (DOC, DOCX and ODT through an RTF converted by LibreOffice).
WriteOutcome WriteDocumentFile(const QString& path, OutputFormat format, const StyledText& content);
// The LibreOffice filter of a Word or OpenDocument format ("doc:MS Word 97", ...).
QString OfficeFilter(OutputFormat f);
// Converts RTF bytes to DOC, DOCX or ODT bytes through LibreOffice, in a private
// temporary folder; nothing is written elsewhere.
bool ConvertRtfThroughOffice(const QByteArray& rtfBytes, OutputFormat format, QByteArray* out,
                             QString* error, bool* officeMissing = nullptr);
// Writes bytes to `path` through a temporary file renamed into place.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace varnel
