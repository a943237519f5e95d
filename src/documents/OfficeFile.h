#pragma once
// Word (DOCX) and OpenDocument (ODT) files read and converted natively: the bridge
// between the package reader and writer (office/, no Qt) and the program's run model
// and engine.
//
// A conversion keeps the document: only the text of its segments (body, tables,
// headers, footers, notes, comments, text boxes) and the fonts of the runs holding it
// change; every other byte of the package stays as it was.
#include <QByteArray>
#include <QString>

#include "documents/WriteFile.h"
#include "engine/Convert.h"
#include "text/StyledText.h"

namespace varnel {

// Whether the bytes are a zip package of a Word document or an OpenDocument text.
bool LooksLikeOfficePackage(const QByteArray& bytes);

struct OfficeText {
    bool ok = false;
    QString error;  // names the part at fault
    StyledText text;  // the main text's paragraphs, breaks as CR LF
};
// The main text of a DOCX or ODT, as the window shows it.
OfficeText ReadOfficeText(const QByteArray& bytes);

struct OfficeConversion {
    bool ok = false;
    bool cancelled = false;
    bool noRoute = false;
    QString error;  // names the part at fault
    QByteArray bytes;  // the converted package
    ConversionReport report;
    int segments = 0;  // stretches of text converted
};
// Converts every text part of a DOCX or ODT, giving a package of the same kind.
OfficeConversion ConvertOfficeDocument(const QByteArray& bytes, const ConvertOptions& options,
                                       ProgressSink* progress = nullptr);

// Whether a file converted into `format` keeps its structure through the package
// route: a DOCX, ODT or Word 97 document (judged by its bytes) saved as DOCX, ODT or DOC.
bool KeepsStructureInto(const QByteArray& bytes, OutputFormat format);

// The whole conversion of such a file: bytes in, bytes in `format` out. The document is
// converted as a package of its own kind; LibreOffice makes a Word 97 document a DOCX
// first, and makes the converted package the format asked for when that is another
// (`timeoutMs` bounds each of its runs).
OfficeConversion ConvertOfficeFile(const QByteArray& bytes, OutputFormat format, const ConvertOptions& options,
                                   ProgressSink* progress = nullptr, int timeoutMs = 120000);

}  // namespace varnel
