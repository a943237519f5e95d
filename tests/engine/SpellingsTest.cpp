// Stacks that Unicode spells in two ways (OM, RA over ya and wa): every lookup from
// Unicode finds the other spelling when its own has no row, and converted Unicode uses
// the spelling that typed text has.
#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/Spellings.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kOmLigature = Units({0x0F00});
const QString kOmSyllable = Units({0x0F68, 0x0F7C, 0x0F7E});        // ཨོཾ
const QString kArya = Units({0x0F68, 0x0F71, 0x0F62, 0x0FB1});      // ཨཱརྱ
const QString kAryaFixedRa = Units({0x0F68, 0x0F71, 0x0F6A, 0x0FB1});  // ཨཱཪྱ
const QString kFixedRaKa = Units({0x0F6A, 0x0F90});                 // ཪྐ
const QString kRaKa = Units({0x0F62, 0x0F90});                      // རྐ

ConversionResult FromUnicode(Encoding target, const QString& unicode,
                             DedrisVariant variant = DedrisVariant::Ededris) {
    ConvertOptions o = Options(Encoding::Himalaya, target);
    o.dedrisVariant = variant;
    return Convert(StyledText(unicode, Fmt(kHimalayaFont, 24)), o);
}

ConversionResult ToUnicode(Encoding source, const StyledText& text) {
    return Convert(text, Options(source, Encoding::Himalaya));
}

StyledText Legacy(Encoding e, const QString& codes) { return StyledText(codes, Fmt(CanonicalFont(e), 12)); }

std::string Name(Encoding e) { return EncodingCode(e).toStdString(); }

}  // namespace

