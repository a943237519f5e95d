// The engine's entry point over every route: trailing line breaks, the text route that
// plain text streams through, and the report of what did not convert.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Convert.h"
#include "engine/DedrisTable.h"
#include "engine/LegacyTables.h"
#include "engine/TextMapping.h"
#include "engine/TextRoute.h"
#include "session/Steps.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kBkraShis = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");
const Encoding kAll[] = {Encoding::BZD, Encoding::TY,       Encoding::FZ,
                         Encoding::HG,  Encoding::Himalaya, Encoding::Sambhota};
const ConversionMode kModes[] = {ConversionMode::Plain, ConversionMode::SeparateScripts,
                                 ConversionMode::SeparateEncodings};

StyledText Him(const QString& t) { return StyledText(t, Fmt(kHimalayaFont, 24)); }

// `unicode` in encoding e, as the engine writes it.
StyledText In(Encoding e, const QString& unicode) {
    if (e == Encoding::Himalaya) return Him(unicode);
    return Convert(Him(unicode), Options(Encoding::Himalaya, e)).text;
}

std::string Pair(Encoding from, Encoding to) { return PairCode(from, to).toStdString(); }

QString Breaks(int n) { return QStringLiteral("\r\n").repeated(n); }

struct Item {
    QString text;
    qint64 count, firstPosition;
};

// The report's items in order, each checked to stand at its first position in `output`.
void ExpectItems(const ConversionReport& report, const QString& output, const std::vector<Item>& expected,
                 const std::string& what) {
    const std::vector<UnconvertedItem> items = report.items();
    ASSERT_EQ(items.size(), expected.size()) << what;
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(Hex(items[i].text), Hex(expected[i].text)) << what << " item " << i;
        EXPECT_EQ(items[i].count, expected[i].count) << what << " item " << i;
        EXPECT_EQ(items[i].firstPosition, expected[i].firstPosition) << what << " item " << i;
        EXPECT_EQ(output.mid(items[i].firstPosition, items[i].text.size()), items[i].text) << what << " item " << i;
    }
}

// A code among BZD's codes (in a page that holds keys) that has no row; 0 when none.
char16_t BzdCodeWithoutRow() {
    const ForwardTable bzd = ForwardTable::Load(u"BZD"_qs);
    for (char16_t c = 0x4E00; c < 0xFFFF; ++c)
        if (bzd.isCodeWithoutRow(c)) return c;
    return 0;
}

}  // namespace

// Every one of the 30 pairs, in every mode: a document's trailing line breaks come out
// exactly as they went in, after the text that the same document without them gives.
TEST(Convert, TrailingLineBreaksAreKeptForEveryPair) {
    int pairs = 0;
    for (Encoding from : kAll) {
        const StyledText body = In(from, kBkraShis);
        ASSERT_FALSE(body.isEmpty()) << EncodingCode(from).toStdString();
        const CharFormat last = body.runFormat(body.runCount() - 1);
        for (Encoding to : kAll) {
            if (from == to) continue;
            ++pairs;
            // One, two and three breaks, one count in each mode.
            for (int n = 1; n <= 3; ++n) {
                const ConvertOptions o = Options(from, to, kModes[n - 1]);
                const QString bare = Convert(body, o).text.plainText();
                ASSERT_FALSE(bare.endsWith(u"\r\n")) << Pair(from, to);
                StyledText doc = body;
                doc.append(Breaks(n), last);
                EXPECT_EQ(Convert(doc, o).text.plainText(), bare + Breaks(n)) << Pair(from, to) << " breaks " << n;
            }
            // A document of breaks alone stays as it is.
            const StyledText onlyBreaks(Breaks(2), last);
            EXPECT_EQ(Convert(onlyBreaks, Options(from, to)).text.plainText(), Breaks(2)) << Pair(from, to);
        }
    }
    EXPECT_EQ(pairs, 30);
}

