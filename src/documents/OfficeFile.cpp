/*
 * Converts the text inside office documents while keeping their structure. Bytes are parsed into
 * an office::Document, whose segments each belong to a paragraph. ReadOfficeText joins them into
 * styled text. ConvertOfficeDocument sends them through the engine together and writes the results
 * back into the same document as pieces. Input that the parser cannot read as a package goes
 * through LibreOffice first. A result wanted in a format other than the package's own takes one
 * more LibreOffice run.
 */
#include "OfficeFile.h"

#include <string>
#include <vector>

#include "documents/LibreOffice.h"
#include "documents/OutputFile.h"
#include "office/OfficeDocument.h"

namespace varnel {
namespace {

// Both helpers reinterpret 16-bit code units in place, with no decoding between UTF-16 and QChar.
QString FromUtf16(const std::u16string& s) { return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size())); }
std::u16string ToUtf16(QStringView s) { return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())); }

CharFormat FormatOf(const office::RunFormat& f) {
    CharFormat c;
    c.font = QString::fromStdString(f.font);
    c.size = f.size;
    // A negative colour from the parser means automatic.
    c.color = f.color < 0 ? kAutoColor : f.color;
    c.bold = f.bold;
    c.italic = f.italic;
    c.underline = f.underline;
    c.strike = f.strike;
    return c;
}

bool Read(const QByteArray& bytes, office::Document* doc, QString* error) {
    std::string why;
    if (!office::ReadDocument(std::string(bytes.constData(), size_t(bytes.size())), doc, &why)) {
        *error = QString::fromStdString(why);
        return false;
    }
    return true;
}

}  // namespace

bool LooksLikeOfficePackage(const QByteArray& bytes) {
    return office::PackageKind(std::string_view(bytes.constData(), size_t(bytes.size()))).has_value();
}

OfficeText ReadOfficeText(const QByteArray& bytes) {
    OfficeText out;
    office::Document doc;
    if (!Read(bytes, &doc, &out.error)) return out;
    const auto& paragraphs = doc.paragraphs();
    // Segment indices are grouped by the paragraph they belong to, keeping document order within
    // each paragraph.
    std::vector<std::vector<int>> byParagraph(paragraphs.size());
    const auto& segments = doc.segments();
    for (size_t i = 0; i < segments.size(); ++i) byParagraph[size_t(segments[i].paragraph)].push_back(int(i));
    bool first = true;
    CharFormat last;
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        // Only body paragraphs are read. A "\r\n" goes between them and carries the format of the
        // last segment appended, so it takes the preceding text's format.
        if (!paragraphs[p].body) continue;
        if (!first) out.text.append(QStringLiteral("\r\n"), last);
        first = false;
        for (const int i : byParagraph[p]) {
            const office::Segment& s = segments[size_t(i)];
            last = FormatOf(s.format);
            out.text.append(FromUtf16(s.text), last);
        }
    }
    out.ok = true;
    return out;
}

