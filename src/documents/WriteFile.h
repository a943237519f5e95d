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
};

// Text formats end lines with CR LF and write the plain text; rich formats write runs.
WriteOutcome WriteDocumentFile(const QString& path, OutputFormat format, const StyledText& content);
// Writes bytes to `path` through a temporary file renamed into place.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace varnel
