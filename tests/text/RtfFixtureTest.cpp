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
        {QStringLiteral("བོད་ཡིག་ ཀློག་"), Fmt(kHimalaya, 24, kNavy)},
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
        {QStringLiteral("༄༅། །རྒྱ་གར་སྐད་དུ།"), Fmt(kHimalaya, 24, kNavy)},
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
