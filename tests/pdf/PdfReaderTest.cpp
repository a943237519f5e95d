// The PDF reader: which text each class of PDF gives, in which fonts, and what it
// reports it could not read; and a PDF opened as a document and converted.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "PdfFixture.h"
#include "SambhotaBook.h"
#include "engine/Convert.h"
#include "pdf/PdfReader.h"

namespace varnel {
namespace {

using pdftest::Font;
using pdftest::Line;
using pdftest::MakePdf;
using pdftest::Page;

QByteArray SharedPdf(const char* name) {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/pdf/") + QString::fromUtf8(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The runs as "font:text" pieces, for comparing fonts and characters at once.
QStringList Pieces(const StyledText& t) {
    QStringList out;
    for (const RunView r : t.runs()) out << r.format.font + u':' + r.text.toString();
    return out;
}

QString ToUnicode(const StyledText& t, Encoding source) {
    ConvertOptions o;
    o.source = source;
    o.target = Encoding::Himalaya;
    o.mode = ConversionMode::SeparateEncodings;
    const ConversionResult c = Convert(t, o);
    EXPECT_TRUE(c.report.isEmpty()) << "unconverted items";
    return c.text.plainText();
}

PdfReadResult ReadOk(const QByteArray& pdf) {
    PdfReadResult r = ReadPdf(pdf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r;
}

TEST(PdfReader, SubsetPrefixes) {
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("ABCDEF+Dedris-a")), QStringLiteral("Dedris-a"));
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("KHFMFL+TimesNewRomanPSMT")), QStringLiteral("TimesNewRomanPSMT"));
    // Not a prefix: too short, small letters, a generated name.
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("ABCDE+Dedris-a")), QStringLiteral("ABCDE+Dedris-a"));
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("AbCDEF+Dedris-a")), QStringLiteral("AbCDEF+Dedris-a"));
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("CIDFont+F1")), QStringLiteral("CIDFont+F1"));
    EXPECT_EQ(DropSubsetPrefix(QStringLiteral("ABCDEF+")), QStringLiteral("ABCDEF+"));
}

// Each glyph of a legacy 8-bit font reads as the byte code the page draws, whatever
// Unicode mapping the PDF gives it; other fonts keep the PDF's mapping.
TEST(PdfReader, LegacyFontsGiveTheirCodes) {
    struct Case {
        const char* what;
        Font font;
        QByteArray text;
        QString expected;
    };
    const QList<QPair<int, char16_t>> symbolArea = {{0x21, 0xF021}, {0x2D, 0xF02D}};
    const QList<QPair<int, char16_t>> renumbered = {{0x01, u'!'}, {0x02, u'-'}};
    const QList<QPair<int, char16_t>> tibetan = {{0x21, 0x0F40}, {0x2D, 0x0F0B}};
    const Case cases[] = {
        {"WinAnsi, prefix dropped", {"ABCDEF+Dedris-a"}, "!-", QStringLiteral("Dedris-a:!-")},
        {"code page 1252 above 0x7F", {"TibetanMachine"}, "\\200\\226", QStringLiteral("TibetanMachine:\u20AC\u2013")},
        // MacRoman would read 0x80 as U+00C4; the table wants the byte.
        {"MacRoman", {"TibetanMachine", "/MacRomanEncoding"}, "\\200!", QStringLiteral("TibetanMachine:\u20AC!")},
        {"no encoding", {"Dedris-a", ""}, "!-", QStringLiteral("Dedris-a:!-")},
        {"symbol-font private-use mapping", {"Dedris-a", "", symbolArea}, "!-", QStringLiteral("Dedris-a:!-")},
        {"subset numbered anew, mapped back", {"ABCDEF+Dedris-a", "", renumbered}, "\\001\\002",
         QStringLiteral("Dedris-a:!-")},
        // A mapping to Tibetan is no byte: the code stands.
        {"mapping to Unicode Tibetan", {"Dedris-a", "", tibetan}, "!-", QStringLiteral("Dedris-a:!-")},
        {"Latin font keeps MacRoman", {"Times-Roman", "/MacRomanEncoding"}, "\\200", QStringLiteral("Times-Roman:\u00C4")},
        {"Unicode Tibetan text layer", {"ABCDEF+Jomolhari", "", tibetan}, "!-!", QStringLiteral("Jomolhari:\u0F40\u0F0B\u0F40")},
    };
    // Composite fonts: glyph ids as codes, the Unicode mapping gives the characters.
    const Case composite[] = {
        {"composite, mapped to the bytes", Font::Composite("ABCDEF+Dedris-a", {{3, u'!'}, {4, u'-'}}),
         "\\000\\003\\000\\004", QStringLiteral("Dedris-a:!-")},
        {"composite, mapped to the symbol area", Font::Composite("Dedris-a", {{3, 0xF021}, {4, 0xF02D}}),
         "\\000\\003\\000\\004", QStringLiteral("Dedris-a:!-")},
        {"composite Unicode Tibetan", Font::Composite("Jomolhari", {{3, 0x0F40}, {4, 0x0F0B}}),
         "\\000\\003\\000\\004", QStringLiteral("Jomolhari:\u0F40\u0F0B")},
    };
    QList<Case> all(std::begin(cases), std::end(cases));
    all.append(QList<Case>(std::begin(composite), std::end(composite)));
    for (const Case& c : all) {
        SCOPED_TRACE(c.what);
        const PdfReadResult r = ReadOk(MakePdf({Page{Line(0, 20, 20, 150, c.text)}}, {c.font}));
        EXPECT_EQ(Pieces(r.text), QStringList{c.expected});
        EXPECT_TRUE(r.problems.isEmpty()) << DescribeProblems(r.problems).toStdString();
    }
}

