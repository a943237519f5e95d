// The public library's text calls: runs for the font-keyed encodings, plain text
// refused for them with the reason, and what an RTF conversion warns of or fails with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <varnel/varnel.h>

namespace {

using namespace varnel::api;
// (Inside a test, Run names the fixture's own function.)
using TextRun = varnel::api::Run;

Options Pair(Encoding source, Encoding target) {
    Options o;
    o.source = source;
    o.target = target;
    return o;
}

std::u16string Joined(const std::vector<TextRun>& runs) {
    std::u16string s;
    for (const TextRun& r : runs) s += r.text;
    return s;
}

const Encoding kFontKeyed[] = {Encoding::Sambhota, Encoding::TMW,      Encoding::TM,
                               Encoding::Sambhota1, Encoding::LTibetan, Encoding::TCRC};

TEST(TextApi, FontKeyedEncodingsTravelAsRuns) {
    // ཾ, ཎ, དྨ and ཧཱུྃ are drawn from fonts of their own in these families.
    const std::u16string mantra = u"ཨོཾ་མ་ཎི་པདྨེ་ཧཱུྃ";
    for (Encoding family : kFontKeyed) {
        SCOPED_TRACE(encodingName(family));
        EXPECT_TRUE(isFontKeyed(family));
        const RunsResult there = convertRuns({TextRun{mantra, ""}}, Pair(Encoding::Himalaya, family));
        ASSERT_TRUE(there.ok) << there.error;
        EXPECT_TRUE(there.report.empty());
        for (size_t i = 0; i < there.runs.size(); ++i) {
            EXPECT_FALSE(there.runs[i].font.empty());
            if (i > 0) {
                EXPECT_NE(there.runs[i].font, there.runs[i - 1].font);
            }
        }
        const RunsResult back = convertRuns(there.runs, Pair(family, Encoding::Himalaya));
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(Joined(back.runs), mantra);
        EXPECT_TRUE(back.report.empty());

        // A plain text cannot carry the fonts: refused both ways, saying why.
        for (const Options& o : {Pair(Encoding::Himalaya, family), Pair(family, Encoding::Himalaya)}) {
            const TextResult plain = convertText(mantra, o);
            EXPECT_FALSE(plain.ok);
            EXPECT_EQ(plain.error.rfind(encodingName(family) + " text", 0), 0u) << plain.error;
            EXPECT_NE(plain.error.find("runs"), std::string::npos) << plain.error;
            EXPECT_TRUE(plain.text.empty());
        }
    }
    for (Encoding e : {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG, Encoding::Himalaya, Encoding::EWTS})
        EXPECT_FALSE(isFontKeyed(e)) << encodingName(e);
}

TEST(TextApi, RunsJoinBreaksAcrossRunsAndCountPositionsOverAll) {
    // A CR closing one run and the LF opening the next are one break; U+0F6B does not
    // convert, and its position counts the runs before it.
    const RunsResult r = convertRuns({TextRun{u"ཀ\r", "Microsoft Himalaya"}, TextRun{u"\nཫ", ""}, TextRun{u"ཁ\n", "x"}},
                                     Pair(Encoding::Himalaya, Encoding::BZD));
    ASSERT_TRUE(r.ok);
    const std::u16string text = Joined(r.runs);
    EXPECT_EQ(text.find(u'\r'), 1u);
    EXPECT_EQ(text.find(u"\r\n", 2), text.size() - 2);
    ASSERT_EQ(r.report.size(), 1u);
    EXPECT_EQ(r.report[0].text, u"ཫ");
    EXPECT_EQ(r.report[0].firstPosition, std::int64_t(text.find(u"ཫ")));
    EXPECT_FALSE(convertRuns({TextRun{u"ཀ", ""}}, Pair(Encoding::TMW, Encoding::TMW)).ok);
}

TEST(TextApi, RtfConversionsSayWhatTheyRanDespite) {
    struct Case {
        const char* what;
        std::string rtf;
        bool ok;
        std::string error;
        std::vector<std::string> warnings;
    };
    const std::string fits = "{\\rtf1{\\fonttbl{\\f0 BZDBT;}}\\f0 abc";
    const std::vector<Case> cases = {
        {"complete", fits + "}", true, "", {}},
        {"ends early", fits, true, "", {"the document ends early; converted what could be read"}},
        {"ends before its text", "{\\rtf", false, "the document ends before any of its text", {}},
        // A document without text converts nothing, as an empty text file (as on the
        // command line).
        {"holds no text", "{\\rtf1}", false, "the document holds no text", {}},
        {"font does not fit", "{\\rtf1{\\fonttbl{\\f0 Times New Roman;}}\\f0 abc}", true, "",
         {"the document's font \"Times New Roman\" does not fit the source encoding BZD; converting anyway"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DocumentResult r = convertRtf(c.rtf, Pair(Encoding::BZD, Encoding::Himalaya));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.warnings, c.warnings);
        EXPECT_EQ(r.rtf.empty(), !c.ok);
    }
    // The separate-encodings mode converts every font through its own table: no font
    // is out of place there.
    Options o = Pair(Encoding::BZD, Encoding::Himalaya);
    o.mode = Mode::SeparateEncodings;
    EXPECT_TRUE(convertRtf("{\\rtf1{\\fonttbl{\\f0 Times;}}\\f0 abc}", o).warnings.empty());
}

}  // namespace
