/*
 * Tests RunRoute on a Session for one-step and two-step routes. A route between two legacy
 * encodings passes through Unicode, so a selection or a whole document is checked in each of the
 * three modes, and a direct Convert must equal the two Converts in turn. The tests also check the
 * source choice, font box, status text and workText after a route, every pair of legacy encodings,
 * an empty HG font name, and trailing line breaks in a selection. Expected legacy texts come from
 * the engine's own conversion of kBkraShis through Legacy.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "session/Steps.h"
#include "text/Encodings.h"

using namespace varnel;
using namespace varnel::test;

namespace {

const QString kBkraShis = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས།");

// A fresh Session converts Unicode at size 24 into e and returns plain text only.
QString Legacy(Encoding e, const QString& unicode) {
    Session s;
    LoadDocument(s, StyledText(unicode, Fmt(kHimalayaFont, 24)));
    RunRoute(s, Encoding::Himalaya, e);
    return s.editor().text();
}

// Maps 0, 1 and 2 to plain, separate scripts and separate encodings; no mode sets both flags.
void SetMode(Session& s, int mode) {
    s.choices.setSeparateScripts(mode == 1);
    s.choices.setSeparateEncodings(mode == 2);
}

// BZDBT 12 becomes Unicode 24 (the BZD fonts draw Tibetan at half size), which the TY
// font halves again and the FZ font keeps.
double TibetanSize(Encoding target) { return target == Encoding::TY ? 12 : 24; }

}  // namespace

// A selection inside a document converts in two steps: the whole intermediate result
// reaches the second step, and the document holds the final result once, in place of
// the selection.
TEST(Route, BzdToTyAndFzWithAndWithoutSelectionInEveryMode) {
    const QString bzd = Legacy(Encoding::BZD, kBkraShis);
    const StyledText doc = Runs({{u"head "_qs, Fmt("Arial", 10)}, {bzd, Fmt("BZDBT", 12)}, {u" tail"_qs, Fmt("Arial", 10)}});
    for (Encoding target : {Encoding::TY, Encoding::FZ}) {
        const QString legacy = Legacy(target, kBkraShis);
        // The size is set for each target below through TibetanSize.
        const CharFormat tibetan = Navy(CanonicalFont(target), 0);
        for (int mode = 0; mode < 3; ++mode) {
            const std::string what = EncodingCode(target).toStdString() + " mode " + std::to_string(mode);
            CharFormat t = tibetan;
            t.size = TibetanSize(target);

            Session sel;
            SetMode(sel, mode);
            // The selection covers only the BZD run after "head ", so the Latin runs keep their
            // format and get no navy mark.
            LoadDocument(sel, doc, 5, int(bzd.size()));
            ASSERT_TRUE(RunRoute(sel, Encoding::BZD, target));
            EXPECT_EQ(sel.editor().content(),
                      Runs({{u"head "_qs, Fmt("Arial", 10)}, {legacy, t}, {u" tail"_qs, Fmt("Arial", 10)}}))
                << what;

            Session whole;
            SetMode(whole, mode);
            LoadDocument(whole, doc);
            ASSERT_TRUE(RunRoute(whole, Encoding::BZD, target));
            StyledText expected;
            if (mode == 0) {
                // Everything in the target font, where the TY font halves the Latin too.
                const CharFormat latin = Navy(CanonicalFont(target), target == Encoding::TY ? 5 : 10);
                expected = Runs({{u"head "_qs, latin}, {legacy, t}, {u" tail"_qs, latin}});
            } else {
                // Latin in Tahoma (separate scripts) or 宋体 (separate encodings), spaces
                // in 宋体, at their own size.
                const CharFormat latin = Navy(mode == 1 ? kTahoma : kSongTi, 10);
                const CharFormat space = Navy(kSongTi, 10);
                expected = Runs({{u"head"_qs, latin}, {u" "_qs, space}, {legacy, t}, {u" "_qs, space}, {u"tail"_qs, latin}});
            }
            EXPECT_EQ(whole.editor().content(), expected) << what;
            // After a whole-document route the source choice, the font box and the status pair
            // code all name the target.
            EXPECT_EQ(whole.choices.source(), target) << what;
            EXPECT_EQ(whole.doc.fontBox(), CanonicalFont(target)) << what;
            EXPECT_EQ(whole.status.shown(), u"BZD-"_qs + EncodingCode(target)) << what;
        }
    }
}

TEST(Route, TwoStepRouteIsTheTwoStepsInTurnAndLeavesItsInputAlone) {
    for (ConversionMode mode : {ConversionMode::Plain, ConversionMode::SeparateScripts, ConversionMode::SeparateEncodings}) {
        const QString bzd = Legacy(Encoding::BZD, kBkraShis);
        const StyledText doc = Runs({{u"x "_qs, Fmt("Arial", 10)}, {bzd, Fmt("BZDBT", 12)}});
        const StyledText before = doc;
        ConvertOptions toUnicode = Options(Encoding::BZD, Encoding::Himalaya, mode);
        ConvertOptions toTy = Options(Encoding::Himalaya, Encoding::TY, mode);
        ConvertOptions direct = Options(Encoding::BZD, Encoding::TY, mode);
        // first is the Unicode step alone. Comparing both.text with first converted on to TY shows
        // that the direct route is the two steps in turn.
        const ConversionResult first = Convert(doc, toUnicode);
        const ConversionResult both = Convert(doc, direct);
        ASSERT_TRUE(both.ok);
        EXPECT_EQ(both.text, Convert(first.text, toTy).text) << int(mode);
        // doc must equal its earlier copy, so Convert leaves its input alone.
        EXPECT_EQ(doc, before);
    }
}

TEST(Route, OneStepRoutesAndStateAfterwards) {
    Session s;
    LoadDocument(s, StyledText(kBkraShis, Fmt(kHimalayaFont, 24)));
    ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, Encoding::HG));
    EXPECT_EQ(s.editor().content(), StyledText(Legacy(Encoding::HG, kBkraShis), Navy("JBHGZWBZ", 24)));
    EXPECT_EQ(s.status.shown(), u"Himalaya-HG");
    EXPECT_EQ(s.choices.source(), Encoding::HG);
    // workText is compared with the editor's text, so it holds the route's result.
    EXPECT_EQ(s.doc.workText, s.editor().text());  // WorkText holds the result after every route

    CaptureText(s, s.editor());
    ASSERT_TRUE(RunRoute(s, Encoding::HG, Encoding::Himalaya));
    EXPECT_EQ(s.editor().content(), StyledText(kBkraShis, Navy(kHimalayaFont, 24)));
    EXPECT_EQ(s.choices.source(), Encoding::Himalaya);
    EXPECT_EQ(s.doc.fontBox(), kHimalayaFont);
    EXPECT_EQ(s.doc.workText, kBkraShis);
    EXPECT_FALSE(s.busy);

    // A route whose source and target are the same encoding returns false.
    EXPECT_FALSE(RunRoute(s, Encoding::TY, Encoding::TY));
}

TEST(Route, EveryLegacyPairRoundTripsThroughUnicode) {
    const Encoding legacy[] = {Encoding::BZD, Encoding::TY, Encoding::FZ, Encoding::HG};
    // Four legacy encodings give 12 ordered pairs once the equal ones are skipped.
    for (Encoding from : legacy)
        for (Encoding to : legacy) {
            if (from == to) continue;
            Session s;
            // Each source is in its canonical font at 12, and the result must match the engine's
            // direct output from Unicode.
            LoadDocument(s, StyledText(Legacy(from, kBkraShis), Fmt(CanonicalFont(from), 12)));
            ASSERT_TRUE(RunRoute(s, from, to));
            EXPECT_EQ(s.editor().text(), Legacy(to, kBkraShis)) << PairCode(from, to).toStdString();
            EXPECT_EQ(s.doc.fontBox(), CanonicalFont(to));
        }
}

TEST(Route, HgWithEmptyFontNameWritesAnEmptyFont) {
    const QString saved = HgFontName();
    // HgFontName returns a shared name that this test changes, so it is saved and written back at
    // the end.
    HgFontName() = QString();
    Session s;
    LoadDocument(s, StyledText(u"ཀ"_qs, Fmt(kHimalayaFont, 24)));
    ASSERT_TRUE(RunRoute(s, Encoding::Himalaya, Encoding::HG));
    ASSERT_FALSE(s.editor().content().isEmpty());
    EXPECT_TRUE(s.editor().content().runs()[0].format.font.isEmpty());
    EXPECT_EQ(s.editor().content().runs()[0].format.size, 24);  // an empty name halves nothing
    HgFontName() = saved;
}

// A selection that ends with paragraph breaks keeps them exactly: the selection's last
// line must not join the next one.
TEST(Route, SelectionEndingWithLineBreaksKeepsThem) {
    const QString bzd = Legacy(Encoding::BZD, kBkraShis);
    for (int mode = 0; mode < 3; ++mode) {
        for (Encoding target : {Encoding::Himalaya, Encoding::TY}) {
            Session s;
            SetMode(s, mode);
            const StyledText doc = Runs({{bzd + u"\r\n\r\n"_qs, Fmt("BZDBT", 12)}, {u"next"_qs, Fmt("Arial", 10)}});
            // The selection spans the legacy text plus the 4 units of two CR LF pairs, stopping
            // just before "next".
            LoadDocument(s, doc, 0, int(bzd.size()) + 4);
            ASSERT_TRUE(RunRoute(s, Encoding::BZD, target));
            const QString expected = (target == Encoding::TY ? Legacy(Encoding::TY, kBkraShis) : kBkraShis);
            EXPECT_EQ(s.editor().text(), expected + u"\r\n\r\nnext"_qs) << "mode " << mode;
        }
    }
    // Without a selection the document's trailing breaks are kept too.
    Session s;
    LoadDocument(s, StyledText(bzd + u"\r\n"_qs, Fmt("BZDBT", 12)));
    ASSERT_TRUE(RunRoute(s, Encoding::BZD, Encoding::Himalaya));
    EXPECT_EQ(s.editor().text(), kBkraShis + u"\r\n"_qs);
}

// The same for the Sambhota steps, in either direction and in both of their modes.
TEST(Route, SambhotaSelectionEndingWithLineBreaksKeepsThem) {
    Session first;
    LoadDocument(first, StyledText(kBkraShis, Fmt(kHimalayaFont, 24)));
    ASSERT_TRUE(RunRoute(first, Encoding::Himalaya, Encoding::Sambhota));
    const StyledText sambhota = first.editor().content();
    struct Case {
        Encoding from, to;
        StyledText source;
        QString expected;
    } cases[] = {
        {Encoding::Himalaya, Encoding::Sambhota, StyledText(kBkraShis, Fmt(kHimalayaFont, 24)), sambhota.plainText()},
        {Encoding::Sambhota, Encoding::Himalaya, sambhota, kBkraShis},
    };
    for (const Case& c : cases) {
        // Stepping by 2 runs only modes 0 and 2, plain and separate encodings.
        for (int mode = 0; mode < 3; mode += 2) {
            Session s;
            SetMode(s, mode);
            StyledText doc = c.source;
            // The breaks take the last run's format so that they join the converted run rather
            // than "next".
            doc.append(u"\r\n\r\n"_qs, c.source.runFormat(c.source.runCount() - 1));
            doc.append(u"next"_qs, Fmt("Arial", 10));
            LoadDocument(s, doc, 0, c.source.length() + 4);
            ASSERT_TRUE(RunRoute(s, c.from, c.to));
            EXPECT_EQ(s.editor().text(), c.expected + u"\r\n\r\nnext"_qs)
                << EncodingCode(c.from).toStdString() << " mode " << mode;
        }
    }
}
