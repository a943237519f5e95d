#include <gtest/gtest.h>

#include "OfficeTestSupport.h"
#include "documents/OfficeFile.h"
#include "office/OfficeDocument.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

std::string ReadError(const QByteArray& bytes, office::PackageLimits limits = {}) {
    office::Document doc;
    std::string error;
    if (office::ReadDocument(Std(bytes), &doc, &error, limits)) return "(read)";
    return error;
}

}  // namespace

// A damaged package is refused with a message that names the part at fault, and
// nothing of it is read.
TEST(OfficeDamaged, MessagesNameThePartAtFault) {
    const QByteArray good = ReadAll(OfficeFixture("structured.docx"));
    QByteArray cut = good.left(good.size() / 2);
    QByteArray flipped = good;
    // A byte inside the deflated document part: its checksum no longer matches.
    const qsizetype at = good.indexOf("word/document.xml") + 200;
    flipped[at] = char(flipped[at] ^ 0x55);
    const std::string entityBomb =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">]>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">&b;</w:document>";
    struct Case {
        const char* what;
        QByteArray bytes;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"not a zip", QByteArray("PK\x03\x04 and then nothing of a zip"), "not a zip"},
        {"cut short", cut, "zip"},
        {"a damaged entry", flipped, "word/"},
        {"no document part", MakeZip({{"word/other.xml", "<a/>"}}), "word/document.xml"},
        {"bad XML", MakeZip(MinimalDocx("<w:p><w:r><w:t>x</w:r></w:p>")), "word/document.xml: not well-formed"},
        {"entities", MakeZip({{"word/document.xml", entityBomb}}), "word/document.xml: declares a document type"},
        {"bad header", MakeZip([] {
             auto e = MinimalDocx("<w:p/>");
             e.push_back({"word/header1.xml", "<w:hdr"});
             return e;
         }()),
         "word/header1.xml: not well-formed"},
        {"bad styles", MakeZip([] {
             auto e = MinimalDocx("<w:p/>");
             e.push_back({"word/styles.xml", "<w:styles><</w:styles>"});
             return e;
         }()),
         "word/styles.xml: not well-formed"},
        {"UTF-16", MakeZip({{"word/document.xml", std::string("\xFF\xFE<\0a\0/\0>\0", 10)}}),
         "word/document.xml: written in UTF-16"},
        {"bad ODT content", MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<o"}}),
         "content.xml: not well-formed"},
        // A folder entry marked encrypted (found by fuzzing): it could not be copied
        // into the converted package.
        {"an encrypted entry", ReadAll(OfficeFixture("fuzz/encrypted-entry.bin")), "Configurations2/menubar/: encrypted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = ReadError(c.bytes);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        const OfficeConversion conv = ConvertOfficeDocument(c.bytes, ConvertOptions{});
        EXPECT_FALSE(conv.ok);
        EXPECT_TRUE(conv.bytes.isEmpty());
    }
}

// Expansion is bounded: an entry larger than the limit, or one that expands out of all
// proportion to its stored size, is refused before it fills memory.
TEST(OfficeDamaged, ZipBombsAreRefused) {
    const std::string zeros(std::size_t(20) << 20, '0');
    const QByteArray bomb = MakeZip(MinimalDocx("<w:p><w:r><w:t>" + zeros + "</w:t></w:r></w:p>"));
    ASSERT_LT(bomb.size(), 200 * 1024);
    const std::string ratio = ReadError(bomb);
    EXPECT_NE(ratio.find("word/document.xml"), std::string::npos) << ratio;
    EXPECT_NE(ratio.find("zip bomb"), std::string::npos) << ratio;

    office::PackageLimits small;
    small.maxEntryBytes = 1 << 20;
    const std::string large = ReadError(bomb, small);
    EXPECT_NE(large.find("word/document.xml: expands"), std::string::npos) << large;

    // Within the limits the same document reads.
    office::PackageLimits generous;
    generous.maxRatio = 100000;
    EXPECT_EQ(ReadError(bomb, generous), "(read)");
}
