// The font families used outside China (TMW, TM, Sambhota 1.0, LTibetan, TCRC): their
// font names, their tables as the loader reads them, conversions both ways by font and
// character, and documents that mix families and legacy fonts.
#include <gtest/gtest.h>

#include <QSet>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/FontFamilyTable.h"
#include "engine/LegacyTables.h"
#include "session/Steps.h"
#include "text/TableResource.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const Encoding kFamilies[] = {Encoding::TMW, Encoding::TM, Encoding::Sambhota1, Encoding::LTibetan, Encoding::TCRC};

StyledText ToUnicode(Encoding family, const StyledText& in, ConversionMode mode = ConversionMode::Plain) {
    return Convert(in, Options(family, Encoding::Himalaya, mode)).text;
}

StyledText FromUnicode(Encoding family, const StyledText& in, ConversionMode mode = ConversionMode::Plain) {
    return Convert(in, Options(Encoding::Himalaya, family, mode)).text;
}

}  // namespace

TEST(FontFamilies, FontNamesCodesAndCanonicalFonts) {
    struct Case { const char* font; int family; };  // -1: none
    const Case cases[] = {
        {"TibetanMachineWeb", 6}, {"TibetanMachineWeb9", 6}, {"tibetanmachineweb3", 6}, {"TibetanMachineWeb10", -1},
        {"TibetanMachine", 7}, {"TibetanMachineSkt4", 7}, {"TibetanMachineSkt5", -1},
        {"Tibetan Machine Uni", -1},  // a Unicode font
        {"Sama", 8}, {"Samc", 8}, {"Esama", 8}, {"ESAMB", 8}, {"Samd", -1}, {"Esam", -1},
        {"LTibetan", 9}, {"LMantra", 9}, {"lmantra", 9},
        {"TCRC Bod-Yig", 10}, {"TCRC Youtso", 10}, {"TCRC Youtsoweb", 10}, {"TCRC", -1},
        {"Dedris-a", 5}, {"Ededris-vowa", 5}, {"Arial", -1}, {"", -1},
    };
    for (const Case& c : cases) {
        const QString font = QString::fromUtf8(c.font);
        const auto family = FamilyFontRule(font);
        EXPECT_EQ(family ? EncodingIndex(*family) : -1, c.family) << c.font;
        // The detection rule names the same encoding; the legacy rules none of them.
        const auto rule = FontEncodingRule(font);
        EXPECT_EQ(rule ? EncodingIndex(*rule) : -1, c.family) << c.font;
        EXPECT_FALSE(LegacyFontRule(font).has_value()) << c.font;
        if (c.family >= 6) {
            EXPECT_TRUE(ConfirmTest(EncodingByIndex(c.family), font)) << c.font;
        }
    }
    EXPECT_EQ(FamilyFontKey(QStringLiteral("Esamc")), "SAMC");
    EXPECT_EQ(FamilyFontKey(QStringLiteral("TCRC Youtsoweb")), "TCRC BOD-YIG");
    EXPECT_EQ(FamilyFontKey(QStringLiteral("Ededris-a1")), "DEDRIS-A1");

    const char* codes[] = {"TMW", "TM", "Sambhota1", "LTibetan", "TCRC", "EWTS"};
    const char* fonts[] = {"TibetanMachineWeb", "TibetanMachine", "Sama", "LTibetan", "TCRC Bod-Yig", "Tahoma"};
    const int displayLines[] = {15, 16, 17, 18, 19, 39};  // the names the panel's list shows
    for (int i = 0; i < 6; ++i) {
        const Encoding e = EncodingByIndex(kEncodingCount + i);
        EXPECT_EQ(EncodingCode(e), codes[i]);
        EXPECT_EQ(EncodingByCode(codes[i]), e);
        EXPECT_EQ(EncodingByCodeLoose(QString::fromLatin1(codes[i]).toLower()), e);
        EXPECT_EQ(CanonicalFont(e), fonts[i]);
        EXPECT_EQ(IsFontFamily(e), e != Encoding::EWTS);
        EXPECT_TRUE(HasRoute(e, Encoding::BZD));
        EXPECT_EQ(EncodingDisplayLine(e), displayLines[i]);
    }
    EXPECT_EQ(PairCode(Encoding::TMW, Encoding::EWTS), "TMW-EWTS");
    EXPECT_FALSE(EncodingByCode(QStringLiteral("ewts")).has_value());
    // Transliteration fits a Latin or a Unicode Tibetan font, not a legacy one.
    EXPECT_TRUE(ConfirmTest(Encoding::EWTS, QStringLiteral("Times New Roman")));
    EXPECT_TRUE(ConfirmTest(Encoding::EWTS, kHimalayaFont));
    EXPECT_FALSE(ConfirmTest(Encoding::EWTS, QStringLiteral("TibetanMachineWeb")));
    EXPECT_FALSE(ConfirmTest(Encoding::TMW, QStringLiteral("TibetanMachine")));
}

