// The upper half (0x80..0xFF) of every font family's fonts through RTF: written as the
// font's 8-bit code in a symbol font, as word processors write them, and read back as
// the same code in the same font, so that Unicode -> family -> RTF -> Unicode loses
// nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStringList>

#include "DocumentTestSupport.h"
#include "documents/LibreOffice.h"
#include "documents/OpenFile.h"
#include "documents/WriteFile.h"
#include "session/Session.h"
#include "engine/Convert.h"
#include "engine/FontFamilyTable.h"
#include "text/Encodings.h"
#include "text/StyledText.h"
#include "text/rtf/Rtf.h"

namespace varnel {
namespace {

const Encoding kFamilies[] = {Encoding::Sambhota, Encoding::TMW, Encoding::TM,
                              Encoding::Sambhota1, Encoding::LTibetan, Encoding::TCRC};

// The text as (font, code) pairs, one per character; -1 for a character that stands
// for no 8-bit code.
QList<QPair<QString, int>> Codes(const StyledText& t) {
    QList<QPair<QString, int>> out;
    for (qsizetype r = 0; r < t.runCount(); ++r)
        for (QChar c : t.runText(r)) out.append({t.runFormat(r).font, ByteOfCharacter(c.unicode())});
    return out;
}

// Every code from 0x80 that a font of the family's table shows, in that font, as the
// table spells the character (code page 1252's reading, the undefined bytes as C1
// characters); `codes` counts them.
StyledText UpperHalf(Encoding family, int* codes) {
    const FontFamilyTable table = LoadFontFamilyTable(family, FamilyDirection::ToUnicode);
    StyledText text;
    *codes = 0;
    for (int font = 0; font < table.fonts().size(); ++font)
        for (int b = 0x80; b <= 0xFF; ++b) {
            const int row = table.rowAt(font, char16_t(b));
            if (row < 0) continue;
            text.append(QString(QChar(table.rows()[size_t(row)].character)), CharFormat{table.fonts()[font], 24});
            ++*codes;
        }
    return text;
}

TEST(FamilyRtf, EveryUpperHalfCodeOfEveryFamilyComesBackFromRtf) {
    for (Encoding family : kFamilies) {
        SCOPED_TRACE(EncodingCode(family).toStdString());
        int codes = 0;
        const StyledText text = UpperHalf(family, &codes);
        // Dedris and Tibetan Machine Web put nothing above 0x7F.
        if (family == Encoding::Sambhota || family == Encoding::TMW) {
            EXPECT_EQ(codes, 0);
            continue;
        }
        ASSERT_GT(codes, 50);

        const QByteArray rtf = rtf::WriteRtf(text);
        // Word processors draw a symbol font's 8-bit codes; a \uN? escape of a C1
        // control or of a code page 1252 character names another character.
        EXPECT_FALSE(QString::fromLatin1(rtf).contains(QRegularExpression(QStringLiteral("\\\\u-?\\d+\\?"))));
        EXPECT_TRUE(rtf.contains("\\fcharset2 "));
        EXPECT_FALSE(rtf.contains("\\fcharset0 "));
        EXPECT_TRUE(QString::fromLatin1(rtf).contains(QRegularExpression(QStringLiteral("\\\\'[89a-f][0-9a-f]"))));

        const rtf::ReadResult back = rtf::ReadRtf(rtf);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(Codes(back.text), Codes(text));
        EXPECT_EQ(back.text.plainText(), text.plainText());

        // And the engine reads the same Tibetan from both.
        ConvertOptions o;
        o.source = family;
        o.target = Encoding::Himalaya;
        const ConversionResult direct = Convert(text, o), read = Convert(back.text, o);
        EXPECT_EQ(read.text.plainText(), direct.text.plainText());
        EXPECT_EQ(read.report.items().size(), direct.report.items().size());

        // The stacks of those codes, from Unicode to the family, through RTF and back:
        // what the family's runs say in memory, they say after RTF.
        ConvertOptions to;
        to.source = Encoding::Himalaya;
        to.target = family;
        const StyledText runs = Convert(StyledText(direct.text.plainText(), CharFormat{kHimalayaFont, 24}), to).text;
        const rtf::ReadResult again = rtf::ReadRtf(rtf::WriteRtf(runs));
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(Convert(again.text, o).text.plainText(), Convert(runs, o).text.plainText());
    }
}

TEST(FamilyRtf, UnicodeTextThroughEveryFamilyAndRtfComesBack) {
    QFile f(QStringLiteral(VARNEL_SHARED_DIR "/corpus/kangyur-D1-vinaya-prose.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text =
        QString::fromUtf8(f.read(40000)).section(QLatin1Char('\n'), 0, -2).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    for (Encoding family : kFamilies) {
        SCOPED_TRACE(EncodingCode(family).toStdString());
        ConvertOptions to;
        to.source = Encoding::Himalaya;
        to.target = family;
        const ConversionResult runs = Convert(StyledText(text, CharFormat{kHimalayaFont, 24}), to);
        ASSERT_TRUE(runs.ok);
        ConvertOptions from;
        from.source = family;
        from.target = Encoding::Himalaya;
        const rtf::ReadResult read = rtf::ReadRtf(rtf::WriteRtf(runs.text));
        ASSERT_TRUE(read.ok);
        // What the family's runs say in memory, they say after RTF.
        EXPECT_EQ(Convert(read.text, from).text.plainText(), Convert(runs.text, from).text.plainText());
    }
}

// Word and OpenDocument files are written and read through LibreOffice from and to
// RTF: the upper halves come back as the same stacks.
TEST(FamilyRtf, UpperHalvesComeBackFromDocxAndOdt) {
    if (!LibreOfficeAvailable()) GTEST_SKIP() << "soffice not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    StyledText all;
    for (Encoding family : kFamilies) {
        int codes = 0;
        const StyledText t = UpperHalf(family, &codes);
        all.append(t);
        all.append(QStringLiteral("\r\n"), CharFormat{kHimalayaFont, 24});
    }
    for (OutputFormat format : {OutputFormat::Docx, OutputFormat::Odt}) {
        SCOPED_TRACE(FormatExtension(format).toStdString());
        const QString path = dir.filePath(QStringLiteral("upper.") + FormatExtension(format));
        ASSERT_TRUE(WriteDocumentFile(path, format, all).ok);
        Session s;
        ASSERT_TRUE(OpenDocumentFile(s, path).ok);
        // Every family's font through its own table at once.
        ConvertOptions o;
        o.source = Encoding::TMW;
        o.target = Encoding::Himalaya;
        o.mode = ConversionMode::SeparateEncodings;
        const ConversionResult expected = Convert(all, o), read = Convert(s.editor().content(), o);
        // A last empty paragraph is a word processor's to keep or drop.
        auto trimmed = [](QString t) {
            while (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
            return t;
        };
        EXPECT_EQ(trimmed(read.text.plainText()), trimmed(expected.text.plainText()));
        EXPECT_EQ(read.report.items().size(), expected.report.items().size());
    }
}

TEST(FamilyRtf, SymbolFontTextReadsBackAsItWas) {
    // Only what an 8-bit code reads as goes out as one; the rest keeps its escape.
    const QString chars = QStringLiteral("\u20AC\u0081\u0080\u0178\u00E9\uF0C1\u0F40A");
    StyledText t;
    t.append(chars, CharFormat{QStringLiteral("Sama"), 24});
    const QByteArray rtf = rtf::WriteRtf(t);
    for (const char* piece : {"\\'80", "\\'81", "\\u128?", "\\'9f", "\\'e9", "\\u-3903?", "\\u3904?"})
        EXPECT_TRUE(rtf.contains(piece)) << piece;
    const rtf::ReadResult back = rtf::ReadRtf(rtf);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.text.plainText(), chars);
}

TEST(FamilyRtf, OtherFontsKeepTheirUnicodeEscapes) {
    // Only the families' fonts are symbol fonts: a code page 1252 character or a C1
    // control in any other font is written as the character it is, and read back so.
    StyledText t;
    t.append(QStringLiteral("\u20AC\u0081\u00E9\u0F40"), CharFormat{kHimalayaFont, 24});
    t.append(QStringLiteral("\u20AC"), CharFormat{QStringLiteral("Times New Roman"), 12});
    // Dedris uses printable ASCII only and stays an ANSI font (other readers would take
    // a symbol font's letters as private-use characters).
    t.append(QStringLiteral("AB"), CharFormat{QStringLiteral("Dedris-a"), 12});
    const QByteArray rtf = rtf::WriteRtf(t);
    EXPECT_TRUE(rtf.contains("\\u8364?"));
    EXPECT_FALSE(rtf.contains("\\'80"));
    EXPECT_TRUE(rtf.contains("\\fcharset0 Dedris-a;"));
    EXPECT_FALSE(rtf.contains("\\fcharset2"));
    const rtf::ReadResult back = rtf::ReadRtf(rtf);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.text.plainText(), t.plainText());
}

}  // namespace
}  // namespace varnel
