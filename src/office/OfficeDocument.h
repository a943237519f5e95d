#pragma once
// A word-processor document (DOCX or ODT) as the converter sees it: the package, and
// the text of every part that holds text (body, headers, footers, notes, comments,
// text boxes, table cells) as paragraphs of segments. A segment is a stretch of text
// of one run's properties that converts as a whole; its format is what the run shows
// (the run's own properties over its styles' and the document's defaults).
//
// Writing back replaces only the segments whose text or font changed: their text,
// and their run's font (the run's other properties cloned, with the new font). Every
// other byte of a changed part, and every other part of the package, stays as it was.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "office/Package.h"

namespace varnel::office {

enum class Kind { Docx, Odt };

struct RunFormat {
    std::string font;  // UTF-8; empty when neither the run nor its styles name one
    double size = 0;   // points; 0 when unknown
    int color = -1;    // 0xRRGGBB; -1 automatic
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const RunFormat&) const = default;
};

struct Segment {
    std::u16string text;
    RunFormat format;
    int paragraph = 0;  // index into Document::paragraphs
    // A tab or line break between texts: shown, never converted nor written.
    bool fixed = false;
};

struct Paragraph {
    int part = 0;        // index into Document::parts
    bool body = false;   // in the main text (not a header, footer, note or comment)
};

// New content for one segment: pieces of text, each in a font (UTF-8).
struct Piece {
    std::u16string text;
    std::string font;
    bool operator==(const Piece&) const = default;
};

class Document {
public:
    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    Kind kind() const { return kind_; }
    const std::vector<std::string>& parts() const { return partNames_; }
    const std::vector<Paragraph>& paragraphs() const { return paragraphs_; }
    const std::vector<Segment>& segments() const { return segments_; }

    // A new package with `pieces[i]` in place of segment i (one entry per segment; an
    // entry equal to the segment's own text in its own font changes nothing).
    bool write(const std::vector<std::vector<Piece>>& pieces, std::string* out, std::string* error) const;

    struct Impl;

private:
    friend bool ReadDocument(std::string bytes, Document* doc, std::string* error, PackageLimits limits);
    Kind kind_ = Kind::Docx;
    std::vector<std::string> partNames_;
    std::vector<Paragraph> paragraphs_;
    std::vector<Segment> segments_;
    std::unique_ptr<Impl> d_;
};

// The kind of package the bytes are, by their content: an OpenDocument text names its
// type in its "mimetype" entry, a Word document has word/document.xml.
std::optional<Kind> PackageKind(std::string_view bytes);

// Reads a DOCX or ODT package. False with a message naming the part at fault when the
// bytes are not a zip, a needed part is missing, or a part is not well-formed XML.
bool ReadDocument(std::string bytes, Document* doc, std::string* error, PackageLimits limits = {});

// UTF-8 <-> UTF-16; invalid UTF-8 becomes U+FFFD.
std::u16string Utf16(std::string_view utf8);
std::string Utf8(std::u16string_view utf16);

}  // namespace varnel::office