// Plain text streams through the text route; it gives the text that the document
// route gives for the same text, trailing breaks included.
TEST(Convert, TextRouteGivesTheDocumentRoutesText) {
    for (Encoding from : kAll) {
        for (Encoding to : kAll) {
            for (bool separating : {false, true}) {
                const TextMode mode = separating ? TextMode::Scripts : TextMode::Plain;
                if (!CanRunTextRoute(from, to, mode)) continue;
                const StyledText body = In(from, kBkraShis);
                for (int n : {0, 2}) {
                    const QString text = body.plainText() + Breaks(1) + body.plainText() + Breaks(n);
                    QString streamed;
                    ASSERT_TRUE(RunTextRoute(text, from, to, mode, [&](QStringView p) { streamed += p; }));
                    const ConvertOptions o = Options(from, to,
                                           separating ? ConversionMode::SeparateScripts : ConversionMode::Plain);
                    EXPECT_EQ(streamed, Convert(StyledText(text, body.runFormat(0)), o).text.plainText())
                        << Pair(from, to) << " separating " << separating << " breaks " << n;
                    EXPECT_EQ(TrailingBreaks(streamed), n) << Pair(from, to);
                }
            }
        }
    }
}

// Stacks that BZD has no row for (ཐྐ, རྴ) stay whole as Unicode; the report lists each
// once with its count and first output position, also across blocks and in every mode.
TEST(ConversionReport, UnicodeToLegacyListsTheStacksLeft) {
    const QString thka = u"ཐྐ"_qs, rsha = u"རྴ"_qs;
    const QString text = u"ཀ་"_qs + thka + u"་ཀ་"_qs + rsha + u"་"_qs + thka + u"།"_qs;
    for (ConversionMode mode : kModes) {
        const ConversionResult r = Convert(Him(text), Options(Encoding::Himalaya, Encoding::BZD, mode));
        const QString out = r.text.plainText();
        // Every other stack and mark is one BZD code.
        ExpectItems(r.report, out, {{thka, 2, 2}, {rsha, 1, 7}}, "mode " + std::to_string(int(mode)));
        EXPECT_EQ(out.size(), 13);
        EXPECT_EQ(r.report.distinct(), 2);
        EXPECT_EQ(r.report.occurrences(), 3);
        EXPECT_EQ(r.report.units(), 6);
    }
    const ConversionResult r = Convert(Him(text), Options(Encoding::Himalaya, Encoding::BZD));
    EXPECT_EQ(r.report.summary(), u"3 unconverted (2 distinct, 6 code units)");
    EXPECT_EQ(r.report.toTsv(), u"item\tcode points\tcount\tfirst position\n"
                                u"ཐྐ\tU+0F50 U+0F90\t2\t2\n"
                                u"རྴ\tU+0F62 U+0FB4\t1\t7\n"_qs);

    // Past the first blocks: 700 syllables of two units come first.
    const QString lead = u"ཀ་"_qs.repeated(700);
    for (ConversionMode mode : kModes) {
        const ConversionResult far = Convert(Him(lead + text), Options(Encoding::Himalaya, Encoding::BZD, mode));
        ExpectItems(far.report, far.text.plainText(), {{thka, 2, 1402}, {rsha, 1, 1407}},
                    "far, mode " + std::to_string(int(mode)));
    }
}

// Positions count in the whole document: a converted selection's items stand where the
// selection's output stands, through the engine's options and through the window's step.
TEST(ConversionReport, PositionsOfASelectionCountFromTheDocumentsStart) {
    const QString thka = u"ཐྐ"_qs;
    const QString text = u"ཀ་"_qs + thka;
    const StyledText doc = Runs({{u"abc "_qs, Fmt("Arial", 10)}, {text, Fmt(kHimalayaFont, 24)}, {u" xyz"_qs, Fmt("Arial", 10)}});
    ConvertOptions o = Options(Encoding::Himalaya, Encoding::BZD);
    o.selection = ConvertOptions::Range{4, text.size()};
    const ConversionResult r = Convert(doc, o);
    EXPECT_EQ(r.convertedStart, 4);
    ExpectItems(r.report, r.text.plainText(), {{thka, 1, 6}}, "options");
    EXPECT_TRUE(r.text.plainText().startsWith(u"abc "));
    EXPECT_TRUE(r.text.plainText().endsWith(u" xyz"));

    for (Encoding target : {Encoding::BZD, Encoding::Sambhota}) {
        Session s;
        LoadDocument(s, doc, 4, int(text.size()));
        ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, target));
        ExpectItems(s.doc.lastReport, s.editor().text(), {{thka, 1, 6}}, EncodingCode(target).toStdString());
    }
}