TEST(FontFamilies, EveryTableLoadsEveryRowAndEveryCellIsReachable) {
    const struct { Encoding family; size_t rows; int fonts; } tables[] = {
        {Encoding::TMW, 882, 10}, {Encoding::TM, 883, 5}, {Encoding::Sambhota1, 630, 3},
        {Encoding::LTibetan, 363, 2}, {Encoding::TCRC, 200, 1},
    };
    for (const auto& t : tables) {
        const FontFamilyTable to = LoadFontFamilyTable(t.family, FamilyDirection::ToUnicode);
        const FontFamilyTable from = LoadFontFamilyTable(t.family, FamilyDirection::FromUnicode);
        const std::string code = EncodingCode(t.family).toStdString();
        ASSERT_EQ(to.rows().size(), t.rows) << code;
        EXPECT_EQ(to.fonts().size(), t.fonts) << code;
        int high = 0;
        for (size_t r = 0; r < to.rows().size(); ++r) {
            const FontFamilyTable::Row& row = to.rows()[r];
            const QString& font = to.fonts()[row.font];
            EXPECT_EQ(FamilyFontRule(font), t.family) << code << " " << font.toStdString();
            // No pair of font and byte comes twice: every row is the one its cell gives.
            EXPECT_EQ(to.rowAt(to.fontIndexOfName(font), row.character), int(r)) << code << " row " << r;
            if (row.character >= 0x80) ++high;
            // The reverse lookup gives the first row that shows the same text.
            const int first = from.rowOfSequence(from.rows()[r].unicode);
            ASSERT_GE(first, 0) << code << " row " << r;
            EXPECT_LE(first, int(r));
            EXPECT_EQ(from.rows()[size_t(first)].unicode, from.rows()[r].unicode);
        }
        // TMW's fonts use 0x21..0x7E only; the others reach into code page 1252.
        EXPECT_EQ(high > 0, t.family != Encoding::TMW) << code;
    }
}

