#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <varnel/varnel.h>

#include "../cli/CliTestUtil.h"
#include "OfficeTestSupport.h"
#include "documents/LibreOffice.h"
#include "documents/OfficeFile.h"
#include "documents/OpenFile.h"
#include "engine/Convert.h"
#include "session/Session.h"

using namespace varnel;
using namespace varnel::testing;

namespace {

bool Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What LibreOffice makes of a document as UTF-8 text, or empty.
QString TextByLibreOffice(const QString& path) {
    QTemporaryDir out;
    const OfficeResult r = ConvertWithLibreOffice(path, QStringLiteral("txt:Text (encoded):UTF8"), out.path());
    if (!r.ok) return {};
    QString text = QString::fromUtf8(ReadAll(r.outputPath));
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

// The command line converts a DOCX into a DOCX and an ODT into an ODT through the
// package route: the structure survives (a table, a picture, the header part) and
// converting back gives the original text of every part.
TEST(OfficeFile, CommandLineConvertsInPlaceAndBack) {
    QTemporaryDir dir;
    for (const char* name : {"structured.docx", "structured.odt"}) {
        SCOPED_TRACE(name);
        const QString ext = QString::fromUtf8(name).section(u'.', -1);
        const QString there = dir.filePath(QStringLiteral("there.") + ext);
        const QString back = dir.filePath(QStringLiteral("back.") + ext);
        const CliResult a = RunConvert({QStringLiteral("--from"), QStringLiteral("Himalaya"), QStringLiteral("--to"),
                                        QStringLiteral("BZD"), OfficeFixture(name), there});
        ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
        const CliResult b = RunConvert({QStringLiteral("--from"), QStringLiteral("BZD"), QStringLiteral("--to"),
                                        QStringLiteral("Himalaya"), there, back});
        ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
        const auto converted = Entries(ReadAll(there));
        const std::string mainPart = ext == u"docx" ? "word/document.xml" : "content.xml";
        const std::string table = ext == u"docx" ? "<w:tbl>" : "<table:table ";
        const std::string picture = ext == u"docx" ? "<w:drawing>" : "<draw:image ";
        EXPECT_EQ(Count(converted.at(mainPart), table), 1u);
        EXPECT_EQ(Count(converted.at(mainPart), picture), 1u);
        EXPECT_EQ(TextByPart(ReadAll(back)), TextByPart(ReadAll(OfficeFixture(name))));
    }
}

// A damaged package: exit status 1, a message naming the part, and no output file.
TEST(OfficeFile, DamagedInputWritesNothing) {
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("damaged.docx"));
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    ASSERT_TRUE(Write(input, MakeZip(MinimalDocx("<w:p><w:r><w:t>x</w:p>"))));
    const CliResult r = RunConvert({QStringLiteral("--from"), QStringLiteral("Himalaya"), QStringLiteral("--to"),
                                    QStringLiteral("BZD"), input, output});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("word/document.xml"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(output));

    api::Options o;
    o.source = api::Encoding::Himalaya;
    o.target = api::Encoding::BZD;
    const api::FileResult f = api::convertFile(input.toStdString(), output.toStdString(), o);
    EXPECT_EQ(f.exitStatus, 1);
    EXPECT_NE(f.message.find("word/document.xml"), std::string::npos) << f.message;
    EXPECT_FALSE(QFile::exists(output));
}

// The library's file conversion takes the same route.
TEST(OfficeFile, LibraryConvertsInPlace) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("out.docx"));
    api::Options o;
    o.source = api::Encoding::Himalaya;
    o.target = api::Encoding::BZD;
    const api::FileResult f = api::convertFile(OfficeFixture("structured.docx").toStdString(), output.toStdString(), o);
    ASSERT_EQ(f.exitStatus, 0) << f.message;
    const auto parts = Entries(ReadAll(output));
    ASSERT_TRUE(parts.count("word/footnotes.xml"));
    EXPECT_EQ(Count(parts.at("word/document.xml"), "<w:tbl>"), 1u);
    EXPECT_NE(parts.at("word/footnotes.xml").find("BZDBT"), std::string::npos);
}

