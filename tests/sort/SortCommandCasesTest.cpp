// The window's Sort as the sidebar runs it: capture the editor text (or selection)
// into WorkText, call px, read the editor back.
#include <gtest/gtest.h>

#include "SortTestPrint.h"

#include <optional>
#include <utility>

#include "session/Session.h"
#include "session/Steps.h"
#include "sort/TibetanSort.h"
#include "text/InterfaceLines.h"

using namespace varnel;

namespace {

// Every line the sort writes ends with CR LF, and the sorted output separates its two blocks with
// two more, so expected texts are built from this one constant.
const QString kCrLf = QStringLiteral("\r\n");

// Each line followed by CR LF.
QString Block(std::initializer_list<const char16_t*> lines) {
    // An empty list gives an empty string, so Sorted({}, {x}) begins directly with the two
    // separating breaks.
    QString s;
    for (const char16_t* l : lines) s += QString::fromUtf16(l) + kCrLf;
    return s;
}

// Ranked block, the two line breaks, unranked block.
QString Sorted(std::initializer_list<const char16_t*> ranked, std::initializer_list<const char16_t*> unranked) {
    // For example, Sorted({u"ཀ་"}, {}) is "ཀ་\r\n\r\n\r\n", and Sorted({}, {}) is just "\r\n\r\n",
    // which is what the empty-lines-only case expects.
    return Block(ranked) + kCrLf + kCrLf + Block(unranked);
}

struct SortCase {
    const char* name;
    QString document;
    QString expected;  // the editor's text afterwards
    // Positions count UTF-16 units, with CR LF as two: in "Z\r\nཁ་\r\nཀ་\r\nY", (3, 6) starts
    // after "Z\r\n" and covers "ཁ་\r\nཀ་", so the last "\r\nY" stays outside the selection.
    std::optional<std::pair<int, int>> selection = std::nullopt;  // start, length: SelectionOnly
};

// Mirrors the command's order: load the text, choose the mode, select, capture, sort, then read
// back whatever px left in the editor.
QString RunSortCommand(Session& s, const SortCase& c) {
    s.editor().setText(c.document);
    // The mode must be set before CaptureText, which reads it to take either the selection or the
    // whole text.
    s.choices.selectionOnly = c.selection.has_value();
    if (c.selection) s.editor().setSelection(c.selection->first, c.selection->second);
    CaptureText(s, s.editor());
    // An empty document captures nothing, so px is skipped and the editor text is returned
    // unchanged.
    if (!s.doc.workText.isEmpty()) px(s);
    return s.editor().text();
}

}  // namespace

