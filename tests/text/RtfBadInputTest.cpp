// Input that is broken, hostile or huge: the reader answers in bounded time and memory,
// keeps what it can read and says clearly when it cannot read at all.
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

}  // namespace

TEST(RtfBadInput, TruncatedAndUnbalanced) {
    struct Case {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 abc", "abc"},                              // never closed
        {"{\\rtf1 a{\\b b{\\i c", "abc"},
        {"{\\rtf1 a}}}}}b{c}", "a"},                          // nothing after the document
        {"{\\rtf1 a\\", "a"},                                 // ends in a backslash
        {"{\\rtf1 a\\'", "a"},                                // ends inside \'
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\u", "a"},                                // \u without a number
        {"{\\rtf1 a\\u-", "a-"},                              // no number: "-" is text
        {"{\\rtf1 \\u3904", QStringLiteral("\u0F40")},
        {"{\\rtf1 {\\fonttbl{\\f0\\fcharset134 \\'cb", ""},   // ends inside the font table
        {"{\\rtf1 {\\colortbl;\\red255", ""},
        {"{\\rtf1 a\\'zzb\\'4g\\'", "azzbg"},                 // invalid \' pairs are dropped
        {QByteArray("{\\rtf1 a\0b\\'00c}", 16), "abc"},      // NUL bytes
        {"{\\rtf1\\uc0 \\u70000 \\u-70000 \\u2147483647 \\u99999999999999999999 x}",
         QStringLiteral("\U00011170\uFFFD\uFFFD\uFFFDx")},
        {"{\\rtf1 \\uc2147483647 \\u3904 abc}", QStringLiteral("\u0F40")},
        {"{\\rtf1 \\fs-5\\f-3\\cf-1\\cf99999 x}", "x"},
        {"{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopq x\\par99999999999999999999 y}", "x\r\ny"},
    };
    for (const Case& c : cases) {
        const rtf::ReadResult r = rtf::ReadRtf(c.rtf);
        EXPECT_TRUE(r.ok) << c.rtf.constData();
        EXPECT_EQ(r.text.plainText(), c.text) << c.rtf.constData();
    }
}

TEST(RtfBadInput, EveryPrefixOfARealDocumentReads) {
    const QByteArray doc = Fixture(QStringLiteral("libreoffice-mixed.rtf"));
    const QString full = rtf::ReadRtf(doc).text.plainText();
    for (qsizetype n = 6; n <= doc.size(); n += 5) {
        const rtf::ReadResult r = rtf::ReadRtf(doc.left(n));
        ASSERT_TRUE(r.ok) << n;
        // A prefix gives a prefix of the text, but for its last characters (a cut \u3904
        // reads as \u390, a cut \pard as \par).
        ASSERT_TRUE(full.startsWith(r.text.plainText().chopped(std::min<qsizetype>(2, r.text.length())))) << n;
    }
}

TEST(RtfBadInput, DeepNestingIsRefusedWithAReason) {
    for (const char* inner : {"", "\\*\\pict "}) {
        QByteArray rtf = "{\\rtf1 a";
        for (int i = 0; i < 100000; ++i) rtf += '{';
        rtf += inner;
        rtf += 'x';
        const rtf::ReadResult r = rtf::ReadRtf(rtf);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::number(rtf::kMaxGroupDepth))) << r.error.toStdString();
    }
    // Nesting up to the limit is fine, and the formats unwind correctly.
    QByteArray ok = "{\\rtf1 ";
    for (int i = 1; i < rtf::kMaxGroupDepth; ++i) ok += "{\\b ";
    ok += "x";
    for (int i = 1; i < rtf::kMaxGroupDepth; ++i) ok += '}';
    ok += "y}";
    const rtf::ReadResult r = rtf::ReadRtf(ok);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.text.plainText(), "xy");
    EXPECT_TRUE(r.text.formatAt(0).bold);
    EXPECT_FALSE(r.text.formatAt(1).bold);
}

TEST(RtfBadInput, BinaryData) {
    struct Case {
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"{\\rtf1 a{\\pict\\bin2147483647 }}}}", "a"},             // count beyond the end
        {"{\\rtf1 a\\bin99999999999999999999 xyz}", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf1 a\\bin3 {\\}b}", "ab"},                            // braces inside the data
        {QByteArray("{\\rtf1 a{\\*\\blipuid 00}{\\pict\\bin4 ") + QByteArray("\0\xff{\\", 4) + "}b}", "ab"},
        {"{\\rtf1\\uc1 \\u3904\\bin3 xyzb}", QStringLiteral("\u0F40b")},  // \bin as the fallback
    };
    for (const Case& c : cases) {
        const rtf::ReadResult r = rtf::ReadRtf(c.rtf);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text.plainText(), c.text) << c.rtf.constData();
    }
}

TEST(RtfBadInput, FiftyMegabytesRead) {
    // Many small runs with alternating formats, escapes and a skipped picture per
    // paragraph: the reader stays linear.
    const QByteArray para =
        "{\\f0\\fs48\\u3904?\\u3851?}{\\f1\\b \\'d6\\'d0 x}{\\*\\pict 0123456789abcdef}"
        "{\\cf1 Latin words here.}\\par\n";
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Microsoft Himalaya;}{\\f1\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                     "{\\colortbl;\\red0\\green0\\blue128;}";
    const int count = 50 * 1024 * 1024 / int(para.size());
    rtf.reserve(count * para.size() + 64);
    for (int i = 0; i < count; ++i) rtf += para;
    rtf += '}';
    const rtf::ReadResult r = rtf::ReadRtf(rtf);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.text.length(), count * 24);
    EXPECT_EQ(r.text.runs().size(), count * 4);
    EXPECT_EQ(r.text.formatAt(2).font, QStringLiteral("宋体"));
}