OfficeConversion ConvertOfficeDocument(const QByteArray& bytes, const ConvertOptions& options, ProgressSink* progress) {
    OfficeConversion out;
    office::Document doc;
    if (!Read(bytes, &doc, &out.error)) return out;
    const auto& segments = doc.segments();
    // Every segment converts on its own, as a paragraph of one text: they go to the
    // engine together, each ended by a break, so a whole document costs one conversion.
    StyledText input;
    std::vector<int> included;
    const QString breakText = QStringLiteral("\r\n");
    for (size_t i = 0; i < segments.size(); ++i) {
        const office::Segment& s = segments[i];
        // Fixed and empty segments are skipped. So is any segment holding CR or LF of its own,
        // because the breaks added below mark segment boundaries and an inner break would split
        // one segment into two.
        if (s.fixed || s.text.empty()) continue;
        if (s.text.find_first_of(u"\r\n") != std::u16string::npos) continue;
        const CharFormat f = FormatOf(s.format);
        input.append(FromUtf16(s.text), f);
        input.append(breakText, f);
        included.push_back(int(i));
    }
    std::vector<std::vector<office::Piece>> pieces(segments.size());
    // Each segment starts as one piece with its own text and font, so skipped segments are written
    // back unchanged.
    for (size_t i = 0; i < segments.size(); ++i) pieces[i] = {office::Piece{segments[i].text, segments[i].format.font}};
    if (!included.empty()) {
        const ConversionResult r = Convert(input, options, progress);
        if (!r.ok) {
            out.noRoute = true;
            out.error = QStringLiteral("no route between these encodings");
            return out;
        }
        if (r.cancelled) {
            out.cancelled = true;
            out.error = QStringLiteral("cancelled");
            return out;
        }
        out.report = r.report;
        const StyledText& t = r.text;
        const QString plain = t.plainText();
        // Each segment's text ends at the next break.
        qsizetype at = 0;
        qsizetype run = 0;
        for (const int index : included) {
            const qsizetype end = plain.indexOf(breakText, at);
            // Fewer breaks in the converted text than segments sent means the segments can no
            // longer be matched to their results.
            if (end < 0) {
                out.error = QStringLiteral("the conversion did not keep the document's paragraphs");
                return out;
            }
            std::vector<office::Piece>& p = pieces[size_t(index)];
            p.clear();
            while (run < t.runCount() && t.runEnd(run) <= at) ++run;
            for (qsizetype k = run; k < t.runCount() && t.runStart(k) < end; ++k) {
                const qsizetype from = std::max<qsizetype>(t.runStart(k), at);
                const qsizetype to = std::min<qsizetype>(t.runEnd(k), end);
                if (to <= from) continue;
                // A run without a font keeps the segment's original font. Adjacent slices with the
                // same font are merged into one piece.
                const std::string font = t.runFormat(k).font.isEmpty() ? segments[size_t(index)].format.font
                                                                        : t.runFormat(k).font.toStdString();
                const std::u16string text = ToUtf16(QStringView(plain).sliced(from, to - from));
                if (!p.empty() && p.back().font == font) p.back().text += text;
                else p.push_back(office::Piece{text, font});
            }
            at = end + breakText.size();
        }
        // Counts only the segments that went through the engine.
        out.segments = int(included.size());
    }
    std::string written, why;
    if (!doc.write(pieces, &written, &why)) {
        out.error = QString::fromStdString(why);
        return out;
    }
    out.bytes = QByteArray(written.data(), qsizetype(written.size()));
    out.ok = true;
    return out;
}

namespace {
// True when the bytes start with this fixed eight-byte prefix.
bool IsCompoundFile(const QByteArray& b) { return b.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"); }
}  // namespace

// True only for an office output format and an input that is either a package the parser
// recognises or an IsCompoundFile input.
bool KeepsStructureInto(const QByteArray& bytes, OutputFormat format) {
    if (!IsOfficeFormat(format)) return false;
    return LooksLikeOfficePackage(bytes) || IsCompoundFile(bytes);
}

namespace {

// One LibreOffice run over bytes: `from` names the input's kind by its extension.
bool ThroughOffice(const QByteArray& bytes, const QString& from, OutputFormat to, int timeoutMs, QByteArray* out,
                   OfficeConversion* failure) {
    // The bytes are written as "document.<from>" and converted with the filter of the target
    // format.
    const OfficeRoundTrip r = RoundTripThroughOffice(from, [&](OutputFile& f) { f.write(bytes); }, OfficeFilter(to), timeoutMs);
    if (!r.ok) {
        failure->ok = false;
        failure->error = r.error;
        failure->cancelled = r.cancelled;
        failure->bytes.clear();
        return false;
    }
    *out = r.bytes;
    return true;
}

}  // namespace

OfficeConversion ConvertOfficeFile(const QByteArray& bytes, OutputFormat format, const ConvertOptions& options,
                                   ProgressSink* progress, int timeoutMs) {
    // The document is converted as a package of its own kind (a Word 97 document is
    // made a DOCX first); a save into another format is one more LibreOffice run from
    // the converted package, so the structure survives there too.
    OfficeConversion out;
    QByteArray package = bytes;
    OutputFormat kind = OutputFormat::Docx;
    // A recognised package keeps its own kind, ODT or DOCX. Anything else is sent to LibreOffice
    // as a "doc" and comes back as DOCX before the engine sees it.
    if (const auto k = office::PackageKind(std::string_view(bytes.constData(), size_t(bytes.size())))) {
        kind = *k == office::Kind::Odt ? OutputFormat::Odt : OutputFormat::Docx;
    } else if (!ThroughOffice(bytes, QStringLiteral("doc"), OutputFormat::Docx, timeoutMs, &package, &out)) {
        return out;
    }
    out = ConvertOfficeDocument(package, options, progress);
    // The second run happens only when the conversion succeeded and the wanted format differs from
    // the package's kind. For example, a Word 97 input saved as DOC goes DOC to DOCX, then through
    // the engine, then DOCX back to DOC.
    if (!out.ok || format == kind) return out;
    QByteArray converted;
    // On failure, ThroughOffice marks `out` failed, sets its error and cancel flag and clears its
    // bytes, while the conversion's report stays in it.
    if (!ThroughOffice(out.bytes, FormatExtension(kind), format, timeoutMs, &converted, &out)) return out;
    out.bytes = converted;
    return out;
}

}  // namespace varnel