TEST(PdfReader, NamesKeptConvertThroughTheirFamily) {
    // Dedris-a ! # - is "ka kha tsheg"; TibetanMachine 0x80 is sgya.
    const QByteArray content = Line(0, 20, 20, 150, "!#-") + Line(1, 20, 20, 100, "\\200-");
    const PdfReadResult r = ReadOk(MakePdf({Page{content}}, {{"ABCDEF+Dedris-a"}, {"GHIJKL+TibetanMachine"}}));
    EXPECT_EQ(Pieces(r.text), (QStringList{QStringLiteral("Dedris-a:!#-\r\n"), QStringLiteral("TibetanMachine:\u20AC-")}));
    EXPECT_EQ(ToUnicode(r.text, Encoding::Sambhota), QStringLiteral("ཀཁ་\r\nསྒྱ་"));
}

TEST(PdfReader, LinesInReadingOrderAndPageBreaks) {
    // Drawn bottom line first; read top to bottom. A page ends in an empty paragraph.
    const QByteArray first = Line(0, 20, 20, 100, "second") + Line(0, 20, 20, 150, "first");
    const QByteArray second = Line(0, 20, 20, 150, "third words");
    const PdfReadResult r = ReadOk(MakePdf({Page{first}, Page{second}}, {{"Times-Roman"}}));
    EXPECT_EQ(r.pages, 2);
    EXPECT_EQ(r.text.plainText(), QStringLiteral("first\r\nsecond\r\n\r\nthird words"));
    EXPECT_EQ(r.text.formatAt(0).size, 20);
}

TEST(PdfReader, InvisibleAndCroppedTextLeftOut) {
    const QByteArray content = Line(0, 20, 20, 150, "!-") +
                               Line(0, 20, 20, 100, "hidden", 3) +    // invisible
                               Line(0, 20, 20, 60, "clip", 7) +       // clip path only
                               Line(0, 20, 20, 250, "outside") +      // above the crop box
                               Line(0, 20, 20, 20, "#-", 1);          // stroked: visible
    const PdfReadResult r = ReadOk(MakePdf({Page{content, "0 0 400 200"}}, {{"Dedris-a"}}));
    EXPECT_EQ(r.text.plainText(), QStringLiteral("!-\r\n#-"));
    EXPECT_EQ(r.invisibleGlyphs, 10);
}

