#include <gtest/gtest.h>

#include "session/Session.h"
#include "text/DocumentBox.h"

using namespace varnel;

namespace {
CharFormat Fmt(const char* font, double size, int color = kAutoColor) {
    CharFormat f;
    f.font = QString::fromUtf8(font);
    f.size = size;
    f.color = color;
    return f;
}

// "ab" in BZDBT 12, then "cd" in the given format.
StyledText AbCd(const char* font, double size) {
    StyledText t(QStringLiteral("ab"), Fmt("BZDBT", 12));
    t.append(QStringLiteral("cd"), Fmt(font, size));
    return t;
}
}  // namespace

TEST(DocumentBox, TextUsesCrLfAndLoneBreaksBecomeParagraphs) {
    StyledBox box;
    box.setText(QStringLiteral("a\nb\rc\r\nd"));
    EXPECT_EQ(box.text(), QStringLiteral("a\r\nb\r\nc\r\nd"));
    EXPECT_EQ(box.length(), 10);
    EXPECT_EQ(box.selStart(), 0);  // caret at 0 after a load
    box.setText(QString());
    EXPECT_EQ(box.length(), 0);
}

TEST(DocumentBox, SelectionBoundaryInsideABreakTakesTheWholeBreak) {
    StyledBox box;
    box.setText(QStringLiteral("\r\nxy"));
    box.setSelection(0, 1);
    EXPECT_EQ(box.selText(), QStringLiteral("\r\n"));  // the break, not the x after it
    box.setSelection(1, 2);
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selText(), QStringLiteral("\r\nx"));
}

TEST(DocumentBox, InsertAtCaretKeepsNeighbours) {
    StyledBox box;
    box.setContent(AbCd("宋体", 10));
    box.setSelection(2, 0);
    box.insertStyled(StyledText(QStringLiteral("X"), CharFormat{}));  // names no font: takes the caret's
    EXPECT_EQ(box.text(), QStringLiteral("abXcd"));
    EXPECT_EQ(box.selStart(), 3);
    EXPECT_EQ(box.content().formatAt(0).font, "BZDBT");
    EXPECT_EQ(box.content().formatAt(2).font, QStringLiteral("宋体"));  // the next character's format
    EXPECT_EQ(box.content().formatAt(4).font, QStringLiteral("宋体"));
    EXPECT_EQ(box.content().formatAt(4).size, 10);
}

TEST(DocumentBox, FormatAtSelectionAndEmptySelection) {
    StyledBox box;
    StyledText t(QStringLiteral("ab"), Fmt("BZDBT", 12));
    t.append(QStringLiteral("c"), Fmt("Tahoma", 9.5));
    box.setContent(t);
    box.setSelection(2, 1);
    EXPECT_EQ(box.selFontName(), "Tahoma");
    EXPECT_EQ(box.selFontSizeText(), "9.5");
    box.setSelection(1, 2);
    EXPECT_TRUE(box.selFontName().isEmpty());  // mixed
    box.setSelection(0, 0);
    box.setSelFontName(QStringLiteral("CHINATIBET"));  // pending format, text untouched
    EXPECT_EQ(box.content().formatAt(0).font, "BZDBT");
    box.setSelText(QStringLiteral("Z"));
    EXPECT_EQ(box.content().formatAt(0).font, "CHINATIBET");
    EXPECT_EQ(box.content().formatAt(0).size, 12);
}

// Typing follows the formats as they are now: over a selection whose font was just
// changed, after deleting, and at the end of the document, where the caret keeps the
// last character's format.
TEST(DocumentBox, TypingTakesTheFormatTheTextHasNow) {
    StyledBox box;
    box.setContent(AbCd("Tahoma", 9.5));
    box.setSelection(0, 2);
    box.setSelFontName(QStringLiteral("CHINATIBET"));
    EXPECT_EQ(box.selFontName(), "CHINATIBET");
    box.setSelText(QStringLiteral("X"));
    EXPECT_EQ(box.content().formatAt(0).font, "CHINATIBET");

    box.setSelection(1, 3);  // "cd" and the end: the caret takes X's format
    box.setSelText(QString());
    box.setSelText(QStringLiteral("Y"));
    EXPECT_EQ(box.text(), QStringLiteral("XY"));
    EXPECT_EQ(box.content().formatAt(1).font, "CHINATIBET");

    box.setSelection(0, 2);
    box.setSelFontName(QStringLiteral("Tahoma"));
    box.setSelection(2, 0);  // the end of the document, after a font change
    box.setSelText(QStringLiteral("Z"));
    EXPECT_EQ(box.content().formatAt(2).font, "Tahoma");
}

TEST(DocumentBox, ChangeNotificationIsSynchronous) {
    StyledBox box;
    int changes = 0;
    box.onChange = [&] { ++changes; };
    box.setText(QStringLiteral("abc"));
    EXPECT_EQ(changes, 1);
    box.setSelection(1, 1);
    box.setSelText(QString());
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(box.text(), QStringLiteral("ac"));
}

