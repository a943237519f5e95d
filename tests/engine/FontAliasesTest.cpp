// Fonts known under other names: the faces that share a family's code layout, subset
// prefixes, other letter cases and the spellings that drivers and word processors give
// a name. Each is read as the font whose glyph set it carries.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/FontFamilyTable.h"

using namespace varnel;
using namespace varnel::test;

TEST(FontAliases, NamesReachTheirFamilyAndTheFontTheyShareGlyphsWith) {
    struct Case { const char* font; int family; const char* key; };  // family -1: none
    const Case cases[] = {
        // Tibetan Machine's other faces and their Sanskrit fonts.
        {"TibetanChogyal", 7, "TIBETANMACHINE"}, {"TibetanClassic", 7, "TIBETANMACHINE"},
        {"TibetanCalligraphic", 7, "TIBETANMACHINE"}, {"DzongkhaCalligraphic", 7, "TIBETANMACHINE"},
        {"TibetanChogyalSkt1", 7, "TIBETANMACHINESKT1"}, {"TibetanClassicSkt4", 7, "TIBETANMACHINESKT4"},
        {"Dzongkha Calligraphic Skt2", 7, "TIBETANMACHINESKT2"}, {"tibetancalligraphicskt3", 7, "TIBETANMACHINESKT3"},
        {"TibetanChogyalSkt5", -1, "TIBETANCHOGYALSKT5"},
        // The Dedris look-alikes and the Dedris names as systems rewrite them.
        {"Khamdris-a1", 5, "DEDRIS-A1"}, {"KHAMDRIS-VOWA", 5, "DEDRIS-VOWA"}, {"Khamdris a", 5, "DEDRIS-A"},
        {"ABCDEF+Dedris-a1", 5, "DEDRIS-A1"}, {"QWERTY+Ededris-c3", 5, "DEDRIS-C3"},
        {"Dedris a1", 5, "DEDRIS-A1"}, {"DedrisA1", 5, "DEDRIS-A1"}, {"Dedris-b2,Bold", 5, "DEDRIS-B2"},
        {"Dedris-syma-Regular", 5, "DEDRIS-SYMA"}, {"Khamdri", -1, "KHAMDRI"},
        // The other families.
        {"ABCDEF+TibetanMachineWeb3", 6, "TIBETANMACHINEWEB3"}, {"Tibetan Machine Web 3", 6, "TIBETANMACHINEWEB3"},
        {"TibetanMachineWeb3,BoldItalic", 6, "TIBETANMACHINEWEB3"}, {"TibetanMachineWeb-Regular", 6, "TIBETANMACHINEWEB"},
        {"TibetanMachineWeb Bold", 6, "TIBETANMACHINEWEB"}, {"TibetanMachineWeb10", -1, "TIBETANMACHINEWEB10"},
        {"ESAMB,Italic", 8, "SAMB"}, {"ABCDEF+LMantra", 9, "LMANTRA"},
        {"TCRCBodYig", 10, "TCRC BOD-YIG"}, {"TCRC-Youtso", 10, "TCRC BOD-YIG"}, {"tcrc_youtsoweb", 10, "TCRC BOD-YIG"},
        // Not a family: a Unicode font, a Latin font behind a prefix, a lone prefix.
        {"Tibetan Machine Uni", -1, "TIBETAN MACHINE UNI"}, {"ABCDEF+Arial", -1, "ARIAL"}, {"ABCDEF+", -1, "ABCDEF+"},
    };
    for (const Case& c : cases) {
        const QString font = QString::fromUtf8(c.font);
        const auto family = FamilyFontRule(font);
        EXPECT_EQ(family ? EncodingIndex(*family) : -1, c.family) << c.font;
        const auto rule = FontEncodingRule(font);
        EXPECT_EQ(rule ? EncodingIndex(*rule) : -1, c.family) << c.font;
        EXPECT_EQ(FamilyFontKey(font), QString::fromUtf8(c.key)) << c.font;
        if (c.family >= 0) {
            EXPECT_TRUE(ConfirmTest(EncodingByIndex(c.family), font)) << c.font;
            EXPECT_FALSE(ConfirmTest(Encoding::EWTS, font)) << c.font;
        }
    }
}