// Opening a DOCX or ODT in the window reads its main text without LibreOffice, with
// the runs' fonts and sizes.
TEST(OfficeFile, WindowOpensTheMainText) {
    for (const char* name : {"structured.docx", "structured.odt"}) {
        SCOPED_TRACE(name);
        Session s;
        const OpenOutcome r = OpenDocumentFile(s, OfficeFixture(name));
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const StyledText t = s.editor().content();
        const QString text = t.plainText();
        EXPECT_TRUE(text.startsWith(QStringLiteral("བོད་ཀྱི་ཡི་གེ\r\n"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ཀ\r\nཁ\r\nག\r\nང"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("མགོ་ཡིག"))) << "the header is not main text";
        EXPECT_EQ(t.formatAt(0).font, kHimalayaFont);
        EXPECT_EQ(t.formatAt(0).size, 24);
        EXPECT_EQ(DetectedName(r.detected), DetectedName(Detected::Himalaya));
    }
}

// LibreOffice opens the converted document, and its text is the conversion of the
// original's text.
TEST(OfficeFile, LibreOfficeReadsTheResult) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
    QTemporaryDir dir;
    for (const char* name : {"structured.docx", "structured.odt"}) {
        SCOPED_TRACE(name);
        const QString ext = QString::fromUtf8(name).section(u'.', -1);
        ConvertOptions o;
        o.source = Encoding::Himalaya;
        o.target = Encoding::BZD;
        o.markerFont = CanonicalFont(o.source);
        const OfficeConversion c = ConvertOfficeDocument(ReadAll(OfficeFixture(name)), o);
        ASSERT_TRUE(c.ok) << c.error.toStdString();
        const QString converted = dir.filePath(QStringLiteral("converted.") + ext);
        ASSERT_TRUE(Write(converted, c.bytes));
        const QString originalText = TextByLibreOffice(OfficeFixture(name));
        const QString convertedText = TextByLibreOffice(converted);
        ASSERT_FALSE(originalText.isEmpty());
        ASSERT_FALSE(convertedText.isEmpty());
        // The original's text converted line by line, as plain text in the source font.
        QStringList expected;
        for (const QString& line : originalText.split(u'\n')) {
            const ConversionResult r = Convert(StyledText(line, CharFormat{kHimalayaFont, 12}), o);
            expected << r.text.plainText();
        }
        EXPECT_EQ(convertedText.toStdString(), expected.join(u'\n').toStdString());
    }
}

// A Word 97 document converted into DOC goes through LibreOffice once each way (into a
// DOCX, converted as a package, back into DOC): the result is a Word 97 file whose
// text is the conversion of the original's, and its table survives.
TEST(OfficeFile, Word97DocumentKeepsItsTextAndTable) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
    QTemporaryDir dir;
    const OfficeResult made = ConvertWithLibreOffice(OfficeFixture("structured.rtf"), QStringLiteral("doc:MS Word 97"), dir.path());
    ASSERT_TRUE(made.ok) << made.error.toStdString();
    const QString out = dir.filePath(QStringLiteral("converted.doc"));
    const CliResult r = RunConvert({QStringLiteral("--from"), QStringLiteral("Himalaya"), QStringLiteral("--to"),
                                    QStringLiteral("BZD"), made.outputPath, out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray bytes = ReadAll(out);
    ASSERT_TRUE(bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
    // Read back through LibreOffice as a package: the table and the footnote are there.
    const OfficeResult docx = ConvertWithLibreOffice(out, QStringLiteral("docx:MS Word 2007 XML"), dir.path());
    ASSERT_TRUE(docx.ok) << docx.error.toStdString();
    const auto parts = Entries(ReadAll(docx.outputPath));
    ASSERT_TRUE(parts.count("word/document.xml"));
    EXPECT_EQ(Count(parts.at("word/document.xml"), "<w:tbl>"), 1u);
    ASSERT_TRUE(parts.count("word/footnotes.xml"));
    const auto text = TextByPart(ReadAll(docx.outputPath));
    for (const auto& [part, t] : text)
        for (char16_t ch : t) EXPECT_FALSE(ch >= 0x0F00 && ch <= 0x0FFF) << part << " still holds Tibetan";
    EXPECT_NE(parts.at("word/document.xml").find("BZDBT"), std::string::npos);
}

// Saved into the other package format, the converted document goes through LibreOffice
// once, from the converted package: tables, pictures, notes and headers survive there
// too.
TEST(OfficeFile, AnotherFormatKeepsTheStructure) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
    QTemporaryDir dir;
    struct Case {
        const char* input;
        const char* output;
        std::string mainPart;
        std::vector<std::pair<std::string, std::string>> present;  // part, markup
    };
    const std::vector<Case> cases = {
        {"structured.docx", "out.odt", "content.xml",
         {{"content.xml", "<table:table "}, {"content.xml", "<draw:image "}, {"content.xml", "<text:note "},
          {"styles.xml", "<style:header>"}, {"styles.xml", "<style:footer>"}}},
        {"structured.odt", "out.docx", "word/document.xml",
         {{"word/document.xml", "<w:tbl>"}, {"word/document.xml", "<w:drawing>"}, {"word/footnotes.xml", "<w:t"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const QString out = dir.filePath(QString::fromUtf8(c.output));
        const CliResult r = RunConvert({QStringLiteral("--from"), QStringLiteral("Himalaya"), QStringLiteral("--to"),
                                        QStringLiteral("BZD"), OfficeFixture(c.input), out});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto parts = Entries(ReadAll(out));
        for (const auto& [part, markup] : c.present) {
            ASSERT_TRUE(parts.count(part)) << part;
            EXPECT_NE(parts.at(part).find(markup), std::string::npos) << part << " " << markup;
        }
        const auto text = TextByPart(ReadAll(out));
        ASSERT_FALSE(text.at(c.mainPart).empty());
        for (const auto& [part, t] : text)
            for (char16_t ch : t) EXPECT_FALSE(ch >= 0x0F00 && ch <= 0x0FFF) << part << " still holds Tibetan";
    }
}