// Each case runs under two font boxes, so the same expected text checks both ways of showing the
// result.
TEST(SortCommand, CasesInBothEditorModes) {
    const SortCase cases[] = {
        {"a syllable sorts before a longer one starting with it; shad before tsheg",
         Block({u"ཀཀྐོ་", u"ཀ་", u"ཀ།"}), Sorted({u"ཀ།", u"ཀ་", u"ཀཀྐོ་"}, {})},
        {"a syllable with prefix letters is filed under its root letter",
         Block({u"ཁ་", u"ཁྱེད་", u"བསྐྲོགས་", u"ཀ་"}), Sorted({u"ཀ་", u"བསྐྲོགས་", u"ཁ་", u"ཁྱེད་"}, {})},
        {"U+0F0C belongs to no unit: the line is unranked whatever else it holds",
         Block({u"ཀ\u0F0Cཁ", u"ཁ་", u"ཀ་ ཀ\u0F0Cཁ།"}), Sorted({u"ཁ་"}, {u"ཀ\u0F0Cཁ", u"ཀ་ ཀ\u0F0Cཁ།"})},
        {"Latin without space is unranked; unranked keys compare as numbers (-24667 < -191 < 97 < 3904)",
         Block({u"ཀ\u0F0Cཁ", u"abc", u"\uFF41\uFF42", u"\u9FA5字", u"ཀ་"}),
         Sorted({u"ཀ་"}, {u"\u9FA5字", u"\uFF41\uFF42", u"abc", u"ཀ\u0F0Cཁ"})},
        {"Latin words with spaces are ranked with an empty key and come first of all",
         Block({u"༄༅། ཀ་", u"hello world"}), Sorted({u"hello world", u"༄༅། ཀ་"}, {})},
        {"empty lines disappear; a missing final line break is supplied",
         QStringLiteral("ཁ་\r\n\r\nཀ་\r\n\r\n\r\nཀ།"), Sorted({u"ཀ།", u"ཀ་", u"ཁ་"}, {})},
        {"all ranked: the ranked block and two empty lines", Block({u"ཀ་"}), Sorted({u"ཀ་"}, {})},
        {"all unranked: two empty lines and the unranked block", Block({u"abc"}), Sorted({}, {u"abc"})},
        {"empty lines only: just the two line breaks", QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n\r\n")},
        {"\"~\" cuts parts but adds no rank: ཀ~ keeps its place before ཀ; ཀཁ is no unit",
         Block({u"ཀ~ཁ", u"ཀ~", u"ཀཁ", u"ཀ"}), Sorted({u"ཀ~", u"ཀ", u"ཀ~ཁ"}, {u"ཀཁ"})},
        {"equal keys keep their input order", Block({u"ab", u"ཁ་", u"aa", u"ཁ་ x", u"ཁ་"}),
         Sorted({u"ཁ་", u"ཁ་ x", u"ཁ་"}, {u"ab", u"aa"})},
        {"precomposed and unordered vowel signs rank as their decomposed form",
         Block({u"ཁ་", u"ཀ\u0F73་", u"ཀ\u0F72\u0F71་", u"ཀ\u0F71\u0F72་"}),
         Sorted({u"ཀ\u0F73་", u"ཀ\u0F72\u0F71་", u"ཀ\u0F71\u0F72་", u"ཁ་"}, {})},
        {"quotation marks and brackets cut parts and carry no rank",
         Block({u"《ཁ་》", u"‘ཀ་’"}), Sorted({u"‘ཀ་’", u"《ཁ་》"}, {})},
        {"sorting a selection replaces only the selection",
         QStringLiteral("Z\r\nཁ་\r\nཀ་\r\nY"), QStringLiteral("Z\r\n") + Sorted({u"ཀ་", u"ཁ་"}, {}) + QStringLiteral("\r\nY"),
         std::make_pair(3, 6)},
        {"a selection with unranked lines",
         QStringLiteral("head\r\nabc\r\nཁ་\r\nཀ་\r\ntail"),
         QStringLiteral("head\r\n") + Sorted({u"ཀ་", u"ཁ་"}, {u"abc"}) + QStringLiteral("tail"),
         std::make_pair(6, 13)},
    };
    // The Himalaya font box shows the result as font-switched runs, any other font as
    // plain text; both must give the same text.
    for (const char* font : {"Microsoft Himalaya", "Tahoma"}) {
        for (const SortCase& c : cases) {
            // A fresh Session per case keeps WorkText, selection and the busy flag from carrying
            // over between cases.
            Session s;
            s.doc.setFontBox(QString::fromLatin1(font));
            const QString got = RunSortCommand(s, c);
            EXPECT_EQ(got, c.expected) << font << ": " << c.name;
            // In selection mode the editor also holds the text around the selection, which
            // WorkText never contains, so WorkText is only compared for whole-document runs.
            if (!c.selection) {
                EXPECT_EQ(s.doc.workText, c.expected) << font << ": " << c.name;
            }
            // Every run, including the ones that sort nothing, must end with the busy flag
            // cleared.
            EXPECT_FALSE(s.busy);
        }
    }
}

TEST(SortCommand, SelectionKeepsTheFormatOfTheTextAround) {
    Session s;
    CharFormat latin;
    latin.font = QStringLiteral("Tahoma");
    latin.size = 12;
    CharFormat tibetan;
    tibetan.font = QStringLiteral("Microsoft Himalaya");
    tibetan.size = 24;
    StyledText doc(QStringLiteral("Z\r\n"), latin);
    doc.append(QStringLiteral("ཁ་\r\nཀ་\r\n"), tibetan);
    doc.append(QStringLiteral("Y"), latin);
    s.editor().setContent(doc);
    s.choices.selectionOnly = true;
    // The selection covers exactly the two Tibetan lines "ཁ་\r\nཀ་", so only Tibetan-formatted
    // text is replaced.
    s.editor().setSelection(3, 6);
    CaptureText(s, s.editor());
    px(s);
    // Position 0 is the Latin "Z", position 3 the first sorted line, and the last character the
    // Latin "Y".
    s.editor().setSelection(0, 1);
    EXPECT_EQ(s.editor().selFontName(), QStringLiteral("Tahoma"));
    s.editor().setSelection(3, 1);
    EXPECT_EQ(s.editor().selFontName(), QStringLiteral("Microsoft Himalaya"));
    s.editor().setSelection(s.editor().length() - 1, 1);
    EXPECT_EQ(s.editor().selText(), QStringLiteral("Y"));
    EXPECT_EQ(s.editor().selFontName(), QStringLiteral("Tahoma"));
}

TEST(SortCommand, EmptyWorkTextChangesNothing) {
    Session s;
    s.editor().setText(QStringLiteral("ཁ་\r\nཀ་"));
    // WorkText is cleared after setText and px is called directly, which shows that px itself
    // leaves the editor alone when there is nothing to sort.
    s.doc.workText.clear();
    px(s);
    EXPECT_EQ(s.editor().text(), QStringLiteral("ཁ་\r\nཀ་"));
}

TEST(SortCommand, MarkerSweepsOverLinesThenOverEntries) {
    Session s;
    QString text;
    const int lines = 3000;
    // Every third line is Latin, giving 1000 unranked and 2000 ranked lines; lines are counted per
    // line, not per block.
    for (int i = 0; i < lines; ++i) text += (i % 3 == 0 ? QStringLiteral("abc") : QStringLiteral("ཁ་")) + kCrLf;
    s.editor().setText(text);
    CaptureText(s, s.editor());
    QList<double> lefts;
    // Records the marker position at each progress update so the two sweeps can be told apart
    // afterwards.
    QObject::connect(&s.progress, &ProgressState::changed, [&] { lefts << s.progress.markerLeft(); });
    px(s);
    ASSERT_GE(lefts.size(), 4);
    // First sweep: line 0 places the marker at −marker width, the last line at
    // (m − 1) × (strip ÷ m) − marker width; the second sweep ends at strip − marker.
    EXPECT_DOUBLE_EQ(lefts.first(), -double(kMarkerWidth));
    int drops = 0;
    double firstSweepEnd = 0;
    for (int i = 1; i < lefts.size(); ++i) {
        // A backward step marks the single restart from the line sweep to the entry sweep; the
        // value just before it is where the first sweep ended.
        if (lefts[i] < lefts[i - 1]) {
            ++drops;
            firstSweepEnd = lefts[i - 1];
        }
    }
    EXPECT_EQ(drops, 1);
    // With 3000 lines the first sweep ends at 2999 × (kStripWidth ÷ 3000) − kMarkerWidth.
    EXPECT_NEAR(firstSweepEnd, (lines - 1) * (double(kStripWidth) / lines) - kMarkerWidth, 1e-6);
    EXPECT_NEAR(s.progress.markerLeft(), double(kStripWidth - kMarkerWidth), 1e-6);
    // pos ends at the line count, 3000, after the entry sweep.
    EXPECT_EQ(s.progress.pos, lines);
}

TEST(SortCommand, SelectionMovedWhileEventsRunStillGetsTheSortedLines) {
    Session s;
    s.editor().setText(QStringLiteral("Z\r\nཁ་\r\nཀ་\r\nY"));
    s.choices.selectionOnly = true;
    s.editor().setSelection(3, 6);
    CaptureText(s, s.editor());
    int pumped = 0;
    // Each pump moves the selection to "Z", as a user click would, while the sort is still
    // running.
    s.eventPump = [&] {
        ++pumped;
        s.editor().setSelection(0, 1);  // a click in the editor while the sort runs
    };
    // A zero interval makes the pump run at every yield, so the selection is certain to move
    // before the result is written.
    s.yieldIntervalMs = 0;  // events run at every yield
    px(s);
    EXPECT_GT(pumped, 0);
    // The sorted block still replaces the original range 3..9, and the trailing "\r\nY" is kept
    // after it.
    EXPECT_EQ(s.editor().text(), QStringLiteral("Z\r\nཀ་\r\nཁ་\r\n\r\n\r\n\r\nY"));
}

// Work that is asked to stop as soon as it asks (Escape pressed at once).
struct StopAtOnce : ProgressSink {
    // Reports a stop request from the very first check, so the work stops before it produces
    // anything.
    bool cancelled() const override { return true; }
};

// A sort asked to stop gives nothing, and the command leaves the document, WorkText
// and the view as they were and says it was cancelled; the whole document and a
// selection alike.
TEST(SortCommand, CancelledSortLeavesTheDocumentAsItWas) {
    SortProgress stop;
    stop.cancelled = [] { return true; };
    const QString lines = Block({u"ཁ་", u"ཀ་"});
    // A sort that is asked to stop returns a null QString rather than partial text.
    EXPECT_TRUE(SortTibetanLines(lines, SortTables::Load(), &stop).isNull());
    SortProgress goOn;
    goOn.cancelled = [] { return false; };
    // A sink that never stops must give exactly the same result as a sort run without progress.
    EXPECT_EQ(SortTibetanLines(lines, SortTables::Load(), &goOn), SortTibetanLines(lines));

    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "selection" : "whole document");
        Session s;
        // The work runs at once on this thread, with a sink that always asks it to stop.
        s.runWork = [](const std::function<void(ProgressSink&)>& work) {
            StopAtOnce sink;
            work(sink);
        };
        // (0, 4) selects "ཁ་\r\n"; expected equals the document, so any change counts as a
        // failure.
        const SortCase c{"", lines, lines, selection ? std::optional(std::pair(0, 4)) : std::nullopt};
        EXPECT_EQ(RunSortCommand(s, c), lines);
        // The status line must report the cancellation.
        EXPECT_EQ(s.status.messageLine(), line::kCancelled);
        EXPECT_FALSE(s.busy);
    }
}
