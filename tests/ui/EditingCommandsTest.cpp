// Cut, copy, paste, delete, select all, the font dialog and the editor's Ctrl keys.
#include <QKeyEvent>

#include "EditingTest.h"
#include "text/rtf/Rtf.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

// Expected family for Unicode Tibetan runs, and the family the font dialog opens with whatever the
// selection's font.
const QString kHimalaya = QStringLiteral("Microsoft Himalaya");

// Four characters in two runs: positions 0–1 are BZDBT 12 in navy, positions 2–3 are Arial 18. A
// selection from 1 to 3 crosses the run boundary, so one cut or copy carries both formats.
StyledText TwoFonts() {
    StyledText t(QStringLiteral("ab"), Fmt(QStringLiteral("BZDBT"), 12, 0x000080));
    t.append(QStringLiteral("cd"), Fmt(QStringLiteral("Arial"), 18));
    return t;
}

// Font and size of the character at `pos`.
CharFormat At(DocumentBox& box, int pos) { return box.content().formatAt(pos); }

// Returns whether the editor accepted the key; the tests here check the key's effects on text and
// clipboard instead.
bool SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text = QString()) {
    QKeyEvent e(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(w, &e);
    return e.isAccepted();
}

}  // namespace

// RTF \fs counts half-points, so \fs24 gives the 12 and \fs36 the 18 checked below. \cf1 picks
// colour-table entry 1 (255,0,0), which is 0xFF0000.
TEST(EditingCommands, PasteOfRichTextKeepsItsFormatsAndShowsLine66) {
    EditingWindow w;
    w.box().setText(QStringLiteral("xy"));
    w.box().setSelection(1, 0);
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil BZDBT;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 one \\f1\\fs36\\cf1 two}";
    SetClipboard(QStringLiteral("one two"), rtf);
    PasteClipboard(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("xone twoy"));
    // After "x" at position 0, position 1 is the "o" of "one" and position 5 the "t" of "two", so
    // each check lands inside a different RTF run.
    EXPECT_EQ(At(w.box(), 1).font, QStringLiteral("Arial"));
    EXPECT_EQ(At(w.box(), 1).size, 12);
    EXPECT_EQ(At(w.box(), 5).font, QStringLiteral("BZDBT"));
    EXPECT_EQ(At(w.box(), 5).size, 18);
    EXPECT_EQ(At(w.box(), 5).color, 0xFF0000);
    EXPECT_EQ(w.session->status.messageLine(), 66);
    EXPECT_EQ(w.session->status.shown(), w.session->status.text(66));
    // Detection ran on the plain text: Latin letters name no encoding.
    EXPECT_FALSE(w.session->doc.fontCheckPending);
    // The caret ends at 1 + 7: the insertion point plus the length of "one two".
    EXPECT_EQ(w.box().selStart(), 8);  // caret after the pasted text
}

// In "ཀཁ abc", position 0 is Tibetan and position 3 is "a", one probe per run. The Tibetan run
// takes the Himalaya font at 24 and the Latin run Tahoma at 12.
TEST(EditingCommands, UnicodeTibetanPasteGoesThroughTheFontSwitchedRuns) {
    EditingWindow w;
    SetClipboard(QStringLiteral("ཀཁ abc"));
    PasteClipboard(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("ཀཁ abc"));
    EXPECT_EQ(At(w.box(), 0).font, kHimalaya);
    EXPECT_EQ(At(w.box(), 0).size, 24);
    EXPECT_EQ(At(w.box(), 3).font, QStringLiteral("Tahoma"));
    EXPECT_EQ(At(w.box(), 3).size, 12);
    EXPECT_EQ(w.session->status.messageLine(), 64);
    EXPECT_EQ(w.session->status.shown(), w.session->status.text(64));
    EXPECT_EQ(w.session->choices.source(), Encoding::Himalaya);
}