TEST(PdfReader, WhatCannotBeReadIsListedWithItsPage) {
    const Font numbered = Font::Type3("[97 /g1 /g2 /g3]");
    const Font named = Font::Type3("[97 /a /b /c]");
    const QByteArray content = Line(0, 20, 20, 150, "abc") + Line(1, 20, 20, 100, "!-") + Line(3, 20, 20, 50, "abc");
    const PdfReadResult r = ReadOk(
        MakePdf({Page{Line(2, 20, 20, 150, "fine")}, Page{content}}, {numbered, {"CIDFont+F3"}, {"Times-Roman"}, named}));
    // The glyphs without names are left out; named Type 3 glyphs are read.
    EXPECT_EQ(r.text.plainText(), QStringLiteral("fine\r\n\r\n!-\r\nabc"));
    ASSERT_EQ(r.problems.size(), 2) << DescribeProblems(r.problems).toStdString();
    // By page, then by font name.
    EXPECT_EQ(r.problems[0].page, 2);
    EXPECT_EQ(r.problems[0].font, QString());
    EXPECT_TRUE(r.problems[0].what.contains(u"Type 3"));
    EXPECT_EQ(r.problems[0].glyphs, 3);
    EXPECT_EQ(r.problems[1].page, 2);
    EXPECT_EQ(r.problems[1].font, QStringLiteral("CIDFont+F3"));
    EXPECT_EQ(r.problems[1].glyphs, 2);
    EXPECT_EQ(DescribeProblems(r.problems).section(u'\n', 1),
              QStringLiteral("page 2: font CIDFont+F3: font name replaced by a generated one: its encoding is unknown (2 glyphs)"));
    EXPECT_TRUE(DescribeProblems(r.problems).startsWith(u"page 2: font (unnamed): Type 3"));
}

TEST(PdfReader, RefusesWhatIsNoReadablePdf) {
    EXPECT_FALSE(LooksLikePdf("{\\rtf1 }"));
    for (const QByteArray& bytes : {QByteArray("plain text"), QByteArray("%PDF-1.4\n garbage"), QByteArray("%PDF-")}) {
        const PdfReadResult r = ReadPdf(bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.isEmpty());
    }
    // A damaged cross-reference table is rebuilt: the text is still read.
    QByteArray damaged = MakePdf({Page{Line(0, 20, 20, 150, "kept")}}, {{"Times-Roman"}});
    damaged.replace("startxref", "startxreX");
    EXPECT_EQ(ReadOk(damaged).text.plainText(), QStringLiteral("kept"));
}

TEST(PdfReader, CancelledReadFails) {
    const QByteArray pdf = MakePdf({Page{Line(0, 20, 20, 150, "a")}, Page{Line(0, 20, 20, 150, "b")}}, {{"Times-Roman"}});
    int asked = 0;
    const PdfReadResult r = ReadPdf(pdf, [&] { return ++asked > 1; });
    EXPECT_FALSE(r.ok);
    EXPECT_GE(asked, 2);
}

// Corpus text printed in the Dedris fonts (every byte the fonts use, font changes every
// few characters, lines cut anywhere) reads back to the same Unicode once the printed
// line breaks are taken out.
TEST(PdfReader, CorpusPrintedInDedrisReadsBack) {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/corpus/kangyur-D1-vinaya-prose.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString corpus = QString::fromUtf8(f.read(60000));
    corpus.truncate(corpus.lastIndexOf(u'\n'));
    corpus = StyledText::NormaliseBreaks(corpus);
    int glyphs = 0;
    const PdfReadResult r = ReadOk(pdftest::SambhotaBookPdf(corpus, 1000, &glyphs));
    EXPECT_GT(r.pages, 5);
    EXPECT_TRUE(r.problems.isEmpty());
    // The text without its line breaks, runs and fonts kept.
    StyledText joined;
    const QString& all = r.text.plainText();
    for (qsizetype i = 0; i < r.text.runCount(); ++i) {
        QString piece = r.text.runText(i).toString();
        piece.remove(QStringLiteral("\r\n"));
        joined.append(piece, r.text.runFormat(i));
    }
    ASSERT_FALSE(all.isEmpty());
    QString expected = corpus;
    expected.remove(QStringLiteral("\r\n"));
    QString unicode = ToUnicode(joined, Encoding::Sambhota);
    // A space that ends a printed line is no gap between words of the line: it is lost
    // with the line's end. The others are kept.
    const qsizetype lines = all.count(QStringLiteral("\r\n")) + 1;
    EXPECT_LE(expected.count(u' ') - unicode.count(u' '), lines);
    EXPECT_GT(unicode.count(u' '), expected.count(u' ') / 2);
    unicode.remove(u' ');
    expected.remove(u' ');
    EXPECT_EQ(unicode.size(), expected.size());
    const qsizetype at =
        std::mismatch(unicode.begin(), unicode.end(), expected.begin(), expected.end()).first - unicode.begin();
    EXPECT_TRUE(unicode == expected) << "first difference at " << at << ":\n"
                                     << unicode.mid(std::max<qsizetype>(0, at - 20), 60).toStdString() << "\n"
                                     << expected.mid(std::max<qsizetype>(0, at - 20), 60).toStdString();
}

