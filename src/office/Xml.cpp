/*
 * Drives expat over a part's bytes and passes each start tag, end tag and run of text to an
 * XmlHandler, together with its byte range in those bytes. ParseXml builds a Context that holds
 * the parser and the handler, and registers the static callbacks, which get that Context back as
 * user data. It then feeds the bytes in pieces. A doctype or entity declaration sets a flag and
 * stops the parser, which then fails with a refusal message instead of the generic one. SplitName
 * and XmlAttributes::get take apart the names that expat joins with kSeparator, and EscapeXml
 * serves the writing side.
 */
#include "office/Xml.h"

#include <expat.h>

#include <cstring>

namespace varnel::office {

namespace {

constexpr char kSeparator = '\x01';

struct Context {
    XML_Parser parser = nullptr;
    XmlHandler* handler = nullptr;
    bool doctype = false;
};

// The current event's byte index and count give the start tag's range: for "<w:p>" at offset 10,
// begin is 10 and end is 15.
void Start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* c = static_cast<Context*>(data);
    const size_t begin = size_t(XML_GetCurrentByteIndex(c->parser));
    const size_t end = begin + size_t(XML_GetCurrentByteCount(c->parser));
    c->handler->startElement(SplitName(name), XmlAttributes(atts), begin, end);
}

void End(void* data, const XML_Char* name) {
    auto* c = static_cast<Context*>(data);
    const size_t begin = size_t(XML_GetCurrentByteIndex(c->parser));
    const int count = XML_GetCurrentByteCount(c->parser);
    // An empty element's end comes with no bytes of its own: it ends where its start
    // tag ends, which the handler already knows.
    c->handler->endElement(SplitName(name), begin, begin + size_t(count));
}

// Expat may report one stretch of text in several calls. Each call carries its own decoded text
// and raw range, and the two differ where a reference such as &amp; was decoded.
void Text(void* data, const XML_Char* s, int len) {
    auto* c = static_cast<Context*>(data);
    const size_t begin = size_t(XML_GetCurrentByteIndex(c->parser));
    const size_t end = begin + size_t(XML_GetCurrentByteCount(c->parser));
    c->handler->text(std::string_view(s, size_t(len)), begin, end);
}

// The flag is set before stopping so that ParseXml can tell this refusal from a syntax error,
// since a stopped parser makes XML_Parse fail.
void Doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* c = static_cast<Context*>(data);
    c->doctype = true;
    XML_StopParser(c->parser, XML_FALSE);
}

void Entity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*, const XML_Char*, const XML_Char*,
            const XML_Char*) {
    auto* c = static_cast<Context*>(data);
    c->doctype = true;
    XML_StopParser(c->parser, XML_FALSE);
}

}  // namespace

// The prefix part appears only for a prefixed name. A name in a default namespace comes as
// "uri\1local" and gets an empty prefix.
XmlName SplitName(const char* name) {
    // "uri\1local\1prefix", or a bare name when it has no namespace.
    const std::string_view all(name);
    const size_t a = all.find(kSeparator);
    if (a == std::string_view::npos) return {{}, all, {}};
    const size_t b = all.find(kSeparator, a + 1);
    if (b == std::string_view::npos) return {all.substr(0, a), all.substr(a + 1), {}};
    return {all.substr(0, a), all.substr(a + 1, b - a - 1), all.substr(b + 1)};
}

// Walks the name/value pairs two at a time until the null name. The prefix is not compared, and an
// unprefixed attribute has no namespace, so it is found with an empty ns.
const char* XmlAttributes::get(std::string_view ns, std::string_view local) const {
    for (const char** p = a_; p && *p; p += 2) {
        const XmlName n = SplitName(p[0]);
        if (n.local == local && n.ns == ns) return p[1];
    }
    return nullptr;
}

bool ParseXml(std::string_view bytes, XmlHandler& handler, std::string* error) {
    // Offsets splice UTF-8 into the part: a part in another encoding is refused.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        (bytes.size() > 1 && (bytes[0] == '\0' || bytes[1] == '\0'))) {
        *error = "written in UTF-16, which this program does not rewrite";
        return false;
    }
    Context c;
    c.handler = &handler;
    // Read as UTF-8 whatever the declaration says, as the offsets must be.
    c.parser = XML_ParserCreateNS("UTF-8", kSeparator);
    if (!c.parser) {
        *error = "out of memory";
        return false;
    }
    // Makes expat append the prefix to each name, which SplitName returns so that new elements can
    // be written alike.
    XML_SetReturnNSTriplet(c.parser, 1);
    XML_SetUserData(c.parser, &c);
    XML_SetElementHandler(c.parser, Start, End);
    XML_SetCharacterDataHandler(c.parser, Text);
    // Both callbacks stop the parser at the first doctype or entity declaration it meets.
    XML_SetStartDoctypeDeclHandler(c.parser, Doctype);
    XML_SetEntityDeclHandler(c.parser, Entity);
    bool ok = true;
    // Parsed in pieces: the byte offsets are 64-bit, the length expat takes at once is not.
    const size_t kPiece = size_t(1) << 30;
    // The do-while makes at least one call, so empty input is still parsed once with isFinal set
    // and fails as not well-formed. A 2.5 GiB part goes in as 1, 1 and 0.5 GiB, and only the last
    // piece is marked final.
    size_t at = 0;
    do {
        const size_t n = std::min(kPiece, bytes.size() - at);
        const bool last = at + n == bytes.size();
        if (XML_Parse(c.parser, bytes.data() + at, int(n), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        at += n;
    } while (at < bytes.size());
    if (!ok) {
        if (c.doctype) {
            *error = "declares a document type, which office parts never do (refused)";
        } else {
            *error = std::string("not well-formed XML (") + XML_ErrorString(XML_GetErrorCode(c.parser)) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(c.parser)) + ", column " +
                     std::to_string(XML_GetCurrentColumnNumber(c.parser)) + ")";
        }
    }
    // The parser is freed only after the message is built, because the message reads the error,
    // line and column from the parser.
    XML_ParserFree(c.parser);
    return ok;
}

// The four characters are ASCII, and ASCII bytes never occur inside a UTF-8 multibyte sequence, so
// a byte loop leaves other characters intact.
std::string EscapeXml(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}

}  // namespace varnel::office