TEST(FontFamilies, LoaderRulesOnASmallTable) {
    RegisterTableResource(QStringLiteral("TEST-FAMILY"),
                          MakeTableBytes({
                              u"!\tཀ\tTibetanMachineWeb"_qs,
                              u"!\tཁ\tTibetanMachineWeb"_qs,    // the same font and byte: the first stays
                              u"\"\tཀ\tTibetanMachineWeb1"_qs,  // the same text: Unicode -> family keeps '!'
                              u"ab\tག\tTibetanMachineWeb"_qs,   // not one character
                              u"#\t\tTibetanMachineWeb"_qs,     // no Unicode text
                              u"\t"_qs,
                              u"$\tང"_qs,                        // two fields
                              u"\u2019\tཅ\tTibetanMachineWeb"_qs,  // byte 0x92 as code page 1252 has it
                              u"\u0081\tཆ\tTibetanMachineWeb"_qs,  // a byte code page 1252 leaves undefined
                              u"\u0101\tཇ\tTibetanMachineWeb"_qs,  // a character that is no byte
                          }));
    const FontFamilyTable t = LoadFontFamilyTable(QStringLiteral("TEST-FAMILY"), Encoding::TMW,
                                                  FamilyDirection::ToUnicode);
    EXPECT_EQ(t.rows().size(), 6u);
    const int font = t.fontIndexOfName(QStringLiteral("tibetanmachineweb"));
    ASSERT_GE(font, 0);
    auto at = [&](char16_t c) { return t.rowAt(font, c) < 0 ? QString() : t.rows()[size_t(t.rowAt(font, c))].unicode; };
    EXPECT_EQ(at(u'!'), u"ཀ"_qs);
    EXPECT_EQ(t.value(QStringLiteral("TIBETANMACHINEWEB !")), u"ཀ"_qs);
    // A byte reads the same whichever way the document's reader decoded it: the code
    // page 1252 character, the Latin-1 character, a symbol font's private-use one.
    for (char16_t c : {char16_t(0x2019), char16_t(0x0092), char16_t(0xF092)}) EXPECT_EQ(at(c), u"ཅ"_qs) << int(c);
    EXPECT_EQ(at(0x0081), u"ཆ"_qs);
    EXPECT_EQ(at(0xF081), u"ཆ"_qs);
    EXPECT_EQ(at(0xF021), u"ཀ"_qs);
    EXPECT_TRUE(at(0x0101).isEmpty());
    EXPECT_TRUE(at(u'#').isEmpty());
    EXPECT_EQ(t.fontIndexOfName(QStringLiteral("TibetanMachineWeb5")), FontFamilyTable::kFamilyNoRows);
    EXPECT_EQ(t.fontIndexOfName(QStringLiteral("Arial")), FontFamilyTable::kNoRows);

    const FontFamilyTable r = LoadFontFamilyTable(QStringLiteral("TEST-FAMILY"), Encoding::TMW,
                                                  FamilyDirection::FromUnicode);
    EXPECT_EQ(r.characterFor(u"ཀ"_qs), "!");
    EXPECT_EQ(r.fontFor(u"ཀ"_qs), "TibetanMachineWeb");
    EXPECT_EQ(r.characterFor(u"ཇ"_qs), u"\u0101"_qs);

    // The Dedris fonts keep their rule: printable ASCII only.
    const FontFamilyTable dedris = LoadFontFamilyTable(Encoding::Sambhota, FamilyDirection::ToUnicode);
    const int a = dedris.fontIndexOfName(QStringLiteral("Dedris-a"));
    EXPECT_GE(dedris.rowAt(a, u'!'), 0);
    EXPECT_LT(dedris.rowAt(a, 0xF021), 0);
}

