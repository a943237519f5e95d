#pragma once
// Writing a document in one of the output formats, through OutputFile: whole or not at
// all, a failed write leaves no partial file behind (an output that is a FIFO or a
// device keeps what it received).
#include <QString>

#include "documents/OutputFile.h"
#include "text/StyledText.h"

namespace varnel {
namespace rtf {
struct RtfLayout;
}

enum class OutputFormat { Rtf, Utf8, Utf16, Gbk, Doc, Docx, Odt };

// "rtf", "utf8", "utf16", "gbk", "doc", "docx", "odt" (case-insensitive).
bool ParseOutputFormat(const QString& name, OutputFormat* out);
// From the extension: .rtf, .doc, .docx, .odt; anything else UTF-8.
OutputFormat FormatFromPath(const QString& path);
QString FormatExtension(OutputFormat f);
bool IsTextFormat(OutputFormat f);    // UTF-8, UTF-16, code page 936
bool IsOfficeFormat(OutputFormat f);  // DOC, DOCX, ODT
// The LibreOffice filter of a Word or OpenDocument format ("doc:MS Word 97", ...).
QString OfficeFilter(OutputFormat f);

// Text encoded piece by piece in a text format: UTF-8 without mark, UTF-16
// little-endian with its mark (whatever the machine's byte order), or code page 936
// with "?" for what it cannot hold. A surrogate pair split between two pieces is
// encoded whole.
class TextEncoder {
public:
    TextEncoder(OutputFile& out, OutputFormat format);
    void add(QStringView piece);
    // Writes what is held back (a high surrogate at the very end).
    void finish();
    int lost() const { return lost_; }

private:
    void encode(QStringView text);
    OutputFile& out_;
    OutputFormat format_;
    QString carry_;
    QByteArray bytes_;
    int lost_ = 0;
};

struct WriteOutcome {
    bool ok = false;
    QString error;
    int lostCharacters = 0;  // characters code page 936 could not hold
    bool officeMissing = false;  // a Word or OpenDocument format without LibreOffice
    bool officeFailed = false;   // LibreOffice ran but did not convert
};

// Text formats end lines with CR LF and write the plain text; rich formats write runs,
// RTF as it is produced (DOC, DOCX and ODT through an RTF converted by LibreOffice).
// Writes into `out` (already open) and commits it; on failure cancels it.
// With `layout` (the RTF document the content was read from), RTF and the formats
// made through LibreOffice are written into that document's layout.
WriteOutcome WriteDocument(OutputFile& out, OutputFormat format, const StyledText& content,
                           const rtf::RtfLayout* layout = nullptr);
// The same into a file by name, with the default output rules.
WriteOutcome WriteDocumentFile(const QString& path, OutputFormat format, const StyledText& content,
                               const rtf::RtfLayout* layout = nullptr);

}  // namespace varnel
