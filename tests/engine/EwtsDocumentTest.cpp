// Extended Wylie as an encoding of the engine and the command line: documents with
// other text, the modes, blocks, unreadable input listed place by place.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/Ewts.h"
#include "engine/EwtsConvert.h"

using namespace varnel;
using namespace varnel::test;

namespace {

ConversionResult ConvertEwts(const StyledText& in, Encoding source, Encoding target,
                     ConversionMode mode = ConversionMode::Plain) {
    ConvertOptions o = Options(source, target, mode);
    o.markerFont = CanonicalFont(source);
    return Convert(in, o);
}

}  // namespace

TEST(EwtsDocument, PlainTransliteratesTheWholeTextAndReadsItBack) {
    const StyledText doc = Runs({{u"བཀྲ་ཤིས། "_qs, Fmt(kHimalayaFont, 24)}, {QStringLiteral("Tashi [1]"), Fmt(QStringLiteral("Arial"), 10)}});
    const ConversionResult there = ConvertEwts(doc, Encoding::Himalaya, Encoding::EWTS);
    // Other text is kept inside [ ], so that it reads back as it was.
    // The whole block is set in the format of its first character, in Tahoma.
    EXPECT_EQ(there.text, StyledText(QStringLiteral("bkra shis/_[Tashi \\[1\\]]"), Navy(kTahoma, 24)));
    const ConversionResult back = ConvertEwts(there.text, Encoding::EWTS, Encoding::Himalaya);
    EXPECT_EQ(back.text, StyledText(doc.plainText(), Navy(kHimalayaFont, 24)));
    EXPECT_TRUE(back.report.isEmpty());
}

TEST(EwtsDocument, SeparatingModesTransliterateTheTibetanAndKeepTheRest) {
    const StyledText doc = Runs({
        {QStringLiteral("p. 3: "), Fmt(QStringLiteral("Arial"), 10)},
        {u"བཀྲ་ཤིས། །"_qs, Fmt(kHimalayaFont, 24)},
        {QStringLiteral(" (a)\r\n"), Fmt(QStringLiteral("Arial"), 10)},
        {u"བདེ་"_qs, Fmt(kHimalayaFont, 20)},
        {u"ལེགས།"_qs, Fmt(kHimalayaFont, 28)},  // one stretch across two runs
    });
    for (ConversionMode mode : {ConversionMode::SeparateScripts, ConversionMode::SeparateEncodings}) {
        const ConversionResult there = ConvertEwts(doc, Encoding::Himalaya, Encoding::EWTS, mode);
        const StyledText expected = Runs({
            {QStringLiteral("p. 3: "), Navy(QStringLiteral("Arial"), 10)},
            {QStringLiteral("bkra shis/_/"), Navy(kTahoma, 24)},
            {QStringLiteral(" (a)\r\n"), Navy(QStringLiteral("Arial"), 10)},
            {QStringLiteral("bde legs/"), Navy(kTahoma, 20)},
        });
        EXPECT_EQ(there.text, expected) << int(mode);
        // Back: only the text in the transliteration's font is read.
        const ConversionResult back = ConvertEwts(there.text, Encoding::EWTS, Encoding::Himalaya, mode);
        EXPECT_EQ(back.text.plainText(), doc.plainText()) << int(mode);
        EXPECT_EQ(back.text.formatAt(6), Navy(kHimalayaFont, 24));
        EXPECT_EQ(back.text.formatAt(0), Navy(QStringLiteral("Arial"), 10));
    }
}

TEST(EwtsDocument, UnreadablePlacesAreKeptAndEachIsListedWhereItStands) {
    // "{ka} xyz": the braces and the x are no EWTS; "Q" twice is two places of one item.
    const QString ewts = QStringLiteral("{ka} xyz Q ga Q");
    const ConversionResult r = ConvertEwts(StyledText(ewts, Fmt(kTahoma, 12)), Encoding::EWTS, Encoding::Himalaya);
    const QString out = r.text.plainText();
    const std::vector<UnreadPlace>& places = r.report.places();
    ASSERT_EQ(places.size(), 5u);
    const char* texts[] = {"{", "}", "x", "Q", "Q"};
    for (size_t k = 0; k < places.size(); ++k) {
        EXPECT_EQ(places[k].text, texts[k]);
        EXPECT_EQ(out.mid(places[k].position, places[k].text.size()), places[k].text) << k;
        if (k > 0) {
            EXPECT_GT(places[k].position, places[k - 1].position);
        }
    }
    EXPECT_EQ(places[0].position, 0);
    EXPECT_EQ(places[2].position, 4);
    // The item list counts them: four distinct, "Q" twice.
    EXPECT_EQ(r.report.distinct(), 4);
    EXPECT_EQ(r.report.occurrences(), 5);

    // In a selection the positions are the document's; through two steps, the final
    // output's.
    StyledText doc(QStringLiteral("0123"), Fmt(QStringLiteral("Arial")));
    doc.append(QStringLiteral("ka Q"), Fmt(kTahoma, 12));
    ConvertOptions o = Options(Encoding::EWTS, Encoding::TMW);
    o.selection = ConvertOptions::Range{4, 4};
    const ConversionResult sel = Convert(doc, o);
    ASSERT_EQ(sel.report.places().size(), 1u);
    EXPECT_EQ(sel.text.plainText().mid(sel.report.places()[0].position, 1), "Q");
    EXPECT_GE(sel.report.places()[0].position, 4);
}