TEST(FontFamilies, CharactersByFontToUnicode) {
    const struct { Encoding family; const char* font; const char16_t* text; const char16_t* unicode; } cases[] = {
        // TMW: a stack; ུ drawn at several heights reads the same; a symbol font's reading.
        {Encoding::TMW, "TibetanMachineWeb1", u"V", u"\u0F62\u0F90\u0FB1"},
        {Encoding::TMW, "TibetanMachineWeb", u"!o!z-", u"\u0F40\u0F74\u0F40\u0F74\u0F0B"},
        {Encoding::TMW, "tibetanmachineweb", u"\uF021", u"\u0F40"},
        // TM: bytes from 0x80 as code page 1252 and as Latin-1 read them.
        {Encoding::TM, "TibetanMachineSkt1", u"\u201A\u0082", u"\u0F5B\u0FB7\u0FAB\u0FB7\u0F5B\u0FB7\u0FAB\u0FB7"},
        {Encoding::TM, "TibetanMachine", u"!\u00A5!\u00B3", u"\u0F40\u0F74\u0F40\u0F74"},
        {Encoding::TM, "TibetanMachine", u"z", u"\u0F62\u0F90\u0FB1"},
        // Sambhota 1.0: the same byte in two fonts; an undefined byte; the E twins.
        {Encoding::Sambhota1, "Samb", u"\u20AC", u"\u0F51\u0FB7\u0FA3\u0FB1"},
        {Encoding::Sambhota1, "Samc", u"\u20AC", u"\u0F56\u0FB7\u0F71\u0F74"},
        {Encoding::Sambhota1, "Samc", u"\u0081", u"\u0F56\u0FB7\u0FB2\u0F71\u0F74"},
        {Encoding::Sambhota1, "Esamc", u"\u0081", u"\u0F56\u0FB7\u0FB2\u0F71\u0F74"},
        {Encoding::Sambhota1, "Sama", u"@\u00C9@\u00CC", u"\u0F40\u0F72\u0F40\u0F72"},
        // LTibetan and LMantra.
        {Encoding::LTibetan, "LTibetan", u"\u0081", u"\u0F62\u0FA4"},
        {Encoding::LTibetan, "LMantra", u"Q$Q\u00D0", u"\u0F40\u0F74\u0F40\u0F74"},
        // TCRC Bod-Yig and its twins.
        {Encoding::TCRC, "TCRC Bod-Yig", u"A", u"\u0F62\u0F90\u0FB1"},
        {Encoding::TCRC, "TCRC Youtso", u"A", u"\u0F62\u0F90\u0FB1"},
        {Encoding::TCRC, "TCRC Youtsoweb", u";\u0152;\u00D7", u"\u0F40\u0F71\u0F40\u0F71"},
        // Other fonts, spaces and breaks match nothing.
        {Encoding::TMW, "Arial", u"!", u"!"},
        {Encoding::TMW, "TibetanMachineWeb", u"! \r\n!", u"\u0F40 \r\n\u0F40"},
        {Encoding::TCRC, "TibetanMachineWeb", u"A", u"A"},
    };
    for (const auto& c : cases) {
        const StyledText out = ToUnicode(c.family, StyledText(QString::fromUtf16(c.text), Fmt(QString::fromUtf8(c.font))));
        EXPECT_EQ(Hex(out.plainText()), Hex(QString::fromUtf16(c.unicode))) << c.font << " " << Hex(QString::fromUtf16(c.text)).toStdString();
        EXPECT_EQ(out.runs().size(), 1);
        EXPECT_EQ(out.runFormat(0), Navy(kHimalayaFont, 24));
    }
}

TEST(FontFamilies, UnicodeToFamilyWritesTheFirstRowsFontAndCharacter) {
    const struct { Encoding family; const char16_t* unicode; std::vector<std::pair<const char16_t*, const char*>> runs; } cases[] = {
        {Encoding::TMW, u"\u0F40\u0F74\u0F0B\u0F62\u0F90\u0FB1",
         {{u"!o-", "TibetanMachineWeb"}, {u"V", "TibetanMachineWeb1"}}},
        {Encoding::TM, u"\u0F40\u0F74\u0F0B\u0F66\u0F90\u0FB2", {{u"!\u00A5-\u201E", "TibetanMachine"}}},
        {Encoding::Sambhota1, u"\u0F40\u0F0B\u0F56\u0FB7\u0FB2\u0F71\u0F74", {{u"@-", "Sama"}, {u"\u0081", "Samc"}}},
        {Encoding::LTibetan, u"\u0F40\u0F74\u0F0D", {{u"Q$!", "LTibetan"}}},
        {Encoding::TCRC, u"\u0F40\u0F71\u0F0B\u0F62\u0F90\u0FB1", {{u";\u0152-A", "TCRC Bod-Yig"}}},
    };
    for (const auto& c : cases) {
        StyledText expected;
        // The stacks keep their source's size.
        for (const auto& [text, font] : c.runs) expected.append(QString::fromUtf16(text), Navy(QString::fromUtf8(font), 20));
        const StyledText out = FromUnicode(c.family, StyledText(QString::fromUtf16(c.unicode), Fmt(kHimalayaFont, 20)));
        EXPECT_EQ(out, expected) << EncodingCode(c.family).toStdString();
        // And back.
        EXPECT_EQ(ToUnicode(c.family, out).plainText(), QString::fromUtf16(c.unicode));
    }
}