TEST(Spellings, EquivalentSpellingsOfAStack) {
    const struct {
        QString stack;
        std::vector<QString> others;
    } cases[] = {
        // RA keeps its full form over ya and wa: U+0F62 and U+0F6A are the same letter.
        {Units({0x0F62, 0x0FB1}), {Units({0x0F6A, 0x0FB1})}},
        {Units({0x0F6A, 0x0FB1}), {Units({0x0F62, 0x0FB1})}},
        {Units({0x0F62, 0x0FAD}), {Units({0x0F6A, 0x0FAD})}},
        {Units({0x0F6A, 0x0FAD}), {Units({0x0F62, 0x0FAD})}},
        {Units({0x0F62, 0x0FB1, 0x0F74}), {Units({0x0F6A, 0x0FB1, 0x0F74})}},  // with a vowel
        // RA rides on ka, ga ...: the fixed form draws another stack.
        {kRaKa, {}},
        {kFixedRaKa, {}},
        {Units({0x0F62, 0x0F92, 0x0FB1}), {}},  // རྒྱ: the ya is not under RA
        {Units({0x0F62}), {}},
        {Units({0x0F40, 0x0FB1}), {}},          // ya under another letter
        // OM: the ligature and the syllable.
        {kOmLigature, {kOmSyllable}},
        {kOmSyllable, {kOmLigature}},
        {Units({0x0F68, 0x0F7C}), {}},          // ཨོ alone is no OM
        {Units({0x0F40}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(EquivalentSpellings(c.stack), c.others) << Hex(c.stack).toStdString();
}

TEST(Spellings, StandardSpellingOfTableValues) {
    const struct {
        QString value, standard;
    } cases[] = {
        {Units({0x0F6A, 0x0FB1}), Units({0x0F62, 0x0FB1})},
        {Units({0x0F6A, 0x0FAD}), Units({0x0F62, 0x0FAD})},
        {Units({0x0F6A, 0x0FB1, 0x0F7C}), Units({0x0F62, 0x0FB1, 0x0F7C})},
        {kFixedRaKa, kFixedRaKa},  // renders differently from རྐ: kept
        {Units({0x0F6A}), Units({0x0F6A})},
        {kOmLigature, kOmLigature},  // both OM spellings are standard Unicode
    };
    for (const auto& c : cases) {
        QString v = c.value;
        UseStandardSpelling(v);
        EXPECT_EQ(Hex(v), Hex(c.standard));
    }
}

// ཨོཾ and ༀ both ways: each target writes the code it has for either spelling, and
// its code comes back as the spelling its table gives.
TEST(Spellings, OmBothWaysForEveryEncoding) {
    const struct {
        Encoding e;
        char16_t fromLigature, fromSyllable;  // the legacy code written
        QString ligatureBack, syllableBack;   // Unicode from those codes
    } cases[] = {
        {Encoding::BZD, 0x7B7E, 0x7B7E, kOmLigature, kOmLigature},  // BZD holds only ༀ
        {Encoding::TY, 0x720B, 0x720B, kOmSyllable, kOmSyllable},   // TY and HG only ཨོཾ
        {Encoding::HG, 0x907F, 0x907F, kOmSyllable, kOmSyllable},
        {Encoding::FZ, 0x7B7E, 0x904F, kOmLigature, kOmSyllable},   // FZ holds both
    };
    for (const auto& c : cases) {
        const ConversionResult lig = FromUnicode(c.e, kOmLigature);
        const ConversionResult syl = FromUnicode(c.e, kOmSyllable);
        EXPECT_EQ(Hex(lig.text.plainText()), Hex(Units({c.fromLigature}))) << Name(c.e);
        EXPECT_EQ(Hex(syl.text.plainText()), Hex(Units({c.fromSyllable}))) << Name(c.e);
        EXPECT_TRUE(lig.report.isEmpty()) << Name(c.e);
        EXPECT_TRUE(syl.report.isEmpty()) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, lig.text).text.plainText()), Hex(c.ligatureBack)) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, syl.text).text.plainText()), Hex(c.syllableBack)) << Name(c.e);
    }
    // The Dedris table holds ཨོཾ only: "<" in Dedris-vowa, in either family.
    for (DedrisVariant v : {DedrisVariant::Ededris, DedrisVariant::Dedris}) {
        const StyledText expected(u"<"_qs, Navy(v == DedrisVariant::Dedris ? u"Dedris-vowa"_qs : u"ededris-vowa"_qs, 24));
        for (const QString& om : {kOmLigature, kOmSyllable}) {
            const ConversionResult r = FromUnicode(Encoding::Sambhota, om, v);
            EXPECT_EQ(r.text, expected) << Hex(om).toStdString();
            EXPECT_TRUE(r.report.isEmpty());
            EXPECT_EQ(Hex(ToUnicode(Encoding::Sambhota, r.text).text.plainText()), Hex(kOmSyllable));
        }
    }
    // Inside a line the OM stays one syllable (no code for ཨོ with a loose U+0F7E).
    const ConversionResult line = FromUnicode(Encoding::BZD, kOmSyllable + u"་ཀ"_qs);
    EXPECT_EQ(line.text.plainText(), FromUnicode(Encoding::BZD, kOmLigature + u"་ཀ"_qs).text.plainText());
    EXPECT_EQ(line.text.plainText().size(), 3);
}

// ཨཱརྱ (ārya) is written with RA U+0F62 in Unicode text; the Dedris table spells the
// stack with U+0F6A, FZ has both, the other legacy tables U+0F62 only. Either spelling
// converts whole, and comes back in the standard one.
TEST(Spellings, AryaInEitherSpellingToEveryEncodingAndBack) {
    const struct {
        Encoding e;
        QString fromStandard, fromFixedRa;
    } legacy[] = {
        {Encoding::BZD, Units({0x524D, 0x7F57}), Units({0x524D, 0x7F57})},
        {Encoding::TY, Units({0x7210, 0x69AA}), Units({0x7210, 0x69AA})},
        {Encoding::FZ, Units({0x524D, 0x7F57}), Units({0x524D, 0x59B9})},  // FZ's own ཪྱ row
        {Encoding::HG, Units({0x4F55, 0x53D8}), Units({0x4F55, 0x53D8})},
    };
    for (const auto& c : legacy) {
        const ConversionResult standard = FromUnicode(c.e, kArya);
        const ConversionResult fixed = FromUnicode(c.e, kAryaFixedRa);
        EXPECT_EQ(Hex(standard.text.plainText()), Hex(c.fromStandard)) << Name(c.e);
        EXPECT_EQ(Hex(fixed.text.plainText()), Hex(c.fromFixedRa)) << Name(c.e);
        EXPECT_TRUE(standard.report.isEmpty() && fixed.report.isEmpty()) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, standard.text).text.plainText()), Hex(kArya)) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, fixed.text).text.plainText()), Hex(kArya)) << Name(c.e);
    }
    for (DedrisVariant v : {DedrisVariant::Ededris, DedrisVariant::Dedris}) {
        const QString prefix = v == DedrisVariant::Dedris ? u"Dedris-"_qs : u"ededris-"_qs;
        const StyledText expected =
            Runs({{u"A"_qs, Navy(prefix + u"a2"_qs, 24)}, {u"#"_qs, Navy(prefix + u"g"_qs, 24)}});
        for (const QString& arya : {kArya, kAryaFixedRa}) {
            const ConversionResult r = FromUnicode(Encoding::Sambhota, arya, v);
            EXPECT_EQ(r.text, expected) << DedrisVariantName(v).toStdString() << " " << Hex(arya).toStdString();
            EXPECT_TRUE(r.report.isEmpty());
            EXPECT_EQ(Hex(ToUnicode(Encoding::Sambhota, r.text).text.plainText()), Hex(kArya));
        }
    }
}

