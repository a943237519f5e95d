/*
 * Maps format names and file extensions to an OutputFormat and writes a StyledText in that format
 * into an OutputFile. Text formats pass the plain text through a TextEncoder in slices. RTF
 * streams straight into the output. DOC, DOCX and ODT first write RTF into a LibreOffice round
 * trip and then copy back the converted bytes. Every path ends with exactly one commit, or one
 * cancel when the conversion fails.
 */
#include "WriteFile.h"

#include <QFileInfo>
#include <QtEndian>

#include "documents/LibreOffice.h"
#include "text/CodePage936.h"
#include "text/rtf/Rtf.h"

namespace varnel {

// On an unknown name this returns false and leaves *out unchanged.
bool ParseOutputFormat(const QString& name, OutputFormat* out) {
    const QString n = name.toLower();
    if (n == u"rtf") *out = OutputFormat::Rtf;
    else if (n == u"utf8") *out = OutputFormat::Utf8;
    else if (n == u"utf16") *out = OutputFormat::Utf16;
    else if (n == u"gbk") *out = OutputFormat::Gbk;
    else if (n == u"doc") *out = OutputFormat::Doc;
    else if (n == u"docx") *out = OutputFormat::Docx;
    else if (n == u"odt") *out = OutputFormat::Odt;
    else return false;
    return true;
}

// UTF-16 and code page 936 have no extension of their own, so "notes.TXT" or a name without a
// suffix gives Utf8.
OutputFormat FormatFromPath(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"rtf") return OutputFormat::Rtf;
    if (ext == u"doc") return OutputFormat::Doc;
    if (ext == u"docx") return OutputFormat::Docx;
    if (ext == u"odt") return OutputFormat::Odt;
    return OutputFormat::Utf8;
}

QString FormatExtension(OutputFormat f) {
    switch (f) {
    case OutputFormat::Rtf: return QStringLiteral("rtf");
    case OutputFormat::Doc: return QStringLiteral("doc");
    case OutputFormat::Docx: return QStringLiteral("docx");
    case OutputFormat::Odt: return QStringLiteral("odt");
    case OutputFormat::Utf8:
    case OutputFormat::Utf16:
    case OutputFormat::Gbk: return QStringLiteral("txt");
    }
    return QStringLiteral("txt");
}

bool IsTextFormat(OutputFormat f) {
    return f == OutputFormat::Utf8 || f == OutputFormat::Utf16 || f == OutputFormat::Gbk;
}

bool IsOfficeFormat(OutputFormat f) {
    return f == OutputFormat::Doc || f == OutputFormat::Docx || f == OutputFormat::Odt;
}

// Formats that are not office formats give an empty filter.
QString OfficeFilter(OutputFormat f) {
    switch (f) {
    case OutputFormat::Doc: return QStringLiteral("doc:MS Word 97");
    case OutputFormat::Docx: return QStringLiteral("docx:MS Word 2007 XML");
    case OutputFormat::Odt: return QStringLiteral("odt");
    default: return {};
    }
}

// The mark is written only here, so each UTF-16 output needs exactly one encoder, created before
// any add.
TextEncoder::TextEncoder(OutputFile& out, OutputFormat format) : out_(out), format_(format) {
    if (format_ == OutputFormat::Utf16) out_.write("\xFF\xFE", 2);
}

void TextEncoder::add(QStringView piece) {
    if (piece.isEmpty()) return;
    if (format_ == OutputFormat::Utf16) {
        // Each UTF-16 unit becomes two bytes, and the reused buffer is resized per piece. A split
        // surrogate pair needs no carry, because units are written as they come.
        bytes_.resize(piece.size() * 2);
        qToLittleEndian<char16_t>(piece.utf16(), piece.size(), bytes_.data());
        out_.write(bytes_);
        return;
    }
    // A high surrogate at the end waits for its partner.
    QStringView s = piece;
    QString joined;
    if (!carry_.isEmpty()) {
        joined = carry_ + piece.toString();
        s = joined;
    }
    // s is never empty here, because an empty piece returned early.
    const bool hold = s.back().isHighSurrogate();
    const QStringView now = hold ? s.chopped(1) : s;
    encode(now);
    // For example, a piece ending in U+D83D keeps that unit back; the next piece starting with
    // U+DE00 then joins it, and the pair is encoded together as one four-byte UTF-8 character.
    carry_ = hold ? QString(s.back()) : QString();
}

void TextEncoder::encode(QStringView text) {
    if (text.isEmpty()) return;
    if (format_ == OutputFormat::Gbk) {
        int lost = 0;
        out_.write(EncodeGbk(text.toString(), &lost));
        lost_ += lost;
    } else {
        out_.write(text.toUtf8());
    }
}

// A high surrogate still held at the end has no partner and is encoded alone.
void TextEncoder::finish() {
    encode(carry_);
    carry_.clear();
}

namespace {

void WriteRtfInto(OutputFile& out, const StyledText& content, const rtf::RtfLayout* layout) {
    const rtf::RtfSink sink = [&](const char* data, qsizetype size) { out.write(data, size); };
    if (layout) rtf::WriteRtf(content, *layout, sink);
    else rtf::WriteRtf(content, sink);
}

}  // namespace

WriteOutcome WriteDocument(OutputFile& out, OutputFormat format, const StyledText& content,
                           const rtf::RtfLayout* layout) {
    WriteOutcome r;
    if (IsTextFormat(format)) {
        // Breaks are normalised once over the whole text. The 65536-unit slices below can cut a
        // surrogate pair, which add rejoins.
        const QString text = StyledText::NormaliseBreaks(content.plainText());
        TextEncoder encoder(out, format);
        constexpr qsizetype kPiece = 1 << 16;
        // A failed write (a closed pipe, a full disk) ends the writing at once.
        for (qsizetype i = 0; i < text.size() && !out.failed(); i += kPiece) encoder.add(QStringView(text).mid(i, kPiece));
        encoder.finish();
        r.lostCharacters = encoder.lost();
    } else if (format == OutputFormat::Rtf) {
        WriteRtfInto(out, content, layout);
    } else {
        const OfficeRoundTrip office = RoundTripThroughOffice(
            QStringLiteral("rtf"), [&](OutputFile& f) { WriteRtfInto(f, content, layout); }, OfficeFilter(format));
        // A missing LibreOffice and a failed conversion are reported apart, and the output is
        // cancelled rather than committed.
        if (!office.ok) {
            r.error = office.error;
            r.officeMissing = office.missing;
            r.officeFailed = !office.missing;
            out.cancel();
            return r;
        }
        out.write(office.bytes);
    }
    // ok is true only if the commit succeeds; commit reports its own error.
    r.ok = out.commit(&r.error);
    return r;
}

WriteOutcome WriteDocumentFile(const QString& path, OutputFormat format, const StyledText& content,
                               const rtf::RtfLayout* layout) {
    OutputFile out;
    WriteOutcome r;
    // When open fails, ok stays false and r.error holds the reason.
    if (!out.open(path, &r.error)) return r;
    return WriteDocument(out, format, content, layout);
}

}  // namespace varnel