TEST(Session, CaptureTextTakesSelectionOrWholeText) {
    Session s;
    s.doc.workText = QStringLiteral("old");
    CaptureText(s, s.editor());  // empty box: nothing happens
    EXPECT_EQ(s.doc.workText, QStringLiteral("old"));

    s.editor().setText(QStringLiteral("line one\r\nline two"));
    s.editor().setSelection(5, 3);
    s.choices.selectionOnly = true;
    CaptureText(s, s.editor());
    EXPECT_EQ(s.doc.workText, QStringLiteral("one"));

    s.choices.selectionOnly = false;
    CaptureText(s, s.editor());
    EXPECT_EQ(s.doc.workText, QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(s.editor().selStart(), 0);
    EXPECT_EQ(s.editor().selLength(), 0);
}

TEST(Session, ShowWorkTextUsesTheFontBox) {
    Session s;
    s.doc.workText = QStringLiteral("ཀ a");
    s.doc.setFontBox(QStringLiteral("Microsoft Himalaya"));
    ShowWorkText(s);
    ASSERT_EQ(s.editor().content().runs().size(), 2);
    EXPECT_EQ(s.editor().content().runs()[0].format.font, "Microsoft Himalaya");
    EXPECT_EQ(s.editor().content().runs()[1].format.font, "Tahoma");

    s.doc.setFontBox(QStringLiteral("BZDBT"));
    ShowWorkText(s);
    EXPECT_EQ(s.editor().text(), s.doc.workText);
    EXPECT_EQ(s.editor().content().runs().size(), 1);
}

TEST(Session, StatusMessagesFollowTheLanguage) {
    Session s;
    EXPECT_EQ(s.status.language(), Language::Tibetan);
    s.status.showMessage(49);
    EXPECT_EQ(s.status.shown(), QStringLiteral("ཡིག་ཆ་གཅིག་པས་སྒྱུར་མི་དགོས།"));
    s.status.setLanguage(Language::Chinese);
    EXPECT_EQ(s.status.shown(), QStringLiteral("文件格式相同，不必转换！"));
    s.status.showText(QStringLiteral("BZD-TY"));
    EXPECT_EQ(s.status.messageLine(), 49);
    s.status.setLanguage(Language::Tibetan);
    EXPECT_EQ(s.status.shown(), s.status.text(49));  // a pair code is replaced by the last message
    s.status.blank();
    s.status.setLanguage(Language::Chinese);
    EXPECT_EQ(s.status.shown(), QStringLiteral(" "));  // blank stays blank
}

TEST(Session, ProgressPercentagesAndMarker) {
    Session s;
    s.progress.begin(2500, 2);
    EXPECT_EQ(s.progress.caption(), "0%");
    s.progress.percent(1000, 2500);
    EXPECT_EQ(s.progress.caption(), "40%");
    s.progress.percent(2000, 2500);
    EXPECT_EQ(s.progress.caption(), "80%");
    s.progress.percent(3000, 2500);  // over 100 shows 100%
    EXPECT_EQ(s.progress.caption(), "100%");
    EXPECT_DOUBLE_EQ(s.progress.markerLeft(), -330);
    s.progress.pos = 2;
    s.progress.timerTick();
    EXPECT_DOUBLE_EQ(s.progress.markerLeft(), 5805 - 330);
    EXPECT_FALSE(s.progress.timerRunning());  // stops once the centre reaches the end
}

#include "text/RtfEscapes.h"

TEST(DocumentBox, SelRtfTakesTheProgramsOwnForms) {
    // The three forms the program inserts: an outer group around \rtf1, upper-case \U
    // escapes, a header without font table, and escapes standing after \rtf1 closed.
    const QString tibetan = QStringLiteral("ཀི");
    struct Case { QString rtf; QString font; double size; };
    const Case cases[] = {
        {InsertEscapedRtfText(tibetan), QStringLiteral("BZDBT"), 12},
        {EscapeRunRtf(tibetan).mid(kRtfEscapeMarker.size()), QStringLiteral("BZDBT"), 12},
        {FontSwitchedRtf(tibetan), QStringLiteral("Microsoft Himalaya"), 24},
    };
    for (const Case& c : cases) {
        StyledBox box;
        StyledText t(QStringLiteral("ab"), Fmt("BZDBT", 12, kNavy));
        t.append(QStringLiteral("cd"), Fmt("Tahoma", 9));
        box.setContent(t);
        box.setSelection(2, 0);
        box.setSelFontName(QStringLiteral("BZDBT"));
        box.setSelFontSize(12);
        box.setSelColor(kNavy);
        ASSERT_TRUE(box.setSelRtf(c.rtf)) << c.rtf.toStdString();
        EXPECT_EQ(box.text(), QStringLiteral("abཀིcd")) << c.rtf.toStdString();
        EXPECT_EQ(box.selStart(), 4);  // caret after the inserted text
        const StyledText out = box.content();
        EXPECT_EQ(out.formatAt(2).font, c.font);
        EXPECT_EQ(out.formatAt(2).size, c.size);
        EXPECT_EQ(out.formatAt(2).color, kNavy);  // no colour named: the one set at the caret
        EXPECT_EQ(out.formatAt(4).font, "Tahoma");  // neighbours undisturbed
        EXPECT_EQ(out.formatAt(4).size, 9);
        EXPECT_EQ(out.formatAt(1).font, "BZDBT");
    }
}

TEST(DocumentBox, TextRtfReadsBackTextFontsSizesAndColours) {
    StyledBox box;
    StyledText t(QStringLiteral("བཀྲ་ཤིས།\r\n"), Fmt("Microsoft Himalaya", 24, kNavy));
    t.append(QStringLiteral("宋体字"), Fmt("宋体", 10.5, 0xFF0000));
    t.append(QStringLiteral("Latin"), Fmt("Tahoma", 12));
    t.append(QStringLiteral("!-"), Fmt("Ededris-a", 24, kNavy));
    box.setContent(t);
    StyledBox back;
    ASSERT_TRUE(back.setTextRtf(box.textRtf()));
    EXPECT_EQ(back.content(), box.content());
    EXPECT_FALSE(back.setTextRtf(QStringLiteral("not rtf at all")));
    EXPECT_EQ(back.content(), box.content());  // a refused RTF keeps the content
}
