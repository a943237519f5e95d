#include <gtest/gtest.h>

#include "OfficeTestSupport.h"
#include "office/OfficeDocument.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

constexpr const char* kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string Docx(const std::string& body) {
    return std::string("<?xml version=\"1.0\"?><w:document ") + kW + "><w:body>" + body + "</w:body></w:document>";
}

std::string Odt(const std::string& automatic, const std::string& text) {
    return "<?xml version=\"1.0\"?><office:document-content "
           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">" +
           automatic + "<office:body><office:text>" + text + "</office:text></office:body></office:document-content>";
}

QByteArray Package(bool odt, const std::string& main) {
    if (odt) return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", main}});
    return MakeZip({{"word/document.xml", main}});
}

// The segments as "paragraph:text|font" joined by " / ".
std::string Describe(const office::Document& d) {
    std::string out;
    for (const office::Segment& s : d.segments()) {
        if (!out.empty()) out += " / ";
        out += std::to_string(s.paragraph) + ":" + office::Utf8(s.text) + "|" + s.format.font + (s.fixed ? "(fixed)" : "");
    }
    return out;
}

}  // namespace

// How text is cut into segments: runs of the same properties join, a tab or any other
// element between them separates them, a text box's paragraph is a paragraph of its
// own, and the fallback copy of a text box is no main text.
TEST(OfficeWrite, SegmentsFollowTheRunsProperties) {
    struct Case {
        const char* what;
        bool odt;
        std::string xml;
        std::string segments;
    };
    const std::string a = "<w:rPr><w:rFonts w:ascii=\"A\"/></w:rPr>";
    const std::vector<Case> cases = {
        {"same properties join", false,
         Docx("<w:p><w:r>" + a + "<w:t>ab</w:t></w:r><w:r>" + a + "<w:t>cd</w:t></w:r></w:p>"), "0:abcd|A"},
        {"other properties part", false,
         Docx("<w:p><w:r>" + a + "<w:t>ab</w:t></w:r><w:r><w:t>cd</w:t></w:r></w:p>"), "0:ab|A / 0:cd|"},
        {"a tab and a break stand between", false,
         Docx("<w:p><w:r>" + a + "<w:t>ab</w:t><w:tab/><w:t>cd</w:t><w:br/><w:t>e</w:t></w:r></w:p>"),
         "0:ab|A / 0:\t|A(fixed) / 0:cd|A / 0: |A(fixed) / 0:e|A"},
        {"a bookmark stands between", false,
         Docx("<w:p><w:r>" + a + "<w:t>ab</w:t></w:r><w:bookmarkStart w:id=\"0\"/><w:r>" + a +
              "<w:t>cd</w:t></w:r></w:p>"),
         "0:ab|A / 0:cd|A"},
        {"a text box is a paragraph of its own", false,
         Docx("<w:p><w:r>" + a + "<w:t>ab</w:t></w:r><w:r><w:drawing><w:txbxContent><w:p><w:r>" + a +
              "<w:t>in</w:t></w:r></w:p></w:txbxContent></w:drawing></w:r><w:r>" + a + "<w:t>cd</w:t></w:r></w:p>"),
         "0:ab|A / 1:in|A / 0:cd|A"},
        {"span and paragraph text", true,
         Odt("<office:automatic-styles><style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
             "style:font-name=\"B\" fo:font-size=\"20pt\"/></style:style></office:automatic-styles>",
             "<text:p>a<text:span text:style-name=\"T1\">b<text:s text:c=\"2\"/>c</text:span></text:p><text:p>d</text:p>"),
         "0:a| / 0:b|B / 0:  |B(fixed) / 0:c|B / 1:d|"},
        {"line ends in character data are spaces", true, Odt("", "<text:p>a\nb\r\n<text:span>c</text:span></text:p>"),
         "0:a b | / 0:c|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        office::Document d;
        std::string error;
        ASSERT_TRUE(office::ReadDocument(Std(Package(c.odt, c.xml)), &d, &error)) << error;
        EXPECT_EQ(Describe(d), c.segments);
    }
}

// Writing back: only the changed text and the font of its run change, in forms the
// part did not have before (no run properties, empty ones, the default namespace);
// text in several fonts splits its run, and the part reads again with the new text.
TEST(OfficeWrite, NewTextAndFontsInEveryShapeOfRun) {
    struct Case {
        const char* what;
        bool odt;
        std::string xml;
        std::vector<std::string> expect;  // in the written part
    };
    const std::vector<Case> cases = {
        {"no run properties", false, Docx("<w:p><w:r><w:t>ab</w:t></w:r></w:p>"),
         {"<w:r><w:rPr><w:rFonts w:ascii=\"F1\" w:hAnsi=\"F1\" w:eastAsia=\"F1\" w:cs=\"F1\"/></w:rPr><w:t "
          "xml:space=\"preserve\">X</w:t></w:r><w:r><w:rPr><w:rFonts w:ascii=\"F2\""}},
        {"empty run properties", false, Docx("<w:p><w:r><w:rPr/><w:t>ab</w:t></w:r></w:p>"),
         {"<w:rPr><w:rFonts w:ascii=\"F1\""}},
        {"a style and a size for complex text", false,
         Docx("<w:p><w:r><w:rPr><w:rStyle w:val=\"S\"/><w:bCs/><w:szCs w:val=\"48\"/></w:rPr><w:t>ab</w:t></w:r></w:p>"),
         {"<w:rStyle w:val=\"S\"/><w:rFonts w:ascii=\"F1\"", "<w:b/><w:bCs/>", "<w:sz w:val=\"48\"/><w:szCs w:val=\"48\"/>"}},
        {"the default namespace", false,
         "<document xmlns=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><body><p><r><t>ab</t></r></p>"
         "</body></document>",
         {"<r><rPr><rFonts xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" w:ascii=\"F1\""}},
        {"ODT text in new fonts", true, Odt("<office:automatic-styles/>", "<text:p>ab</text:p>"),
         {"<text:p><text:span text:style-name=\"VarnelFont1\">X</text:span><text:span "
          "text:style-name=\"VarnelFont2\">Y</text:span></text:p>",
          "<office:automatic-styles><style:style", "style:font-name=\"F1\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        office::Document d;
        std::string error;
        ASSERT_TRUE(office::ReadDocument(Std(Package(c.odt, c.xml)), &d, &error)) << error;
        ASSERT_EQ(d.segments().size(), 1u);
        std::string written;
        ASSERT_TRUE(d.write({{{u"X", "F1"}, {u"Y", "F2"}}}, &written, &error)) << error;
        const auto parts = Entries(QByteArray(written.data(), qsizetype(written.size())));
        const std::string& part = parts.at(c.odt ? "content.xml" : "word/document.xml");
        for (const std::string& e : c.expect) EXPECT_NE(part.find(e), std::string::npos) << e << "\n in " << part;
        office::Document again;
        ASSERT_TRUE(office::ReadDocument(written, &again, &error)) << error;
        std::u16string text;
        std::vector<std::string> fonts;
        for (const office::Segment& s : again.segments()) {
            text += s.text;
            fonts.push_back(s.format.font);
        }
        EXPECT_EQ(office::Utf8(text), "XY");
        EXPECT_EQ(fonts, (std::vector<std::string>{"F1", "F2"}));
    }
}
