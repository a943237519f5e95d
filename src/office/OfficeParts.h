#pragma once
// What the readers of the two kinds of package leave for their writers: the XML of
// each part that holds text, and where in it each segment's text and each run's
// properties stand.
#include <string>
#include <string_view>
#include <vector>

#include "office/OfficeDocument.h"

namespace varnel::office {

inline constexpr size_t kNone = size_t(-1);

// One place a segment's text stands: a DOCX text element (the whole element), or an
// ODT stretch of character data.
struct TextSlot {
    size_t begin = 0;
    size_t end = 0;
    int run = -1;  // DOCX: the run holding it
    int part = 0;
};

// A DOCX run: its start tag and its properties element.
struct RunInfo {
    int part = 0;
    size_t startTagEnd = 0;
    size_t rPrBegin = kNone, rPrEnd = kNone;  // the w:rPr element, when the run has one
    bool rPrEmpty = false;                     // written as <w:rPr/>
    size_t rPrOpenEnd = kNone;                 // just after <w:rPr ...>
    size_t fontsBegin = kNone, fontsEnd = kNone;  // its w:rFonts element
    size_t styleEnd = kNone;                      // after its w:rStyle element
    // The elements that come in pairs, one for Western and one for complex text:
    // sz/szCs, b/bCs, i/iCs (begin and end of each, kNone when absent).
    size_t pair[6][2] = {{kNone, kNone}, {kNone, kNone}, {kNone, kNone}, {kNone, kNone}, {kNone, kNone}, {kNone, kNone}};
    std::string prefix;                           // of the run's element name
    std::string ns;                               // its namespace
};

struct PartText {
    std::string name;
    std::string xml;
    // ODT: where new automatic styles and font declarations go.
    size_t autoStylesInsert = kNone;   // before </office:automatic-styles>, or where one is made
    bool autoStylesMissing = false;    // no element yet: write one whole
    bool autoStylesEmpty = false;      // <office:automatic-styles/>: [autoStylesInsert, autoStylesEmptyEnd) replaced
    size_t autoStylesEmptyEnd = kNone;
    size_t fontDeclsInsert = kNone;
    bool fontDeclsMissing = false;
    bool fontDeclsEmpty = false;
    size_t fontDeclsEmptyEnd = kNone;
    std::string officePrefix = "office";
};

struct Document::Impl {
    Package package;
    std::vector<PartText> parts;
    std::vector<RunInfo> runs;
    std::vector<std::vector<TextSlot>> slots;  // per segment
    std::vector<std::string> segmentPrefix;    // ODT: prefix of the text namespace where the segment stands
    // ODT: the style names and font declarations the document has.
    std::vector<std::string> styleNames;
    std::vector<std::pair<std::string, std::string>> fontFaces;  // declared name, family
    // DOCX: the font table part and where a new font goes in it.
    std::string fontTableName;
    std::string fontTableXml;
    size_t fontTableInsert = kNone;
    std::string fontTablePrefix;
    std::string fontTableNs;
    std::vector<std::string> fontTableNames;
};

// Which of a run's four fonts shows this text: 0 ascii (Western), 1 high ANSI,
// 2 East Asian (CJK and private use), 3 complex (Tibetan and other complex scripts).
int FontSlotOf(std::u16string_view text);

bool ReadDocx(Document::Impl& d, std::vector<std::string>& partNames, std::vector<Paragraph>& paragraphs,
              std::vector<Segment>& segments, std::string* error);
bool WriteDocx(const Document::Impl& d, const std::vector<Segment>& segments,
               const std::vector<std::vector<Piece>>& pieces, std::map<std::string, std::string>* replaced,
               std::string* error);
bool ReadOdt(Document::Impl& d, std::vector<std::string>& partNames, std::vector<Paragraph>& paragraphs,
             std::vector<Segment>& segments, std::string* error);
bool WriteOdt(const Document::Impl& d, const std::vector<Segment>& segments,
              const std::vector<std::vector<Piece>>& pieces, std::map<std::string, std::string>* replaced,
              std::string* error);

// Applies edits (non-overlapping byte ranges, each replaced by its text) to a part.
struct Edit {
    size_t begin = 0;
    size_t end = 0;
    std::string text;
};
std::string ApplyEdits(std::string_view xml, std::vector<Edit> edits);

// Text with its line ends and tabs as spaces, as a word processor shows them inside
// a text element.
inline std::u16string SpacedText(std::u16string t) {
    for (char16_t& c : t)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    return t;
}

// Parses a number at the start of the text (as a decimal with optional fraction).
double ParseNumber(std::string_view s, bool* ok = nullptr);

}  // namespace varnel::office
