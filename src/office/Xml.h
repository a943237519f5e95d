#pragma once
// A streaming XML reader over one part's bytes that reports, with every element and
// every stretch of text, where it stands in those bytes, so that a writer can splice
// new bytes into the part and leave everything else exactly as it was.
//
// Names come with their namespace resolved: `ns` is the namespace's URI, `local` the
// name in it, `prefix` the prefix the part used (to write new elements alike). A
// document type declaration is refused: office parts never carry one, and its
// entities are how a small part is made to expand without bound.
#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::office {

struct XmlName {
    std::string_view ns;
    std::string_view local;
    std::string_view prefix;
    bool is(std::string_view n, std::string_view l) const { return local == l && ns == n; }
};

// An attribute list as the reader passes it: name and value pairs, null-terminated.
class XmlAttributes {
public:
    explicit XmlAttributes(const char** a) : a_(a) {}
    // The value of the attribute of that namespace and local name, or null.
    const char* get(std::string_view ns, std::string_view local) const;
    const char** raw() const { return a_; }

private:
    const char** a_;
};

XmlName SplitName(const char* name);

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // `begin` is the offset of the tag's "<", `end` the offset just after its ">".
    // An empty element (<a/>) reports both events with the same range.
    virtual void startElement(const XmlName& name, const XmlAttributes& attributes, size_t begin, size_t end) = 0;
    virtual void endElement(const XmlName& name, size_t begin, size_t end) = 0;
    // Text (decoded, UTF-8) and the bytes it came from.
    virtual void text(std::string_view text, size_t begin, size_t end) = 0;
};

// Parses the part; false with a message (line and column) when it is not well-formed
// or declares a document type.
bool ParseXml(std::string_view bytes, XmlHandler& handler, std::string* error);

// Text escaped for element content and attribute values.
std::string EscapeXml(std::string_view text);

}  // namespace varnel::office