TEST(FontFamilies, AStackWithoutARowStaysWholeAndIsReported) {
    // TCRC has no ya-btags under letters outside its precomposed stacks: the stack stays
    // whole in Unicode, in the source's font, and the report lists it where it stands.
    const QString text = u"\u0F40\u0F0B\u0F59\u0FB1\u0F7C\u0F0B\u0F40"_qs;
    ConvertOptions o = Options(Encoding::Himalaya, Encoding::TCRC);
    const ConversionResult r = Convert(StyledText(text, Fmt(kHimalayaFont, 24)), o);
    const std::vector<UnconvertedItem> items = r.report.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, u"\u0F59\u0FB1\u0F7C"_qs);
    EXPECT_EQ(r.text.plainText().mid(items[0].firstPosition, 3), items[0].text);
    EXPECT_EQ(r.text.formatAt(int(items[0].firstPosition)).font, kHimalayaFont);
    o.source = Encoding::TCRC;
    o.target = Encoding::Himalaya;
    EXPECT_EQ(Convert(r.text, o).text.plainText(), text);
}

TEST(FontFamilies, CharactersOfAFamilyFontWithoutARowAreReported) {
    const ConvertOptions o = Options(Encoding::TMW, Encoding::Himalaya);
    StyledText in(QStringLiteral("!\u00E9 !"), Fmt(QStringLiteral("TibetanMachineWeb")));
    in.append(QStringLiteral("\u00E9"), Fmt(QStringLiteral("Arial")));
    const ConversionResult r = Convert(in, o);
    EXPECT_EQ(r.text.plainText(), u"\u0F40\u00E9 \u0F40\u00E9"_qs);
    ASSERT_EQ(r.report.items().size(), 1u);  // the space and the Arial character are not counted
    EXPECT_EQ(r.report.items()[0].text, u"\u00E9"_qs);
    EXPECT_EQ(r.report.items()[0].count, 1);
    EXPECT_EQ(r.report.items()[0].firstPosition, 1);
}

TEST(FontFamilies, SeparateEncodingsConvertsEveryFontThroughItsOwnTable) {
    // One document mixing four families, a Chinese-market legacy font and Latin text.
    const ForwardTable bzd = ForwardTable::Load(QStringLiteral("BZD"));
    QString bzdChar, bzdUnicode;
    for (char16_t c = 0x4E00; c < 0xFFFF && bzdChar.isEmpty(); ++c) {
        int len = 0;
        const char16_t* v = bzd.value(c, &len);
        if (len > 0) {
            bzdChar = QChar(c);
            bzdUnicode = QString::fromUtf16(v, len);
        }
    }
    ASSERT_FALSE(bzdChar.isEmpty());
    const StyledText doc = Runs({
        {QStringLiteral("!"), Fmt(QStringLiteral("TibetanMachineWeb"), 20)},
        {QStringLiteral("@"), Fmt(QStringLiteral("Esama"), 20)},
        {QStringLiteral("!"), Fmt(QStringLiteral("Ededris-a"), 20)},
        {QStringLiteral("A"), Fmt(QStringLiteral("TCRC Youtso"), 18)},
        {bzdChar, Fmt(QStringLiteral("BZDBT"), 12)},
        {QStringLiteral(" ok"), Fmt(QStringLiteral("Arial"), 10)},
    });
    const StyledText expected = Runs({
        {u"\u0F40\u0F40\u0F40"_qs, Navy(kHimalayaFont, 20)},
        {u"\u0F62\u0F90\u0FB1"_qs, Navy(kHimalayaFont, 18)},
        {bzdUnicode, Navy(kHimalayaFont, 24)},  // the BZD fonts' sizes double
        {QStringLiteral(" ok"), Navy(QStringLiteral("Arial"), 10)},
    });
    // Whichever of the encodings is the source.
    for (Encoding source : {Encoding::TMW, Encoding::Sambhota, Encoding::TCRC, Encoding::BZD}) {
        EXPECT_EQ(ToUnicode(source, doc, ConversionMode::SeparateEncodings), expected) << EncodingCode(source).toStdString();
    }
    // The plain conversion converts the source family's fonts only.
    EXPECT_EQ(ToUnicode(Encoding::TMW, doc).plainText(), u"\u0F40@!A"_qs + bzdChar + u" ok"_qs);
}