// The window's command walks the places the report lists, the longest item at a place,
// going round to the start, and moves nothing when the report is empty.
TEST(ConversionReport, SelectNextUnconvertedWalksThePlacesAndGoesRound) {
    const QString thka = u"ཐྐ"_qs, rsha = u"རྵ"_qs;
    Session s;
    LoadDocument(s, Runs({{u"ཀ་"_qs + thka + u"་ཁ་"_qs + rsha + u"་"_qs + thka, Fmt(kHimalayaFont, 24)}}));
    ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, Encoding::BZD));
    const QString out = s.editor().text();
    ASSERT_EQ(s.doc.lastReport.occurrences(), 3);
    std::vector<std::pair<int, int>> seen;
    s.editor().setSelection(0, 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(SelectNextUnconverted(s));
        seen.push_back({s.editor().selStart(), s.editor().selLength()});
    }
    const int first = int(out.indexOf(thka)), second = int(out.indexOf(rsha)), third = int(out.lastIndexOf(thka));
    ASSERT_LT(first, second);
    ASSERT_LT(second, third);
    const std::vector<std::pair<int, int>> expected = {
        {first, int(thka.size())}, {second, int(rsha.size())}, {third, int(thka.size())}, {first, int(thka.size())}};
    EXPECT_EQ(seen, expected);

    s.doc.lastReport = ConversionReport();
    s.editor().setSelection(1, 0);
    EXPECT_FALSE(SelectNextUnconverted(s));
    EXPECT_EQ(s.editor().selStart(), 1);
}

// Into Unicode the report lists what the source's table does not map: a legacy code
// without a row, a Dedris character that no row of its font shows.
TEST(ConversionReport, ToUnicodeListsCodesWithoutARow) {
    const char16_t noRow = BzdCodeWithoutRow();
    ASSERT_NE(noRow, 0);
    const QString ka = In(Encoding::BZD, u"ཀ་"_qs).plainText();
    const StyledText legacy(ka + QChar(noRow) + ka + QChar(noRow), Fmt("BZDBT", 12));
    for (ConversionMode mode : kModes) {
        const ConversionResult r = Convert(legacy, Options(Encoding::BZD, Encoding::Himalaya, mode));
        EXPECT_EQ(r.text.plainText(), u"ཀ་"_qs + QChar(noRow) + u"ཀ་"_qs + QChar(noRow));
        ExpectItems(r.report, r.text.plainText(), {{QString(QChar(noRow)), 2, 2}},
                    "BZD mode " + std::to_string(int(mode)));
    }

    // A character of Dedris-a without a row; spaces and breaks are not listed.
    const DedrisTable dedris = LoadDedrisTable(DedrisDirection::ToUnicode);
    const int font = dedris.fontIndexOfKey(u"DEDRIS-A"_qs);
    ASSERT_GE(font, 0);
    char16_t unmapped = 0;
    for (char16_t c = 0x21; c <= 0x7E && !unmapped; ++c)
        if (dedris.rowAt(font, c) < 0) unmapped = c;
    ASSERT_NE(unmapped, 0);
    const StyledText sambhota(u"!-"_qs + QChar(unmapped) + u" !"_qs + QChar(unmapped) + u"\r\n"_qs,
                              Fmt(u"Dedris-a"_qs));
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateEncodings}) {
        const ConversionResult r = Convert(sambhota, Options(Encoding::Sambhota, Encoding::Himalaya, mode));
        ExpectItems(r.report, r.text.plainText(), {{QString(QChar(unmapped)), 2, 2}},
                    "Sambhota mode " + std::to_string(int(mode)));
    }
}

// A two-step route reports both steps' items, at their places in the final output.
TEST(ConversionReport, TwoStepRouteListsBothSteps) {
    const char16_t noRow = BzdCodeWithoutRow();
    ASSERT_NE(noRow, 0);
    // ཏྲྱ is in BZD but not in TY.
    const QString trya = u"ཏྲྱ"_qs;
    const StyledText source(In(Encoding::BZD, u"ཀ་"_qs).plainText() + QChar(noRow) + In(Encoding::BZD, trya).plainText(),
                            Fmt("BZDBT", 12));
    ASSERT_EQ(source.length(), 4);
    const ConversionResult r = Convert(source, Options(Encoding::BZD, Encoding::TY));
    ExpectItems(r.report, r.text.plainText(), {{QString(QChar(noRow)), 1, 2}, {trya, 1, 3}}, "BZD-TY");
}
