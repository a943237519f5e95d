/*
 * Checks the RTF strings that RtfEscapes builds from plain text. FontSwitchedRtf writes kHeader
 * and then a body that switches font and size at each change of character class;
 * InsertEscapedRtfText and EscapeRunRtf write the same escapes without any font words;
 * FontSwitchedRuns gives the classes as StyledText runs. Every UTF-16 unit is written as a \U
 * escape of its signed 16-bit value.
 */
#include <gtest/gtest.h>

#include "text/RtfEscapes.h"

using namespace varnel;

namespace {
// The exact header FontSwitchedRtf writes after its opening brace: \f0 is the Tibetan font, \f1 a
// font whose name is given as charset-134 bytes, and \f2 the font for every other character.
const QString kHeader = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Microsoft Himalaya;}{\\f1\\fmodern\\fprq6\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f2\\fmodern\\fprq6\\fcharset0 "
    "Tahoma;}}");
// Builds a QString from raw UTF-16 units, so private-use units and the two halves of a surrogate
// pair can be given exactly.
QString Units(std::initializer_list<char16_t> units) {
    QString s;
    for (char16_t u : units) s += QChar(u);
    return s;
}
}  // namespace

TEST(RtfEscapes, EmptyText) {
    EXPECT_EQ(FontSwitchedRtf(QString()), u'{' + kHeader + QStringLiteral("}}"));
    EXPECT_EQ(InsertEscapedRtfText(QString()), QStringLiteral("{{\\rtf1\\fbidis\\ansi}}"));
    // Even with no text, EscapeRunRtf starts with the marker and an empty {\rtf1} group.
    EXPECT_EQ(EscapeRunRtf(QString()), QStringLiteral("@#${{\\rtf1}}}"));
}

TEST(RtfEscapes, FontSwitchedBodies) {
    struct Case { QString text; QString body; };
    // Font and size words appear only where the class changes, so two Tibetan units share one
    // \f0\fs48. \fs counts half-points: 48 for Tibetan, 24 otherwise. Units from 0x8000 wrap
    // negative: 0x9FA5 is 40869, and 40869 - 65536 = -24667.
    const Case cases[] = {
        {Units({0x0F40, 0x0F72, 0x0020, 0x4E00}),
         QStringLiteral("\\f0\\fs48\\U3904?\\U3954?\\f2\\fs24\\U32?\\f1\\fs24\\U19968?")},
        {QStringLiteral("\r\n"), QStringLiteral("\\f2\\fs24\\U13?\\U10?")},
        // U+0FD0 is above the Tibetan class; U+2018 is "other", U+2019 "wide".
        {Units({0x0FCF, 0x0FD0}), QStringLiteral("\\f0\\fs48\\U4047?\\f2\\fs24\\U4048?")},
        {Units({0x2018, 0x2019}), QStringLiteral("\\f2\\fs24\\U8216?\\f1\\fs24\\U8217?")},
        // Negative values from U+8000 on; private use and a surrogate pair are wide.
        {Units({0x9FA5, 0xF300, 0xD83D, 0xDE00}),
         QStringLiteral("\\f1\\fs24\\U-24667?\\U-3328?\\U-10179?\\U-8704?")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontSwitchedRtf(c.text), u'{' + kHeader + c.body + QStringLiteral("}}")) << c.body.toStdString();
}

TEST(RtfEscapes, PlainEscapeForms) {
    // 0xF300 is 62208, written as 62208 - 65536 = -3328; 0x41 stays 65.
    const QString t = Units({0x0F40, 0xF300, 0x0041});
    EXPECT_EQ(InsertEscapedRtfText(t), QStringLiteral("{{\\rtf1\\fbidis\\ansi\\U3904?\\U-3328?\\U65?}}"));
    EXPECT_EQ(EscapeRunRtf(t), QStringLiteral("@#${{\\rtf1}\\U3904?\\U-3328?\\U65?}}"));
    EXPECT_TRUE(EscapeRunRtf(t).startsWith(kRtfEscapeMarker));
}

TEST(RtfEscapes, FontSwitchedRunsMatchTheClasses) {
    CharFormat at;
    at.color = kNavy;
    // The two Tibetan units form one run, and the space and the ideograph form one run each. The
    // final tsheg follows the ideograph, so it starts a fourth run. That gives four runs, with
    // sizes in points: 24 for Tibetan, 12 otherwise.
    const StyledText runs = FontSwitchedRuns(Units({0x0F40, 0x0F72, 0x0020, 0x4E00, 0x0F0B}), at);
    ASSERT_EQ(runs.runs().size(), 4);
    EXPECT_EQ(runs.runs()[0].format.font, "Microsoft Himalaya");
    EXPECT_EQ(runs.runs()[0].format.size, 24);
    EXPECT_EQ(runs.runs()[1].format.font, "Tahoma");
    EXPECT_EQ(runs.runs()[1].format.size, 12);
    EXPECT_EQ(runs.runs()[2].format.font, QStringLiteral("宋体"));
    EXPECT_EQ(runs.runs()[3].text, Units({0x0F0B}));
    // Font and size come from the class, but the caller's colour is kept in every run.
    for (const StyledRun& r : runs.runs()) EXPECT_EQ(r.format.color, kNavy);
}