TEST(FontFamilies, SeparateEncodingsFromUnicodeKeepsSizesAndOtherFonts) {
    StyledText in(u"\u0F40\u0F74"_qs, Fmt(kHimalayaFont, 18));
    in.append(QStringLiteral(" Word "), Fmt(QStringLiteral("Times"), 10));
    in.append(u"\u0F62\u0F90\u0FB1"_qs, Fmt(kHimalayaFont, 30));
    EXPECT_EQ(FromUnicode(Encoding::TMW, in, ConversionMode::SeparateEncodings),
              Runs({{QStringLiteral("!o"), Navy(QStringLiteral("TibetanMachineWeb"), 18)},
                    {QStringLiteral(" Word "), Navy(QStringLiteral("Times"), 10)},
                    {QStringLiteral("V"), Navy(QStringLiteral("TibetanMachineWeb1"), 30)}}));
    // The plain conversion keeps the sizes too.
    EXPECT_EQ(FromUnicode(Encoding::TMW, in), FromUnicode(Encoding::TMW, in, ConversionMode::SeparateEncodings));
}

TEST(FontFamilies, OnlyDedrisDropsTheSpaceTypedAfterATsheg) {
    // Dedris typists put a space after a tsheg for line breaking; the other families'
    // spaces are text.
    EXPECT_EQ(ToUnicode(Encoding::Sambhota, StyledText(QStringLiteral("!- !"), Fmt(QStringLiteral("Dedris-a"))))
                  .plainText(),
              u"\u0F40\u0F0B\u0F40"_qs);
    EXPECT_EQ(ToUnicode(Encoding::TMW, StyledText(QStringLiteral("!- !"), Fmt(QStringLiteral("TibetanMachineWeb"))))
                  .plainText(),
              u"\u0F40\u0F0B \u0F40"_qs);
    // In a mixed document the Dedris rule holds for Dedris text only.
    const StyledText mixed = Runs({{QStringLiteral("!-"), Fmt(QStringLiteral("Dedris-a"))},
                                   {QStringLiteral(" !"), Fmt(QStringLiteral("TibetanMachineWeb"))}});
    EXPECT_EQ(ToUnicode(Encoding::Sambhota, mixed, ConversionMode::SeparateEncodings).plainText(),
              u"\u0F40\u0F0B \u0F40"_qs);
}

TEST(FontFamilies, RouteSetsTheFontBoxToTheFirstFontAndConvertsBetweenFamilies) {
    Session s;
    LoadDocument(s, StyledText(u"\u0F62\u0F90\u0FB1\u0F0B\u0F40"_qs, Fmt(kHimalayaFont, 24)));
    ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, Encoding::TMW));
    EXPECT_EQ(s.doc.fontBox(), "TibetanMachineWeb1");
    EXPECT_EQ(s.editor().text(), "V-!");
    CaptureText(s, s.editor());
    ASSERT_TRUE(RunRoute(s, Encoding::TMW, Encoding::TCRC));
    EXPECT_EQ(s.editor().text(), "A-;");
    EXPECT_EQ(s.doc.fontBox(), "TCRC Bod-Yig");
    CaptureText(s, s.editor());
    ASSERT_TRUE(RunRoute(s, Encoding::TCRC, Encoding::Himalaya));
    EXPECT_EQ(s.editor().text(), u"\u0F62\u0F90\u0FB1\u0F0B\u0F40"_qs);
    EXPECT_EQ(s.doc.fontBox(), kHimalayaFont);
}
