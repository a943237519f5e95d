// ACIP as an encoding of the engine and the command line: documents with other text,
// the modes, what cannot be read or written listed where it stands, the command line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "EngineTestSupport.h"
#include "engine/Acip.h"
#include "engine/Convert.h"

using namespace varnel;
using namespace varnel::test;

namespace {

// Wraps Convert with markerFont set to the source encoding's canonical font. Every test below
// therefore converts with the same marker choice.
ConversionResult ConvertAcip(const StyledText& in, Encoding source, Encoding target,
                             ConversionMode mode = ConversionMode::Plain) {
    ConvertOptions o = Options(source, target, mode);
    o.markerFont = CanonicalFont(source);
    return Convert(in, o);
}

}  // namespace

TEST(AcipDocument, CodesAndFonts) {
    EXPECT_EQ(EncodingCode(Encoding::ACIP), "ACIP");
    EXPECT_EQ(EncodingByCodeLoose(QStringLiteral("acip")), Encoding::ACIP);
    EXPECT_EQ(CanonicalFont(Encoding::ACIP), kTahoma);
    // ACIP is no font family. ConfirmTest accepts an ordinary Latin font for it but rejects a
    // Dedris font.
    EXPECT_FALSE(IsFontFamily(Encoding::ACIP));
    EXPECT_TRUE(ConfirmTest(Encoding::ACIP, QStringLiteral("Times New Roman")));
    EXPECT_FALSE(ConfirmTest(Encoding::ACIP, QStringLiteral("Dedris-a")));
}

TEST(AcipDocument, PlainTransliteratesTheWholeTextAndReadsItBack) {
    // The document has two runs, Tibetan in the Himalaya font at 24 and Latin in Arial at 10.
    const StyledText doc = Runs({{u"བཀྲ་ཤིས། "_qs, Fmt(kHimalayaFont, 24)}, {QStringLiteral("Tashi [1]"), Fmt(QStringLiteral("Arial"), 10)}});
    const ConversionResult there = ConvertAcip(doc, Encoding::Himalaya, Encoding::ACIP);
    // Plain mode transliterates a block whole, in the format of its first character.
    EXPECT_EQ(there.text, StyledText(QStringLiteral("BKRA SHIS, [Tashi \\[1\\]]"), Navy(kTahoma, 24)));
    EXPECT_TRUE(there.report.isEmpty());
    const ConversionResult back = ConvertAcip(there.text, Encoding::ACIP, Encoding::Himalaya);
    // Reading back restores every original character, but under one format. In plain mode only the
    // text makes the round trip, not the run formats.
    EXPECT_EQ(back.text, StyledText(doc.plainText(), Navy(kHimalayaFont, 24)));
    EXPECT_TRUE(back.report.isEmpty());
}

TEST(AcipDocument, SeparatingModesTransliterateTheTibetanAndKeepTheRest) {
    const StyledText doc = Runs({
        {QStringLiteral("p. 3: "), Fmt(QStringLiteral("Arial"), 10)},
        {u"བཀྲ་ཤིས། །"_qs, Fmt(kHimalayaFont, 24)},
        {QStringLiteral(" (a)\r\n"), Fmt(QStringLiteral("Arial"), 10)},
        {u"བདེ་ལེགས།"_qs, Fmt(kHimalayaFont, 20)},
    });
    for (ConversionMode mode : {ConversionMode::SeparateScripts, ConversionMode::SeparateEncodings}) {
        // Both separating modes must give the same output for this document.
        const ConversionResult there = ConvertAcip(doc, Encoding::Himalaya, Encoding::ACIP, mode);
        const StyledText expected = Runs({
            {QStringLiteral("p. 3: "), Navy(QStringLiteral("Arial"), 10)},
            {QStringLiteral("BKRA SHIS, ,"), Navy(kTahoma, 24)},
            {QStringLiteral(" (a)\r\n"), Navy(QStringLiteral("Arial"), 10)},
            {QStringLiteral("BDE LEGS,"), Navy(kTahoma, 20)},
        });
        // Only the Tibetan runs are transliterated; they take kTahoma and keep their sizes. The
        // Arial runs keep their font and text and are expected in the Navy format too.
        EXPECT_EQ(there.text, expected) << int(mode);
        const ConversionResult back = ConvertAcip(there.text, Encoding::ACIP, Encoding::Himalaya, mode);
        EXPECT_EQ(back.text.plainText(), doc.plainText()) << int(mode);
        // Position 6 is the first Tibetan character, since "p. 3: " is six characters long.
        // Position 0 is in the leading Arial run.
        EXPECT_EQ(back.text.formatAt(6), Navy(kHimalayaFont, 24));
        EXPECT_EQ(back.text.formatAt(0), Navy(QStringLiteral("Arial"), 10));
    }
}

