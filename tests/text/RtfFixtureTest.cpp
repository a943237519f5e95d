// Documents written by word processors: LibreOffice's own RTF (converted once from the
// flat ODT beside it) and hand-written files in Word's style.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "text/rtf/Rtf.h"

using namespace varnel;

namespace {

QByteArray Fixture(const QString& name) {
    QFile f(QStringLiteral(VARNEL_TEST_DATA "/rtf/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

CharFormat Fmt(const QString& font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = font;
    f.size = size;
    f.color = color;
    return f;
}

struct Span {
    QString text;
    CharFormat format;
};

// Each span must occur, in order, with every character in the given format.
void ExpectSpans(const StyledText& t, const std::vector<Span>& spans) {
    const QString plain = t.plainText();
    int from = 0;
    for (const Span& s : spans) {
        const int at = int(plain.indexOf(s.text, from));
        ASSERT_GE(at, 0) << "missing: " << s.text.toStdString() << " in " << plain.toStdString();
        for (int i = at; i < at + s.text.size(); ++i) {
            const CharFormat f = t.formatAt(i);
            EXPECT_EQ(f.font, s.format.font) << s.text.toStdString() << " at " << i - at;
            EXPECT_EQ(f.size, s.format.size) << s.text.toStdString() << " at " << i - at;
            EXPECT_EQ(f.color, s.format.color) << s.text.toStdString() << " at " << i - at;
            EXPECT_EQ(f.bold, s.format.bold) << s.text.toStdString();
            EXPECT_EQ(f.italic, s.format.italic) << s.text.toStdString();
            EXPECT_EQ(f.underline, s.format.underline) << s.text.toStdString();
            EXPECT_EQ(f.strike, s.format.strike) << s.text.toStdString();
        }
        from = at + int(s.text.size());
    }
}

const QString kHimalaya = QStringLiteral("Microsoft Himalaya");
const QString kSerif = QStringLiteral("Liberation Serif");

}  // namespace

TEST(RtfFixture, LibreOfficeMixedScriptsAndLegacyFonts) {
    const rtf::ReadResult r = rtf::ReadRtf(Fixture(QStringLiteral("libreoffice-mixed.rtf")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text.plainText(),
              QStringLiteral("བོད་ཡིག་ ཀློག་中文 字Latin text\r\nAB;C{d}\\efghསྒྲུབ་པ།\r\n"
                             "仓沧藏︶丂丄勔簿部＃啊阿埃\r\nStyled\tཀ\r\n\r\n༄༅། །རྒྱ་གར་སྐད་དུ།\r\n第二行\r\n"
                             "བཀྲ་ཤིས།吉祥bold\r\n"));
    CharFormat styled = Fmt(QStringLiteral("Tahoma"), 11);
    styled.bold = styled.italic = styled.underline = styled.strike = true;
    CharFormat tibBold = Fmt(kHimalaya, 20);
    tibBold.bold = tibBold.italic = true;
    CharFormat chiBold = Fmt(QStringLiteral("宋体"), 10.5);
    chiBold.bold = true;
    CharFormat latBold = Fmt(QStringLiteral("Tahoma"), 12);
    latBold.bold = true;
    ExpectSpans(r.text, {
        // A space in a left-to-right run takes the run's Latin font, here the paragraph's;
        // in a portion that LibreOffice marks \dbch it takes the East Asian font.
        {QStringLiteral("བོད་ཡིག་"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral(" "), Fmt(kSerif, 12, kNavy)},
        {QStringLiteral("ཀློག་"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral("中文 字"), Fmt(QStringLiteral("宋体"), 12, 0xFF0000)},
        {QStringLiteral("Latin text"), Fmt(QStringLiteral("Tahoma"), 9.5, 0x000000)},
        {QStringLiteral("AB;C{d}\\e"), Fmt(QStringLiteral("Dedris-a"), 20, 0x800080)},
        {QStringLiteral("fgh"), Fmt(QStringLiteral("Dedris-b2"), 20)},
        {QStringLiteral("སྒྲུབ་པ།"), Fmt(QStringLiteral("Tibetan Machine Uni"), 16, 0x008000)},
        {QStringLiteral("仓沧藏︶"), Fmt(QStringLiteral("BZDBT"), 14, 0x0000FF)},
        {QStringLiteral("丂丄勔"), Fmt(QStringLiteral("CHINATIBET"), 18)},
        {QStringLiteral("簿部＃"), Fmt(QStringLiteral("方正藏文新白体"), 16, 0x808000)},
        {QStringLiteral("啊阿埃"), Fmt(QStringLiteral("JBHGZWBZ"), 15.5)},
        {QStringLiteral("Styled"), styled},
        {QStringLiteral("ཀ"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral("༄༅།"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral(" "), Fmt(kSerif, 12, kNavy)},
        {QStringLiteral("།རྒྱ་གར་སྐད་དུ།"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral("第二行"), Fmt(QStringLiteral("宋体"), 12, 0xFF0000)},
        // bold and italic of the complex and East Asian slots (\ab, \ai after \rtlch or \dbch)
        {QStringLiteral("བཀྲ་ཤིས།"), tibBold},
        {QStringLiteral("吉祥"), chiBold},
        {QStringLiteral("bold"), latBold},
    });
}

TEST(RtfFixture, WordStyleAssociatedFontsAndDestinations) {
    const rtf::ReadResult r = rtf::ReadRtf(Fixture(QStringLiteral("word-style.rtf")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // No footer, list text, style names, info, theme or bookmark text; the field keeps
    // its result only.
    EXPECT_EQ(r.text.plainText(), QStringLiteral("བོད་ཡིག中文 Latin link\r\n仓沧AB;C簿部\r\n"));
    CharFormat link = Fmt(QStringLiteral("Tahoma"), 10.5, 0x0000FF);
    link.underline = true;
    ExpectSpans(r.text, {
        {QStringLiteral("བོད་ཡིག"), Fmt(kHimalaya, 24, kNavy)},
        {QStringLiteral("中文"), Fmt(QStringLiteral("宋体"), 12, 0xFF0000)},
        {QStringLiteral(" Latin "), Fmt(QStringLiteral("Tahoma"), 12)},
        {QStringLiteral("link"), link},
        {QStringLiteral("仓沧"), Fmt(QStringLiteral("BZDBT"), 14, 0x008000)},
        {QStringLiteral("AB;C"), Fmt(QStringLiteral("Dedris-a"), 20)},
        {QStringLiteral("簿部"), Fmt(QStringLiteral("方正藏文新白体"), 16)},
    });
}

// Word's runs name the complex-script font (\rtlch\fcs1 \af0) before the Latin one
// (\ltrch\fcs0 \f53\loch\af53); some name no Latin font and take the paragraph's. A
// Dedris run of only a tsheg "-" and a space, a shad ",", digits, or a paragraph break
// keeps the run's Dedris font; the first character, a space in the paragraph's own
// font, keeps Calibri.
TEST(RtfFixture, WordDedrisRunsKeepTheirFontsForTshegsDigitsAndSpaces) {
    const rtf::ReadResult r = rtf::ReadRtf(Fixture(QStringLiteral("word-dedris.rtf")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text.plainText(), QStringLiteral(" !- $- %- ?, 12\r\n!- - $-\r\n"));
    const QString a = QStringLiteral("Dedris-a");
    ExpectSpans(r.text, {
        {QStringLiteral(" "), Fmt(QStringLiteral("Calibri"), 18)},
        {QStringLiteral("!- $- "), Fmt(a, 18)},
        {QStringLiteral("%"), Fmt(QStringLiteral("Dedris-a1"), 18)},
        {QStringLiteral("- ?"), Fmt(a, 18)},
        {QStringLiteral(", "), Fmt(QStringLiteral("Dedris-vowa"), 18)},
        // the second paragraph's runs take Dedris-a from its style
        {QStringLiteral("12\r\n!- - $-\r\n"), Fmt(a, 18)},
    });
}

// Chinese as Word writes it: ideographs in the \dbch font, digits and the em dash in
// the \loch and \hich font (Calibri), also where a run names no Latin font or the
// digit stands between ideographs; a run whose three fonts are all SimSun keeps its
// digits and spaces in SimSun.
TEST(RtfFixture, WordChineseDigitsTakeTheLatinFont) {
    const rtf::ReadResult r = rtf::ReadRtf(Fixture(QStringLiteral("word-chinese-digits.rtf")));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text.plainText(), QStringLiteral("第2024年3月—第5章， 10。\r\n"));
    const CharFormat song = Fmt(QStringLiteral("宋体"), 10.5);
    const CharFormat latin = Fmt(QStringLiteral("Calibri"), 10.5);
    ExpectSpans(r.text, {
        {QStringLiteral("第"), song},
        {QStringLiteral("2024"), latin},
        {QStringLiteral("年"), song},
        {QStringLiteral("3"), latin},
        {QStringLiteral("月"), song},
        {QStringLiteral("—"), latin},
        {QStringLiteral("第"), song},
        {QStringLiteral("5"), latin},
        {QStringLiteral("章， 10。"), song},
        {QStringLiteral("\r\n"), latin},
    });
}

// Every fixture, and every input the fuzzer ever found failing (tests/data/rtf/fuzz),
// reads without harm; reading what the writer makes of it gives the same runs.
TEST(RtfFixture, EveryFixtureSurvivesWriteAndRead) {
    int count = 0;
    for (const QString& sub : {QStringLiteral("rtf"), QStringLiteral("rtf/fuzz")}) {
        const QDir dir(QStringLiteral(VARNEL_TEST_DATA "/") + sub);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            if (name.endsWith(QStringLiteral(".fodt"))) continue;
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const rtf::ReadResult first = rtf::ReadRtf(f.readAll());
            ++count;
            if (!first.ok) continue;  // an unreadable input only has to fail cleanly
            const rtf::ReadResult second = rtf::ReadRtf(rtf::WriteRtf(first.text));
            ASSERT_TRUE(second.ok) << name.toStdString();
            EXPECT_EQ(second.text.plainText(), first.text.plainText()) << name.toStdString();
            EXPECT_TRUE(second.text == first.text) << name.toStdString();
        }
    }
    EXPECT_GE(count, 3);
}