TEST(FontAliases, LegacyNamesLoseOnlyPrefixesAndStyles) {
    struct Case { const char* font; int expected; };  // -1: none
    const Case cases[] = {
        {"ABCDEF+BZDBT", 0}, {"BZDBT,Bold", 0}, {"CHINATIBET-Regular", 1}, {"ABCDEF+CHINATIBET", 1},
        {"ABCDEF+方正藏文新白体", 2}, {"ABCDEF+JBHGZWBZ", 3}, {"Microsoft Himalaya,Bold", 4},
        // The legacy names keep their letter case: another case is another font.
        {"bzdbt", -1}, {"ABCDEF+ChinaTibet", -1}, {"abcdef+BZDBT", -1},
    };
    for (const Case& c : cases) {
        const auto e = FontEncodingRule(QString::fromUtf8(c.font));
        EXPECT_EQ(e ? EncodingIndex(*e) : -1, c.expected) << c.font;
    }
    EXPECT_EQ(BareFontName(QStringLiteral("  ABCDEF+Dedris-a1,Bold ")), "Dedris-a1");
    EXPECT_EQ(BareFontName(QStringLiteral("A-Tibetan")), "A-Tibetan");
    EXPECT_EQ(BareFontName(QStringLiteral("Regular")), "Regular");
    EXPECT_TRUE(ConfirmTest(Encoding::BZD, QStringLiteral("ABCDEF+BZDBT")));
    EXPECT_TRUE(ConfirmTest(Encoding::HG, QStringLiteral("ABCDEF+JBHGZWBZ,Bold")));
}

// Every character that a font of the family's table shows, set in an alias of the font,
// converts to the Unicode that the table's own font name gives.
TEST(FontAliases, ADocumentInEachAliasConvertsLikeItsTwinFont) {
    const struct {
        Encoding family;
        const char* tableFont;
        std::vector<const char*> aliases;
    } cases[] = {
        {Encoding::TM, "TibetanMachine",
         {"TibetanChogyal", "TibetanClassic", "TibetanCalligraphic", "DzongkhaCalligraphic", "ABCDEF+TibetanMachine",
          "tibetan machine,Bold"}},
        {Encoding::TM, "TibetanMachineSkt1", {"TibetanChogyalSkt1", "TibetanClassicSkt1", "DzongkhaCalligraphicSkt1"}},
        {Encoding::TM, "TibetanMachineSkt3", {"TibetanCalligraphicSkt3", "Tibetan Classic Skt3"}},
        {Encoding::TMW, "TibetanMachineWeb", {"ABCDEF+TibetanMachineWeb", "TibetanMachineWeb-Regular"}},
        {Encoding::TMW, "TibetanMachineWeb7", {"Tibetan Machine Web 7", "TIBETANMACHINEWEB7,Bold"}},
        {Encoding::Sambhota, "Dedris-a1", {"Khamdris-a1", "ABCDEF+Dedris-a1", "DEDRIS A1", "Ededris-a1,Bold"}},
        {Encoding::Sambhota, "Dedris-vowa", {"Khamdris-vowa", "XYZABC+Ededris-vowa"}},
        {Encoding::Sambhota1, "Samb", {"ABCDEF+Esamb", "samb,Italic"}},
        {Encoding::LTibetan, "LMantra", {"ABCDEF+LMantra"}},
        {Encoding::TCRC, "TCRC Bod-Yig", {"TCRCBodYig", "ABCDEF+TCRC Youtso"}},
    };
    for (const auto& c : cases) {
        const FontFamilyTable t = LoadFontFamilyTable(c.family, FamilyDirection::ToUnicode);
        const QString tableFont = QString::fromUtf8(c.tableFont);
        const int font = t.fontIndexOfName(tableFont);
        ASSERT_GE(font, 0) << c.tableFont;
        QString text;
        for (int b = 0x21; b < 0x100; ++b)
            if (t.rowAt(font, char16_t(b)) >= 0) text += QChar(b) + QStringLiteral(" ");
        ASSERT_GT(text.size(), 20) << c.tableFont;
        const auto convert = [&](const QString& name) {
            return Convert(StyledText(text, Fmt(name)), Options(c.family, Encoding::Himalaya));
        };
        const ConversionResult twin = convert(tableFont);
        EXPECT_NE(twin.text.plainText(), text);
        for (const char* alias : c.aliases) {
            const ConversionResult r = convert(QString::fromUtf8(alias));
            EXPECT_EQ(r.text.plainText(), twin.text.plainText()) << alias;
            EXPECT_EQ(r.report.occurrences(), twin.report.occurrences()) << alias;
        }
    }
}