// Only the first 1000 characters are scanned: a Tibetan letter at index 999 is seen, one at index
// 1000 is not. U+00FF and U+2019 count; U+00FE and U+201A do not. The status line is 64 when runs
// are font-switched and 65 otherwise.
TEST(EditingCommands, PlainPasteScansOnlyTheFirstThousandCharacters) {
    struct Case {
        const char* name;
        QString text;
        bool fontSwitched;
    };
    const QString latin(1000, u'a');
    const QList<Case> cases = {
        {"Tibetan at position 999", QString(999, u'a') + QStringLiteral("ཀ"), true},
        {"Tibetan only after position 1000", latin + QStringLiteral("ཀ"), false},
        {"U+00FF is the first that counts", QStringLiteral("ÿ"), true},
        {"U+00FE does not count", QStringLiteral("þé"), false},
        {"U+2019 counts", QStringLiteral("\u2019"), true},
        {"U+201A does not count (legacy text sits on Chinese code points)", QStringLiteral("\u201A丂"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The predicate is checked on its own, then through a full paste in a fresh window, which
        // must keep the text unchanged either way.
        EXPECT_EQ(NeedsFontSwitchedPaste(c.text), c.fontSwitched);
        EditingWindow w;
        SetClipboard(c.text);
        PasteClipboard(w.host);
        EXPECT_EQ(w.box().text(), c.text);
        EXPECT_EQ(w.session->status.messageLine(), c.fontSwitched ? 64 : 65);
    }
}

// Clipboard "\n" arrives as "\r\n", so the five pasted characters sit at positions 1, 2, 5 with
// the break at 3–4.
TEST(EditingCommands, PlainPasteOfLegacyTextTakesTheFontBarAndShowsLine65AfterTheFont) {
    EditingWindow w;
    // Text already in the document keeps its fonts: they mark its encodings.
    w.setDocument(StyledText(QStringLiteral("ཀ"), Fmt(kHimalaya, 24)));
    w.box().setSelection(1, 0);
    const QString ty = QStringLiteral("丂丄\r\n丅");  // TY text: GBK extension area
    SetClipboard(QStringLiteral("丂丄\n丅"));
    PasteClipboard(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("ཀ") + ty);
    EXPECT_EQ(w.session->choices.source(), Encoding::TY);
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("CHINATIBET"));
    EXPECT_EQ(w.session->doc.sizeBox(), QStringLiteral("12"));
    // Positions 3 and 4 hold the paragraph break and are left out of the font checks.
    for (int pos : {1, 2, 5}) {
        EXPECT_EQ(At(w.box(), pos).font, QStringLiteral("CHINATIBET")) << pos;
        EXPECT_EQ(At(w.box(), pos).size, 12) << pos;
    }
    // The Tibetan character typed before the paste keeps its own font and size.
    EXPECT_EQ(At(w.box(), 0).font, kHimalaya);
    EXPECT_EQ(At(w.box(), 0).size, 24);
    EXPECT_EQ(w.session->status.shown(), QStringLiteral("CHINATIBET") + w.session->status.text(65));
    EXPECT_EQ(w.session->status.messageLine(), 65);
    // Caret right after the paste: 1 + 5 = 6, with nothing selected.
    EXPECT_EQ(w.box().selStart(), 1 + ty.size());
    EXPECT_EQ(w.box().selLength(), 0);
    // A language switch shows line 65 alone.
    w.session->status.setLanguage(Language::Chinese);
    EXPECT_EQ(w.session->status.shown(), QStringLiteral("文本"));
}

// An empty clipboard inserts nothing, yet detection still runs and clears the pending font check.
TEST(EditingCommands, PasteWithNothingOnTheClipboardOnlyRunsDetection) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    w.session->choices.setSource(Encoding::FZ);
    PasteClipboard(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("abc"));
    EXPECT_FALSE(w.session->doc.fontCheckPending);
    // The source encoding set beforehand survives, because an empty paste changes no choice.
    EXPECT_EQ(w.session->choices.source(), Encoding::FZ);  // an empty paste text selects and clears nothing
}

// The selection covers all six units: a, <, b, \r, \n, ཀ.
TEST(EditingCommands, CopyOffersRtfPlainTextAndHtmlAndArmsTheFontCheck) {
    EditingWindow w;
    StyledText t(QStringLiteral("a<b\r\n"), Fmt(QStringLiteral("BZDBT"), 12));
    t.append(QStringLiteral("ཀ"), Fmt(kHimalaya, 24));
    w.setDocument(t);
    w.box().setSelection(0, w.box().length());
    CopySelection(w.host);
    EXPECT_TRUE(w.session->doc.fontCheckPending);
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(md);
    // The plain-text flavour uses "\n" where the document has "\r\n".
    EXPECT_EQ(md->text(), QStringLiteral("a<b\nཀ"));
    EXPECT_TRUE(md->html().contains(QStringLiteral("font-family:'BZDBT'")));
    EXPECT_TRUE(md->html().contains(QStringLiteral("a&lt;b")));
    // Reading the clipboard's RTF back must give the same plain text; position 5 is the Tibetan
    // character, which must keep Himalaya at 24.
    const rtf::ReadResult back = rtf::ReadRtf(md->data(QStringLiteral("text/rtf")));
    ASSERT_TRUE(back.ok) << back.error.toStdString();
    EXPECT_EQ(back.text.plainText(), w.box().text());
    EXPECT_EQ(back.text.formatAt(0).font, QStringLiteral("BZDBT"));
    EXPECT_EQ(back.text.formatAt(5).font, kHimalaya);
    EXPECT_EQ(back.text.formatAt(5).size, 24);

    // The next change of the (non-empty) editor classifies its font once.
    w.session->choices.setSource(std::nullopt);
    w.box().setSelection(0, 0);
    w.box().setSelText(QStringLiteral("x"));
    EXPECT_FALSE(w.session->doc.fontCheckPending);
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("BZDBT"));
    EXPECT_EQ(w.session->choices.source(), Encoding::BZD);
}