TEST(EwtsDocument, BlocksEndAtABreakOutsideBrackets) {
    const QString line = QString(600, u'k') + QStringLiteral("\r\n");  // 602 units
    EXPECT_EQ(EwtsBlockLengths(line + line + line, true), (std::vector<int>{1204, 602}));
    EXPECT_EQ(EwtsBlockLengths(QString(), true), (std::vector<int>{0}));
    // A [ ] run of other text over the break keeps the block going; an escaped
    // bracket opens nothing.
    const QString open = QStringLiteral("[") + QString(599, u'x') + QStringLiteral("\r\n");
    const QString close = QStringLiteral("]") + QString(599, u'x') + QStringLiteral("\r\n");
    EXPECT_EQ(EwtsBlockLengths(open + line + close + line, true), (std::vector<int>{1806, 602}));
    EXPECT_EQ(EwtsBlockLengths(open + line + close + line, false), (std::vector<int>{1204, 1204}));
    const QString escaped = QStringLiteral("\\[") + QString(598, u'x') + QStringLiteral("\r\n");
    EXPECT_EQ(EwtsBlockLengths(escaped + line + line, true), (std::vector<int>{1204, 602}));

    // Read in blocks, such a text gives what it gives read whole.
    QString text;
    for (int i = 0; i < 4; ++i)
        text += QStringLiteral("bkra shis bde legs/ [note\r\nmore] Q ") + QStringLiteral("ka ").repeated(233) + QStringLiteral("\r\n");
    const ConversionResult r = ConvertEwts(StyledText(text, Fmt(kTahoma, 12)), Encoding::EWTS, Encoding::Himalaya);
    const EwtsDecoded whole = EwtsToUnicode(text);
    EXPECT_EQ(r.text.plainText(), whole.text);
    EXPECT_EQ(r.report.places().size(), whole.unread.size());
}

TEST(EwtsDocument, BetweenEwtsAndAFontFamily) {
    const ConversionResult tmw = ConvertEwts(StyledText(QStringLiteral("bkra shis"), Fmt(kTahoma, 12)), Encoding::EWTS, Encoding::TMW);
    const ConversionResult back = ConvertEwts(tmw.text, Encoding::TMW, Encoding::EWTS);
    EXPECT_EQ(back.text.plainText(), "bkra shis");
}

TEST(EwtsDocument, CommandLineTakesTheNewCodes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString uni = dir.filePath(QStringLiteral("u.txt"));
    ASSERT_TRUE(WriteUtf8(uni, QStringLiteral("བཀྲ་ཤིས།\r\n")));
    QString err;
    const QString ewts = dir.filePath(QStringLiteral("e.txt"));
    ASSERT_EQ(RunCli({"--from", "Himalaya", "--to", "ewts", uni, ewts}, &err), 0) << err.toStdString();
    EXPECT_EQ(ReadUtf8(ewts).trimmed(), "bkra shis/");

    // To a font family and back needs the fonts: RTF.
    const QString rtf = dir.filePath(QStringLiteral("t.rtf"));
    const QString back = dir.filePath(QStringLiteral("b.txt"));
    for (const char* family : {"TMW", "TM", "Sambhota1", "LTibetan", "TCRC"}) {
        ASSERT_EQ(RunCli({"--from", "EWTS", "--to", family, ewts, rtf}, &err), 0) << family << err.toStdString();
        ASSERT_EQ(RunCli({"--from", family, "--to", "Himalaya", rtf, back}, &err), 0) << family << err.toStdString();
        EXPECT_EQ(ReadUtf8(back).trimmed(), u"བཀྲ་ཤིས།"_qs) << family;
    }
    // A plain text carries no fonts.
    EXPECT_EQ(RunCli({"--from", "TMW", "--to", "Himalaya", uni, back}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("TMW"))) << err.toStdString();
}
