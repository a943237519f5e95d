// A converted RTF document keeps everything but the encoding of its text: paragraph
// properties, tables, pictures, notes, headers, footers, lists, styles, bookmarks,
// page setup and information are written back as they were, and the text of every
// part (body, cells, notes, headers, footers) converts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "engine/Convert.h"
#include "text/Encodings.h"
#include "text/rtf/Rtf.h"
#include "text/rtf/RtfLayout.h"

using namespace varnel;

namespace {

QByteArray Fixture(const char* name) {
    QFile f(QStringLiteral(VARNEL_TEST_DATA "/rtf/") + QString::fromUtf8(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Each text part of the Word fixture, in reading order.
const QStringList kParts = {
    QStringLiteral("བོད་ཡིག་"),       // header
    QStringLiteral("ཤོག་གྲངས་"),      // footer
    QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།"),  // red title, 24 points, centred
    QStringLiteral("སངས་རྒྱས་ཆོས་"),   // bold, in a hanging indent
    QStringLiteral("མཆན་འགྲེལ་"),      // the footnote
    QStringLiteral("དགེ་འདུན་"),       // blue
    QStringLiteral("རྒྱ་གར་སྐད་དུ།"),
    QStringLiteral("ཀ་ཁ་ག་"),         // list items
    QStringLiteral("ང་ཅ་ཆ་"),
    QStringLiteral("ལོ་"), QStringLiteral("ཟླ་"), QStringLiteral("ཚེས་"), QStringLiteral("ཉིན་"),  // table cells
    QStringLiteral("སྒྲོམ་ནང་གི་ཡི་གེ་"),  // a text box
    QStringLiteral("མཇུག་རྫོགས་སོ།"),
};

// The structures counted: every one must be there as often after a conversion.
const char* const kStructures[] = {
    "\\trowd", "\\cell ", "\\row ", "\\pict", "\\footnote", "\\header ", "\\footer ", "\\chftn",
    "\\qc ", "\\qj ", "\\qr ", "\\li720", "\\li1440", "\\fi-720", "\\sl360", "\\tx2880", "\\ls1",
    "\\listtext", "\\listtable", "\\stylesheet", "\\info", "\\paperw11906", "\\sectd", "\\bkmkstart",
    "\\shppict", "\\nonshppict", "\\intbl", "\\lastrow", "\\cs15", "\\super", "\\shp{", "\\shptxt",
    "\\shprslt", "\\dptxbxtext",
};

int Count(const QByteArray& rtf, const char* word) { return int(rtf.count(word)); }

ConversionResult ConvertText(const StyledText& text, Encoding from, Encoding to) {
    ConvertOptions o;
    o.source = from;
    o.target = to;
    o.markerFont = CanonicalFont(from);
    return Convert(text, o);
}

// Converts an RTF document keeping its layout.
QByteArray ConvertRtf(const QByteArray& rtf, Encoding from, Encoding to, StyledText* converted = nullptr) {
    const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(rtf);
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.layout);
    if (!read.layout) return {};
    const ConversionResult r = ConvertText(read.text, from, to);
    if (converted) *converted = r.text;
    return rtf::WriteRtf(r.text, *read.layout);
}

}  // namespace

TEST(RtfLayout, EveryTextPartIsReadInOrder) {
    const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(Fixture("word-layout.rtf"));
    ASSERT_TRUE(read.ok);
    const QString text = read.text.plainText();
    qsizetype at = 0;
    for (const QString& part : kParts) {
        const qsizetype found = text.indexOf(part, at);
        EXPECT_GE(found, 0) << part.toStdString();
        if (found >= 0) at = found + part.size();
    }
    // Without the layout, headers, footers and notes stay out of the text as before.
    const QString plain = rtf::ReadRtf(Fixture("word-layout.rtf")).text.plainText();
    EXPECT_FALSE(plain.contains(kParts[0]));
    EXPECT_FALSE(plain.contains(kParts[4]));
    EXPECT_FALSE(plain.contains(kParts[13]));
    EXPECT_TRUE(plain.contains(kParts[2]));
    // Written back unconverted, the document is the same bytes.
    EXPECT_EQ(rtf::WriteRtf(read.text, *read.layout), Fixture("word-layout.rtf"));
}

// Himalaya -> BZD -> Himalaya and Himalaya -> Sambhota -> Himalaya: every structure is
// still there, every part is converted, and converting back gives every part again.
TEST(RtfLayout, ConversionsKeepEveryStructureAndConvertEveryPart) {
    const QByteArray original = Fixture("word-layout.rtf");
    const StyledText source = rtf::ReadRtfKeepingLayout(original).text;
    for (Encoding middle : {Encoding::BZD, Encoding::Sambhota}) {
        const std::string what = EncodingCode(middle).toStdString();
        StyledText converted;
        const QByteArray there = ConvertRtf(original, Encoding::Himalaya, middle, &converted);
        for (const char* s : kStructures) EXPECT_EQ(Count(there, s), Count(original, s)) << what << " " << s;
        // The text read back is the conversion's, part by part.
        const rtf::ReadResult reread = rtf::ReadRtfKeepingLayout(there);
        ASSERT_TRUE(reread.ok);
        EXPECT_EQ(reread.text.plainText(), converted.plainText()) << what;
        for (const QString& part : kParts)
            EXPECT_FALSE(reread.text.plainText().contains(part)) << what << " " << part.toStdString();
        // Colours and sizes of the runs stay: the red 24-point title, the blue run.
        const QString title = ConvertText(StyledText(kParts[2], CharFormat{kHimalayaFont, 24}), Encoding::Himalaya, middle)
                                  .text.plainText();
        const int at = int(reread.text.plainText().indexOf(title));
        ASSERT_GE(at, 0) << what;
        EXPECT_EQ(reread.text.formatAt(at).color, 0xFF0000) << what;
        EXPECT_EQ(reread.text.formatAt(at).size, middle == Encoding::BZD ? 12 : 24) << what;

        const QByteArray back = ConvertRtf(there, middle, Encoding::Himalaya);
        for (const char* s : kStructures) EXPECT_EQ(Count(back, s), Count(original, s)) << what << " back " << s;
        // The same text as the round trip gives without RTF (which for Sambhota drops the
        // space after a tsheg before the footnote's text, as typists add it to break lines).
        const rtf::ReadResult again = rtf::ReadRtfKeepingLayout(back);
        const QString direct = ConvertText(ConvertText(source, Encoding::Himalaya, middle).text, middle,
                                           Encoding::Himalaya).text.plainText();
        EXPECT_EQ(again.text.plainText(), direct) << what;
        if (middle == Encoding::BZD) {
            EXPECT_EQ(direct, source.plainText());
        }
        const int title2 = int(again.text.plainText().indexOf(kParts[2]));
        ASSERT_GE(title2, 0);
        EXPECT_EQ(again.text.formatAt(title2).size, 24) << what;
        EXPECT_EQ(again.text.formatAt(title2).font, kHimalayaFont) << what;
    }
}

// What the text needs beyond the document's fonts and colours is added to its tables;
// the document's own entries keep their numbers.
TEST(RtfLayout, FontAndColourTablesGainWhatTheTextNeeds) {
    const QByteArray original = Fixture("word-layout.rtf");
    const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(original);
    ConvertOptions o;
    o.source = Encoding::Himalaya;
    o.target = Encoding::BZD;
    o.markConverted = true;
    const QByteArray out = rtf::WriteRtf(Convert(read.text, o).text, *read.layout);
    EXPECT_TRUE(out.contains("{\\f1\\fbidi \\fnil\\fcharset0\\fprq2{\\*\\panose 01000000000000000000}Microsoft Himalaya;}"));
    EXPECT_TRUE(out.contains("{\\f4\\fnil\\fcharset0 BZDBT;}"));
    EXPECT_TRUE(out.contains("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red0\\green0\\blue128;}"));
    const rtf::ReadResult reread = rtf::ReadRtfKeepingLayout(out);
    for (const RunView r : reread.text.runs())
        if (r.text.contains(QChar(0xFE3D))) {
            EXPECT_EQ(r.format.color, kNavy);
        }
}

// A text that lost its places (no run names a hole: typed into an editor that keeps no
// layout) is written as a document of its own, and nothing of it is lost.
TEST(RtfLayout, TextWithoutPlacesIsWrittenWhole) {
    const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(Fixture("word-layout.rtf"));
    const StyledText plain = read.text.withFormats([](CharFormat f) {
        f.keep = -1;
        return f;
    });
    EXPECT_EQ(rtf::ReadRtf(rtf::WriteRtf(plain, *read.layout)).text.plainText(), plain.plainText());
}

// Every RTF fixture (word processors' files and inputs the fuzzer once failed on):
// written back unconverted it is the same bytes, and written back in other fonts,
// sizes and colours it reads as the same text.
TEST(RtfLayout, EveryFixtureWritesBackItsOwnBytes) {
    QStringList files;
    for (const char* dir : {"/rtf", "/rtf/fuzz", "/documents"}) {
        const QDir d(QStringLiteral(VARNEL_TEST_DATA) + QString::fromUtf8(dir));
        for (const QString& f : d.entryList({QStringLiteral("*.rtf")}, QDir::Files)) files << d.filePath(f);
    }
    ASSERT_GE(files.size(), 8);
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const rtf::ReadResult read = rtf::ReadRtfKeepingLayout(bytes);
        if (!read.layout) continue;  // not readable RTF
        EXPECT_EQ(rtf::WriteRtf(read.text, *read.layout), bytes) << path.toStdString();
        const StyledText other = read.text.withFormats([](CharFormat c) {
            c.font = QStringLiteral("Other");
            c.size = 7;
            c.color = 0x123456;
            return c;
        });
        const rtf::ReadResult again = rtf::ReadRtfKeepingLayout(rtf::WriteRtf(other, *read.layout));
        EXPECT_TRUE(again.ok) << path.toStdString();
        EXPECT_EQ(again.text.plainText(), read.text.plainText()) << path.toStdString();
    }
}

// Word's own Dedris document converted Sambhota -> Himalaya: its paragraph words stay,
// and its text (header included) is what the conversion of the text gives.
TEST(RtfLayout, WordsDedrisDocumentToUnicode) {
    const QByteArray original = Fixture("word-dedris.rtf");
    StyledText converted;
    const QByteArray out = ConvertRtf(original, Encoding::Sambhota, Encoding::Himalaya, &converted);
    for (const char* s : {"\\pard", "\\qj", "\\li0", "\\header"}) EXPECT_EQ(Count(out, s), Count(original, s)) << s;
    const rtf::ReadResult reread = rtf::ReadRtfKeepingLayout(out);
    ASSERT_TRUE(reread.ok);
    EXPECT_EQ(reread.text.plainText(), converted.plainText());
    EXPECT_TRUE(converted.plainText().contains(QChar(0x0F40)) || converted.plainText().contains(QChar(0x0F0B)));
}