// A copy with an empty selection still empties the clipboard and still arms the font check.
TEST(EditingCommands, CopyOfNothingEmptiesTheClipboard) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    SetClipboard(QStringLiteral("old"));
    CopySelection(w.host);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(w.session->doc.fontCheckPending);
}

// The cut takes "bc" from across both runs. Unlike copy, it leaves the font check unarmed.
TEST(EditingCommands, CutDeleteAndSelectAll) {
    EditingWindow w;
    w.setDocument(TwoFonts());
    w.box().setSelection(1, 2);
    CutSelection(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("ad"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
    EXPECT_FALSE(w.session->doc.fontCheckPending);
    // Pasting the cut text back restores its two fonts.
    PasteClipboard(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("abcd"));
    EXPECT_EQ(At(w.box(), 1).font, QStringLiteral("BZDBT"));
    EXPECT_EQ(At(w.box(), 2).font, QStringLiteral("Arial"));
    EXPECT_EQ(At(w.box(), 2).size, 18);

    SelectWholeText(w.host);
    EXPECT_EQ(w.box().selStart(), 0);
    EXPECT_EQ(w.box().selLength(), 4);
    w.box().setSelection(0, 1);
    DeleteSelection(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("bcd"));
    // With no selection, cut and delete change nothing.
    w.box().setSelection(1, 0);
    DeleteSelection(w.host);
    CutSelection(w.host);
    EXPECT_EQ(w.box().text(), QStringLiteral("bcd"));
}

TEST(EditingCommands, FontDialogAppliesItsChoiceAndCancelChangesNothing) {
    EditingWindow w;
    w.setDocument(TwoFonts());
    w.box().setSelection(0, 2);
    QFont seen;
    // The runner stands in for the dialog: it records the initial font it is given and returns
    // nothing, which acts as cancel.
    SetFontDialogRunner([&](const QFont& initial, QWidget*) -> std::optional<QFont> {
        seen = initial;
        return std::nullopt;
    });
    const StyledText before = w.box().content();
    ChooseSelectionFont(w.host);
    EXPECT_EQ(w.box().content(), before);
    // The dialog starts from the editor's own font and the selection's size.
    EXPECT_EQ(seen.family(), kHimalaya);
    EXPECT_EQ(seen.pointSizeF(), 12);

    SetFontDialogRunner([](const QFont&, QWidget*) -> std::optional<QFont> {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSizeF(20);
        f.setBold(true);
        f.setItalic(true);
        f.setUnderline(true);
        f.setStrikeOut(true);
        return f;
    });
    ChooseSelectionFont(w.host);
    SetFontDialogRunner({});
    const CharFormat f = At(w.box(), 0);
    EXPECT_EQ(f.font, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(f.size, 20);
    EXPECT_TRUE(f.bold && f.italic && f.underline && f.strike);
    // Navy survives because the returned QFont holds no colour. Position 2 lies outside the 0–2
    // selection and keeps Arial.
    EXPECT_EQ(f.color, 0x000080);  // the dialog has no colour to give
    EXPECT_EQ(At(w.box(), 2).font, QStringLiteral("Arial"));
    EXPECT_FALSE(w.menu()->isVisible());
}

TEST(EditingCommands, CtrlCAndCtrlVRunOurCommandsOtherKeysStayTheEditors) {
    EditingWindow w;
    w.setDocument(TwoFonts());
    w.box().setSelection(0, 2);
    EXPECT_EQ(w.editor->textCursor().selectedText(), QStringLiteral("ab"));

    // Ctrl+C is our copy: the clipboard gets RTF, which the widget's own copy lacks.
    SendKey(w.editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ab"));
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(w.session->doc.fontCheckPending);

    w.box().setSelection(4, 0);
    // Pasting "ab" at position 4 puts "b" at position 5, where it keeps BZDBT, and the status line
    // shows 66 as for a rich paste.
    SendKey(w.editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.box().text(), QStringLiteral("abcdab"));
    EXPECT_EQ(At(w.box(), 5).font, QStringLiteral("BZDBT"));
    EXPECT_EQ(w.session->status.messageLine(), 66);
    // The paste ran detection, and the key arms the font check again.
    EXPECT_TRUE(w.session->doc.fontCheckPending);

    // Ctrl+Shift+V is not our paste; Ctrl+X is the widget's own cut.
    SendKey(w.editor, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.box().text(), QStringLiteral("abcdab"));
    w.box().setSelection(2, 2);
    // Ctrl+X goes to the widget's cut: "cd" is removed and the clipboard holds no RTF flavour.
    SendKey(w.editor, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(w.box().text(), QStringLiteral("abab"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("cd"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));
}