// Table values that spell RA over ya or wa with U+0F6A come out with U+0F62, in every
// encoding and in both of the Sambhota conversion's modes.
TEST(Spellings, FixedRaOverYaOrWaComesOutStandard) {
    const struct {
        Encoding e;
        StyledText source;
        QString unicode;
    } cases[] = {
        {Encoding::Sambhota, StyledText(u"#"_qs, Fmt(u"Dedris-g"_qs)), Units({0x0F62, 0x0FB1})},
        {Encoding::Sambhota, StyledText(u"#"_qs, Fmt(u"Ededris-g"_qs)), Units({0x0F62, 0x0FB1})},
        {Encoding::FZ, Legacy(Encoding::FZ, Units({0x59B9})), Units({0x0F62, 0x0FB1})},
        {Encoding::BZD, Legacy(Encoding::BZD, Units({0x5BD0})), Units({0x0F62, 0x0FAD})},
        {Encoding::TY, Legacy(Encoding::TY, Units({0x6A38})), Units({0x0F62, 0x0FAD})},
        {Encoding::HG, Legacy(Encoding::HG, Units({0x6050})), Units({0x0F62, 0x0FAD})},
        {Encoding::HG, Legacy(Encoding::HG, Units({0x88E4})), Units({0x0F62, 0x0FB1, 0x0F7C})},
    };
    for (const auto& c : cases) {
        for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
            ConvertOptions o = Options(c.e, Encoding::Himalaya, mode);
            const ConversionResult r = Convert(c.source, o);
            EXPECT_EQ(Hex(r.text.plainText()), Hex(c.unicode)) << Name(c.e) << " mode " << int(mode);
        }
    }
}

// ཪྐ is not རྐ (RA rides on ka unless written U+0F6A): it keeps U+0F6A both ways, in
// the encodings that hold it and in those that do not.
TEST(Spellings, FixedRaOverKaStaysBothWays) {
    const struct {
        Encoding e;
        char16_t code;  // the row for ཪྐ, 0 when the table has none
    } cases[] = {
        {Encoding::BZD, 0x8114}, {Encoding::FZ, 0x8114}, {Encoding::HG, 0x82AB},
        {Encoding::TY, 0},       {Encoding::Sambhota, 0},
    };
    for (const auto& c : cases) {
        const ConversionResult there = FromUnicode(c.e, kFixedRaKa);
        const ConversionResult plainRa = FromUnicode(c.e, kRaKa);
        if (c.code) {
            EXPECT_EQ(Hex(there.text.plainText()), Hex(Units({c.code}))) << Name(c.e);
            EXPECT_TRUE(there.report.isEmpty()) << Name(c.e);
        } else {
            // No row: the stack stays whole, as Unicode, and is reported.
            EXPECT_EQ(Hex(there.text.plainText()), Hex(kFixedRaKa)) << Name(c.e);
            ASSERT_EQ(there.report.distinct(), 1) << Name(c.e);
            EXPECT_EQ(there.report.items()[0].text, kFixedRaKa);
        }
        EXPECT_NE(there.text.plainText(), plainRa.text.plainText()) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, there.text).text.plainText()), Hex(kFixedRaKa)) << Name(c.e);
        EXPECT_EQ(Hex(ToUnicode(c.e, plainRa.text).text.plainText()), Hex(kRaKa)) << Name(c.e);
    }
}