// A public page set in subset Dedris fonts (WinAnsi, no Unicode mapping), whose file
// holds several pages' worth of text outside its crop box.
TEST(PdfReader, SharedDedrisPage) {
    const PdfReadResult r = ReadOk(SharedPdf("JKW-KABAB-vol7-p6.pdf"));
    EXPECT_EQ(r.pages, 1);
    EXPECT_TRUE(r.problems.isEmpty());
    for (const RunView run : r.text.runs()) {
        EXPECT_TRUE(run.format.font.startsWith(u"Dedris-") || run.format.font == u"TimesNewRomanPSMT")
            << run.format.font.toStdString();
    }
    const QString unicode = ToUnicode(r.text, Encoding::Sambhota);
    EXPECT_TRUE(unicode.contains(QStringLiteral("༄༅། ། མཁའ་འགྲོ་གསང་བ་ཀུན་འདུས་ཀྱི་སྨིན་གྲོལ་འབོགས་པའི་བཀླག་ཆོག་")))
        << unicode.toStdString();
    // Only what the crop box shows: a margin label, the page number and the title line.
    EXPECT_LE(unicode.count(u'\n'), 4);
}

// Printed through a driver that replaced every font name, and a page re-saved with
// renamed fonts: the fonts are told by their glyphs and the text converts; the few
// fonts no known glyph matches are listed on every page they are used.
TEST(PdfReader, SharedPrintsWithRenamedFonts) {
    struct Case {
        const char* file;
        int pages;
        QString phrase;
    };
    const Case cases[] = {
        {"withoutnames.pdf", 3, QStringLiteral("ཟླ་གསང་གཞི་བསྙེན་གྱི་བསྙེན་ཡིག་ནག་འགྲོས་བཀླག་པས་ཀུན་ཤེས་བྱ་བ།")},
        {"output_page14.pdf", 1,
         QStringLiteral("ཧཱུྃ་དཀར་པོ་ལས་རྡོ་རྗེ་དཀར་པོ་རྩེ་ལྔ་པ་ནོར་བུ་ཨོཾ་གྱིས་མཚན་པ་བུ་ག་ཕཊ་སེར་པོས་བཀག་པ།")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PdfReadResult r = ReadOk(SharedPdf(c.file));
        EXPECT_EQ(r.pages, c.pages);
        QSet<int> pages;
        for (const PdfProblem& p : r.problems) {
            pages.insert(p.page);
            EXPECT_TRUE(p.font.startsWith(u"CIDFont+F")) << p.font.toStdString();
            EXPECT_LE(p.glyphs, 8);
        }
        EXPECT_EQ(pages.size(), c.pages);
        QSet<QString> fonts;
        for (const RunView run : r.text.runs()) fonts.insert(run.format.font);
        EXPECT_TRUE(fonts.contains(QStringLiteral("Dedris-a")));
        EXPECT_TRUE(fonts.contains(QStringLiteral("Dedris-vowa")));
        ConvertOptions o;
        o.source = Encoding::Sambhota;
        o.target = Encoding::Himalaya;
        o.mode = ConversionMode::SeparateEncodings;
        const QString unicode = Convert(r.text, o).text.plainText();
        EXPECT_TRUE(unicode.contains(c.phrase)) << unicode.left(800).toStdString();
    }
}

}  // namespace
}  // namespace varnel