TEST(AcipDocument, WhatCannotBeReadOrWrittenIsListedWhereItStands) {
    // Reading: two words that are no ACIP, the second twice.
    const ConversionResult r =
        ConvertAcip(StyledText(QStringLiteral("KA the GA xyz KHA xyz"), Fmt(kTahoma, 12)), Encoding::ACIP, Encoding::Himalaya);
    const QString out = r.text.plainText();
    const std::vector<UnreadPlace>& places = r.report.places();
    ASSERT_EQ(places.size(), 3u);
    const char* texts[] = {"the", "xyz", "xyz"};
    for (size_t k = 0; k < places.size(); ++k) {
        EXPECT_EQ(places[k].text, texts[k]);
        // Each place's position indexes the output, where the unread text stands unchanged.
        EXPECT_EQ(out.mid(places[k].position, places[k].text.size()), places[k].text) << k;
    }
    EXPECT_EQ(r.report.distinct(), 2);

    // Writing: a fixed-form ra has no ACIP spelling; it stays Unicode and is counted.
    const ConversionResult w =
        ConvertAcip(StyledText(u"ཀ་ཪྱ་ཀ"_qs, Fmt(kHimalayaFont, 24)), Encoding::Himalaya, Encoding::ACIP);
    // The syllable with no ACIP spelling is copied through as Unicode between the transliterated
    // syllables. Its firstPosition of 3 is its offset after "KA ".
    EXPECT_EQ(w.text.plainText(), u"KA ཪྱ KA"_qs);
    const std::vector<UnconvertedItem> items = w.report.items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, u"ཪྱ"_qs);
    EXPECT_EQ(items[0].firstPosition, 3);
}

TEST(AcipDocument, BetweenAcipEwtsAndAFontFamily) {
    const ConversionResult ewts = ConvertAcip(StyledText(QStringLiteral("BKRA SHIS BDE LEGS,"), Fmt(kTahoma, 12)),
                                              Encoding::ACIP, Encoding::EWTS);
    EXPECT_EQ(ewts.text.plainText(), "bkra shis bde legs/");
    // ACIP to TMW and back must give the same syllables, so the font-family path loses nothing for
    // this text.
    const ConversionResult tmw = ConvertAcip(StyledText(QStringLiteral("BKRA SHIS"), Fmt(kTahoma, 12)), Encoding::ACIP, Encoding::TMW);
    const ConversionResult back = ConvertAcip(tmw.text, Encoding::TMW, Encoding::ACIP);
    EXPECT_EQ(back.text.plainText(), "BKRA SHIS");
}

TEST(AcipDocument, CommandLineTakesTheCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString uni = dir.filePath(QStringLiteral("u.txt"));
    ASSERT_TRUE(WriteUtf8(uni, QStringLiteral("བཀྲ་ཤིས།\r\n")));
    QString err;
    const QString acip = dir.filePath(QStringLiteral("a.txt"));
    // Encoding codes are matched regardless of case on the command line: "acip" here and "ACIP"
    // below are both accepted.
    ASSERT_EQ(RunCli({"--from", "Himalaya", "--to", "acip", uni, acip}, &err), 0) << err.toStdString();
    // The output is trimmed because the input's "\r\n" carries through to the written file.
    EXPECT_EQ(ReadUtf8(acip).trimmed(), "BKRA SHIS,");
    const QString back = dir.filePath(QStringLiteral("b.txt"));
    ASSERT_EQ(RunCli({"--from", "ACIP", "--to", "Himalaya", acip, back}, &err), 0) << err.toStdString();
    EXPECT_EQ(ReadUtf8(back).trimmed(), u"བཀྲ་ཤིས།"_qs);
}
