#include <gtest/gtest.h>

#include "OfficeTestSupport.h"
#include "office/OfficeDocument.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

std::string U8(const std::u16string& s) { return office::Utf8(s); }

struct Expected {
    std::string part;
    std::u16string text;
    std::string font;
    double size;
    int color;
    bool bold;
};

const office::Segment* Find(const office::Document& d, const std::u16string& text, std::string* part) {
    // (A space before the text may stand in the same run, or apart.)
    for (const office::Segment& s : d.segments())
        if (s.text == text || s.text == u" " + text) {
            *part = d.parts()[size_t(d.paragraphs()[size_t(s.paragraph)].part)];
            return &s;
        }
    return nullptr;
}

}  // namespace

// A document written by a word processor, with a header, a footer, a footnote, a
// table and a list: every text is found in its part, with the font, size, colour and
// weight the run shows.
TEST(OfficeRead, EveryPartsTextWithItsRunFormat) {
    const std::string himalaya = "Microsoft Himalaya";
    struct Case {
        const char* file;
        std::vector<Expected> expected;
    };
    const std::vector<Case> cases = {
        {"structured.docx",
         {{"word/document.xml", u"བོད་ཀྱི་ཡི་གེ", himalaya, 24, 0xFF0000, false},
          {"word/document.xml", u"བཀྲ་ཤིས་བདེ་ལེགས།", himalaya, 16, -1, false},
          {"word/document.xml", u"སྐད་ཡིག", himalaya, 18, 0x0000FF, true},
          {"word/document.xml", u"ཀ", himalaya, 14, -1, false},
          {"word/header1.xml", u"མགོ་ཡིག", himalaya, 14, -1, false},
          {"word/footer1.xml", u"མཇུག་ཡིག", himalaya, 14, -1, false},
          {"word/footnotes.xml", u"མཆན་འགྲེལ", himalaya, 12, -1, false}}},
        {"structured.odt",
         {{"content.xml", u"བོད་ཀྱི་ཡི་གེ", himalaya, 24, 0xFF0000, false},
          {"content.xml", u"བཀྲ་ཤིས་བདེ་ལེགས།", himalaya, 16, -1, false},
          {"content.xml", u"སྐད་ཡིག", himalaya, 18, 0x0000FF, true},
          {"content.xml", u"ཀ", himalaya, 14, -1, false},
          {"styles.xml", u"མགོ་ཡིག", himalaya, 14, -1, false},
          {"styles.xml", u"མཇུག་ཡིག", himalaya, 14, -1, false},
          {"content.xml", u"མཆན་འགྲེལ", himalaya, 12, -1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        office::Document doc;
        std::string error;
        ASSERT_TRUE(office::ReadDocument(Std(ReadAll(OfficeFixture(c.file))), &doc, &error)) << error;
        for (const Expected& e : c.expected) {
            SCOPED_TRACE(U8(e.text));
            std::string part;
            const office::Segment* s = Find(doc, e.text, &part);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(part, e.part);
            EXPECT_EQ(s->format.font, e.font);
            EXPECT_EQ(s->format.size, e.size);
            EXPECT_EQ(s->format.color, e.color);
            EXPECT_EQ(s->format.bold, e.bold);
        }
    }
}
