#include <gtest/gtest.h>

#include "OfficeTestSupport.h"
#include "documents/OfficeFile.h"
#include "office/OfficeDocument.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

ConvertOptions Route(Encoding from, Encoding to) {
    ConvertOptions o;
    o.source = from;
    o.target = to;
    o.markerFont = CanonicalFont(from);
    return o;
}

struct Structure {
    const char* file;
    std::vector<std::string> textParts;  // every one must change
    // Markup counted in the part before and after: the structure that must survive.
    std::vector<std::pair<std::string, std::string>> counted;  // part, markup
    // Run properties: a run split in several fonts carries them into every piece.
    std::vector<std::pair<std::string, std::string>> runProperties;
};

const std::vector<Structure>& Structures() {
    static const std::vector<Structure> s = {
        {"structured.docx",
         {"word/document.xml", "word/header1.xml", "word/footer1.xml", "word/footnotes.xml"},
         {{"word/document.xml", "<w:tbl>"},
          {"word/document.xml", "<w:tc>"},
          {"word/document.xml", "<w:drawing>"},
          {"word/document.xml", "<w:jc "},
          {"word/document.xml", "<w:ind "},
          {"word/document.xml", "<w:numPr>"},
          {"word/document.xml", "<w:footnoteReference "},
          {"word/document.xml", "<w:p>"},
          {"word/header1.xml", "<w:jc "},
          {"word/footnotes.xml", "<w:footnote "}},
         {{"word/document.xml", "<w:color w:val=\"FF0000\""},
          {"word/document.xml", "<w:color w:val=\"0000FF\""},
          {"word/document.xml", "<w:szCs w:val=\"48\""},
          {"word/document.xml", "<w:bCs/>"}}},
        {"structured.odt",
         {"content.xml", "styles.xml"},
         {{"content.xml", "<table:table "},
          {"content.xml", "<table:table-cell "},
          {"content.xml", "<draw:frame "},
          {"content.xml", "<draw:image "},
          {"content.xml", "<text:note "},
          {"content.xml", "<text:list "},
          {"content.xml", "<text:list-item>"},
          {"content.xml", "<text:p "},
          {"styles.xml", "<style:header>"},
          {"styles.xml", "<style:footer>"}},
         {}},
    };
    return s;
}

}  // namespace

// Unicode into a legacy encoding (BZD: one font; Sambhota and Tibetan Machine Web: a
// font family, where the font changes every few characters and runs are split) over a
// document with a header, footer, footnote, table, picture and list: every text part
// changes, every structure is still there, every other part of the package is the
// same bytes, and converting back gives the original text of every part.
TEST(OfficeConvert, KeepsTheStructureAndConvertsEveryPartBothWays) {
    for (const Structure& c : Structures())
    for (const Encoding legacy : {Encoding::BZD, Encoding::Sambhota, Encoding::TMW}) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(EncodingCode(legacy).toStdString());
        const QByteArray original = ReadAll(OfficeFixture(c.file));
        const OfficeConversion there = ConvertOfficeDocument(original, Route(Encoding::Himalaya, legacy));
        ASSERT_TRUE(there.ok) << there.error.toStdString();
        const auto before = Entries(original);
        const auto after = Entries(there.bytes);
        ASSERT_FALSE(after.empty());
        std::vector<std::string> beforeNames, afterNames;
        for (const auto& [n, b] : before) beforeNames.push_back(n);
        for (const auto& [n, b] : after) afterNames.push_back(n);
        EXPECT_EQ(afterNames, beforeNames);
        for (const auto& [name, bytes] : before) {
            const bool text = std::find(c.textParts.begin(), c.textParts.end(), name) != c.textParts.end();
            const bool fonts = name == "word/fontTable.xml";
            if (text) {
                EXPECT_NE(after.at(name), bytes) << name << " was not converted";
            } else if (!fonts) {
                EXPECT_EQ(after.at(name), bytes) << name << " changed";
            }
        }
        for (const auto& [part, markup] : c.counted) {
            SCOPED_TRACE(part + " " + markup);
            EXPECT_GT(Count(before.at(part), markup), 0u);
            EXPECT_EQ(Count(after.at(part), markup), Count(before.at(part), markup));
        }
        for (const auto& [part, markup] : c.runProperties) {
            SCOPED_TRACE(part + " " + markup);
            EXPECT_GT(Count(before.at(part), markup), 0u);
            EXPECT_GE(Count(after.at(part), markup), Count(before.at(part), markup));
        }
        // No Tibetan is left in the converted text.
        const auto converted = TextByPart(there.bytes);
        for (const auto& [part, text] : converted)
            for (char16_t ch : text) EXPECT_FALSE(ch >= 0x0F00 && ch <= 0x0FFF) << part;

        const OfficeConversion back = ConvertOfficeDocument(there.bytes, Route(legacy, Encoding::Himalaya));
        ASSERT_TRUE(back.ok) << back.error.toStdString();
        const auto originalText = TextByPart(original);
        const auto returned = TextByPart(back.bytes);
        ASSERT_EQ(returned.size(), originalText.size());
        for (const auto& [part, text] : originalText) {
            SCOPED_TRACE(part);
            EXPECT_EQ(office::Utf8(returned.at(part)), office::Utf8(text));
        }
    }
}
