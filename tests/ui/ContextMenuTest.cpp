// The program-drawn context menu: enabling, placement, captions, hover, clicks and keys.
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QRegularExpression>

#include "EditingTest.h"
#include "session/Steps.h"
#include "ui/EditHistory.h"
#include "ui/Look.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

// Sends a press and then a release straight to the widget, with the global point derived from the
// local one, and then runs processEvents so that anything posted while the release was handled has
// run before the caller checks the result.
void Click(QWidget* w, const QPoint& p, Qt::MouseButton b = Qt::LeftButton) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), w->mapToGlobal(QPointF(p)), b, b, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    // The release still names the button that went up, but no button is held any more, so the
    // held-buttons argument is Qt::NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), w->mapToGlobal(QPointF(p)), b, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    QCoreApplication::processEvents();
}

// A plain pointer move with no button held, delivered synchronously; unlike Click it does not
// process pending events afterwards, so checks see only what the move handler itself did.
void Move(QWidget* w, const QPoint& p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

}  // namespace

// Each case builds a fresh window and opens the menu with a right-button release; cut, copy and
// delete all use the one cut flag because each needs a non-empty selection.
TEST(ContextMenu, RightClickEnablesItemsFromSelectionClipboardAndText) {
    struct Case {
        const char* name;
        QString doc;
        int selStart, selLength;
        QString clipboard;  // null: empty clipboard
        bool cut, paste, selectAll;
    };
    // The empty document disables select all even with text to paste, and an empty string on the
    // clipboard leaves paste disabled just like no clipboard text at all.
    const QList<Case> cases = {
        {"no selection, empty clipboard", QStringLiteral("abc"), 1, 0, QString(), false, false, true},
        {"no selection, text on clipboard", QStringLiteral("abc"), 1, 0, QStringLiteral("x"), false, true, true},
        {"selection", QStringLiteral("abc"), 0, 2, QString(), true, false, true},
        {"empty document", QString(), 0, 0, QStringLiteral("x"), false, true, false},
        {"empty text on clipboard", QStringLiteral("abc"), 0, 3, QStringLiteral(""), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditingWindow w;
        w.box().setText(c.doc);
        w.box().setSelection(c.selStart, c.selLength);
        // The clipboard is written only for non-null cases, so the null cases rely on it starting
        // empty in each new window.
        if (!c.clipboard.isNull()) SetClipboard(c.clipboard);
        EditorMouseUp(w.host, Qt::RightButton, QPoint(20, 20));
        ContextMenu* m = w.menu();
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(m->isItemEnabled(kCutItem), c.cut);
        EXPECT_EQ(m->isItemEnabled(kCopyItem), c.cut);
        EXPECT_EQ(m->isItemEnabled(kDeleteItem), c.cut);
        EXPECT_EQ(m->isItemEnabled(kPasteItem), c.paste);
        EXPECT_EQ(m->isItemEnabled(kSelectAllItem), c.selectAll);
        EXPECT_TRUE(m->isItemEnabled(kFontItem));
        // A menu that has just opened has no item highlighted yet.
        EXPECT_FALSE(m->highlightBarVisible());
    }
}

// A left-button release updates the font and size boxes from the selection and opens no menu; the
// selection 2..4 is "cd", which lies wholly in the Arial 18 run.
TEST(ContextMenu, LeftButtonShowsFontsButNoMenu) {
    EditingWindow w;
    w.setDocument([] {
        StyledText t(QStringLiteral("ab"), Fmt(QStringLiteral("BZDBT"), 12));
        t.append(QStringLiteral("cd"), Fmt(QStringLiteral("Arial"), 18));
        return t;
    }());
    w.box().setSelection(2, 2);
    EditorMouseUp(w.host, Qt::LeftButton, QPoint(5, 5));
    EXPECT_FALSE(w.menu()->isVisible());
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("Arial"));
    EXPECT_EQ(w.session->doc.sizeBox(), QStringLiteral("18"));
    EXPECT_EQ(w.fontBox->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(w.sizeBox->currentText(), QStringLiteral("18"));
    // A selection over two fonts and sizes leaves both boxes as they were.
    w.box().setSelection(0, 4);
    // The selection 0..4 spans BZDBT 12 and Arial 18, so the boxes keep the values set by the
    // previous release.
    EditorMouseUp(w.host, Qt::LeftButton, QPoint(5, 5));
    EXPECT_EQ(w.session->doc.fontBox(), QStringLiteral("Arial"));
    EXPECT_EQ(w.session->doc.sizeBox(), QStringLiteral("18"));
}

TEST(ContextMenu, OpensAwayFromTheEditorAreaEdges) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    ContextMenu* m = w.menu();
    const QPoint origin = w.area->pos();  // the area is a direct child of the window
    // The sizes are read before the menu is first opened, so the cases assume the menu keeps one
    // size wherever it opens.
    const int mw = m->width(), mh = m->height();
    const int aw = w.area->width(), ah = w.area->height();
    struct Case {
        const char* name;
        QPoint at;
        QPoint topLeft;  // relative to the pointer
    };
    // The right-edge cases mark the threshold: with the area 500 wide and the menu 120, a pointer
    // at x = 380 puts the menu at 380, whose right edge just reaches 500, while x = 381 flips it
    // to 381 - 120 = 261.
    const QList<Case> cases = {
        {"room both ways: top-left corner at the pointer", QPoint(20, 30), QPoint(0, 0)},
        {"near the right edge: top-right corner", QPoint(aw - mw + 1, 30), QPoint(-mw, 0)},
        {"exactly enough room to the right", QPoint(aw - mw, 30), QPoint(0, 0)},
        {"near the bottom edge: bottom-left corner", QPoint(20, ah - mh + 1), QPoint(0, -mh)},
        {"near both edges: bottom-right corner", QPoint(aw - 5, ah - 5), QPoint(-mw, -mh)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorMouseUp(w.host, Qt::RightButton, c.at);
        // ... and never leaves the window.
        QPoint expected = origin + c.at + c.topLeft;
        // Only the vertical position is clamped to the window's top; the expected horizontal
        // position is used as it stands.
        expected.setY(std::max(0, expected.y()));
        EXPECT_EQ(m->pos(), expected);
        // The menu's geometry is in window coordinates, so containment in the window's own rect
        // means no part of it falls outside.
        EXPECT_TRUE(w.window->rect().contains(m->geometry()));
        EXPECT_TRUE(m->isVisible());
        // The menu is closed after every case so that each placement starts from a hidden menu.
        CloseContextMenu(w.host);
        EXPECT_FALSE(m->isVisible());
    }
}

TEST(ContextMenu, CaptionsFollowTheInterfaceLanguage) {
    EditingWindow w;
    ContextMenu* m = w.menu();
    // A caption is its word, a run of spaces and the shortcut, all as one string.
    const QString cutTibetan = QStringLiteral("དྲ།") + QString(19, u' ') + QStringLiteral("Ctrl+X");
    EXPECT_EQ(m->caption(kCutItem), cutTibetan);
    EXPECT_EQ(m->caption(kSelectAllItem),
              w.session->status.text(24) + QString(6, u' ') + QStringLiteral("Ctrl+A"));
    EXPECT_EQ(m->caption(kFontItem), w.session->status.text(25));
    EXPECT_EQ(m->caption(kUndoItem).left(w.session->status.text(81).size()), w.session->status.text(81));
    EXPECT_TRUE(m->caption(kRedoItem).endsWith(QStringLiteral("Ctrl+Y")));
    // Tibetan captions in the sidebar's face and size.
    EXPECT_EQ(m->captionFont().families().value(0), TibetanCaptionFamily());
    // The Tibetan captions take their pixel size from the interface font at the Tibetan caption
    // point size.
    EXPECT_EQ(m->captionFont().pixelSize(), InterfaceFont(Language::Tibetan, kTibetanCaptionPoints).pixelSize());

    // The language switch re-captions the menu on its own; the window's explicit call
    // after it gives the same result.
    w.session->status.setLanguage(Language::Chinese);
    EXPECT_EQ(m->caption(kCutItem), QStringLiteral("剪切") + QString(12, u' ') + QStringLiteral("Ctrl+X"));
    EXPECT_EQ(m->caption(kDeleteItem), QStringLiteral("删除") + QString(12, u' ') + QStringLiteral("Del"));
    EXPECT_EQ(m->caption(kFontItem), QStringLiteral("字体字号"));
    RetranslateEditing(w.host);
    EXPECT_EQ(m->caption(kPasteItem), QStringLiteral("粘贴") + QString(12, u' ') + QStringLiteral("Ctrl+V"));
    EXPECT_EQ(m->captionFont().families().value(0), QStringLiteral("Arial"));
    // 16 pixels for 12 points is the usual 96 to 72 pixel-to-point ratio, 12 × 96 / 72 = 16.
    EXPECT_EQ(m->captionFont().pixelSize(), 16);  // 12 points

    w.session->status.setLanguage(Language::Tibetan);
    // The padding is set per caption, not by the word's length in characters: cut's
    // three-character word takes 19 spaces, copy's four-character word takes 16.
    EXPECT_EQ(m->caption(kCopyItem), QStringLiteral("བཤུ།") + QString(16, u' ') + QStringLiteral("Ctrl+C"));
}

TEST(ContextMenu, HoverHighlightsOneItemAndCloseResetsAll) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    w.box().setSelection(0, 1);
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    ContextMenu* m = w.menu();
    HoverMenuItem(w.host, kPasteItem);
    HoverMenuItem(w.host, kSelectAllItem);
    // Items are numbered from 1 to kItems, and two hovers in a row leave only the second
    // highlighted.
    for (int i = 1; i <= ContextMenu::kItems; ++i) EXPECT_EQ(m->isItemHighlighted(i), i == kSelectAllItem) << i;
    EXPECT_TRUE(m->highlightBarVisible());
    EXPECT_EQ(m->highlightBarItem(), kSelectAllItem);

    // The pointer over an item highlights it; over a disabled one nothing changes.
    Move(m, m->itemRect(kCopyItem).center());
    EXPECT_TRUE(m->isItemHighlighted(kCopyItem));
    EXPECT_FALSE(m->isItemHighlighted(kSelectAllItem));
    // With nothing on the clipboard paste is disabled, so moving onto it leaves copy as the
    // highlighted item.
    Move(m, m->itemRect(kPasteItem).center());  // empty clipboard: disabled
    EXPECT_TRUE(m->isItemHighlighted(kCopyItem));

    // A new layout clears both the highlight bar and every item's highlight.
    LayoutContextMenu(w.host);
    EXPECT_FALSE(m->highlightBarVisible());
    for (int i = 1; i <= ContextMenu::kItems; ++i) EXPECT_FALSE(m->isItemHighlighted(i));
    // The separators lie between the groups: above cut, select all, and font and size,
    // below the item before each, across the items.
    const int above[3] = {kCutItem, kSelectAllItem, kFontItem};
    const int below[3] = {kRedoItem, kDeleteItem, kSelectAllItem};
    for (int i = 0; i < 3; ++i) {
        // Each separator must lie strictly between two design-size item rectangles and must not
        // reach wider than the item below it.
        const ContextMenu::Line l = m->separator(i);
        EXPECT_LT(l.y, ContextMenu::DesignItem(above[i]).top()) << i;
        EXPECT_GT(l.y, ContextMenu::DesignItem(below[i]).bottom()) << i;
        EXPECT_GE(l.x1, ContextMenu::DesignItem(above[i]).left()) << i;
        EXPECT_LE(l.x2, ContextMenu::DesignItem(above[i]).right()) << i;
    }
    // The pointer leaving the menu clears the highlight.
    HoverMenuItem(w.host, kCopyItem);
    // The Leave event is sent directly, as the window system would send it when the pointer leaves
    // the menu.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(m, &leave);
    EXPECT_FALSE(m->highlightBarVisible());
    EXPECT_FALSE(m->isItemHighlighted(kCopyItem));
}

TEST(ContextMenu, CaptionsAreDrawnAtTheSidebarSizeAndFitTheirItems) {
    // At the design size and scaled up or down with the window, in both languages:
    // a Tibetan caption is never smaller than the sidebar's, and every caption with
    // its shortcut fits its item.
    EditingWindow w;
    ContextMenu* m = w.menu();
    // The pattern splits a caption at its last run of two or more spaces: "剪切", 12 spaces and
    // "Ctrl+X" gives text "剪切" and key "Ctrl+X"; a caption with no such run, such as the font
    // item's, is taken as text only.
    static const QRegularExpression shortcut(QStringLiteral("^(.*\\S)\\s{2,}(\\S+)$"));
    for (Language lang : {Language::Tibetan, Language::Chinese}) {
        w.session->status.setLanguage(lang);
        for (double scale : {1.0, 1.26, 1.89}) {
            SCOPED_TRACE(LanguageCode(lang).toStdString() + " " + std::to_string(scale));
            m->setScale(scale);
            const QFont sidebar =
                InterfaceFont(lang, lang == Language::Tibetan ? kTibetanCaptionPoints : kChineseCaptionPoints);
            // One pixel of slack absorbs the truncation of the scaled size: 16 pixels at 1.26 is
            // 20.16, truncated to 20, so 19 still passes.
            EXPECT_GE(m->drawnFont().pixelSize(), int(sidebar.pixelSize() * scale) - 1);
            const QFontMetricsF fm(m->drawnFont());
            for (int i = 1; i <= ContextMenu::kItems; ++i) {
                const QString cap = m->caption(i);
                const auto match = shortcut.match(cap);
                const QString text = match.hasMatch() ? match.captured(1) : cap;
                const QString key = match.hasMatch() ? match.captured(2) : QString();
                // The width needed is the text, plus for a shortcut an 8-pixel gap and the key; it
                // must fit within the item less a scaled 16-pixel margin.
                const double needed = fm.horizontalAdvance(text) + (key.isEmpty() ? 0 : fm.horizontalAdvance(key) + 8);
                EXPECT_LE(needed, m->itemRect(i).width() - 16 * scale) << i;
                EXPECT_LE(fm.tightBoundingRect(text).height(), m->itemRect(i).height()) << i;
            }
        }
    }
}

TEST(ContextMenu, KeysMoveRunAndClose) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    // With the history cleared, undo and redo are disabled, and with no selection and an empty
    // clipboard only select all and font stay enabled.
    w.history->clear();
    w.box().setSelection(0, 0);
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    ContextMenu* m = w.menu();
    ASSERT_TRUE(m->isVisible());
    // Key presses go straight to the menu without modifiers, as if it held the keyboard focus.
    auto key = [&](int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(m, &e);
    };
    // Down skips the disabled items: no history, no selection, empty clipboard, so
    // select all is the first enabled item.
    key(Qt::Key_Down);
    EXPECT_TRUE(m->isItemHighlighted(kSelectAllItem));
    key(Qt::Key_Down);
    EXPECT_TRUE(m->isItemHighlighted(kFontItem));
    // From the last enabled item, Down wraps to the first enabled one from the top.
    key(Qt::Key_Down);  // round to the top
    EXPECT_TRUE(m->isItemHighlighted(kSelectAllItem));
    // Return runs the highlighted select all, which closes the menu and selects all three
    // characters.
    key(Qt::Key_Return);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(w.box().selLength(), 3);

    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    ASSERT_TRUE(m->isVisible());
    // Escape closes the menu without running any item.
    key(Qt::Key_Escape);
    EXPECT_FALSE(m->isVisible());
}

TEST(ContextMenu, UndoAndRedoItemsFollowTheHistory) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    w.history->clear();
    ContextMenu* m = w.menu();
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    EXPECT_FALSE(m->isItemEnabled(kUndoItem));
    EXPECT_FALSE(m->isItemEnabled(kRedoItem));
    w.box().setSelection(1, 1);
    // Deleting the selected "b" records one step, so afterwards only undo is enabled.
    DeleteSelection(w.host);
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    EXPECT_TRUE(m->isItemEnabled(kUndoItem));
    EXPECT_FALSE(m->isItemEnabled(kRedoItem));
    // The undo leaves nothing further to undo, so afterwards only redo is enabled.
    RunMenuItem(w.host, kUndoItem);
    EXPECT_EQ(w.box().text(), QStringLiteral("abc"));
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    EXPECT_FALSE(m->isItemEnabled(kUndoItem));
    EXPECT_TRUE(m->isItemEnabled(kRedoItem));
    RunMenuItem(w.host, kRedoItem);
    EXPECT_EQ(w.box().text(), QStringLiteral("ac"));
}

// After a conversion that left something unconverted, the menu's last item and F8
// select the places one after another in the editor widget.
TEST(ContextMenu, NextUnconvertedItemSelectsWhatDidNotConvert) {
    EditingWindow w;
    const QString thka = QStringLiteral("ཐྐ");
    // The text holds two copies of the stack, and the conversion is expected to leave both
    // unconverted, so two places are found, the first before the second.
    w.box().setText(QStringLiteral("ཀ་") + thka + QStringLiteral("་ཁ་") + thka);
    ContextMenu* m = w.menu();
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    // Before any conversion there is nothing unconverted, so the item is disabled.
    EXPECT_FALSE(m->isItemEnabled(kNextUnconvertedItem));
    ASSERT_TRUE(RunRoute(*w.session, Encoding::Himalaya, Encoding::BZD));
    const QString out = w.box().text();
    const int first = int(out.indexOf(thka)), second = int(out.lastIndexOf(thka));
    ASSERT_LT(first, second);
    // With the caret at the start, the first place found is the earlier copy.
    w.box().setSelection(0, 0);
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    EXPECT_TRUE(m->isItemEnabled(kNextUnconvertedItem));
    RunMenuItem(w.host, kNextUnconvertedItem);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(w.editor->textCursor().selectedText(), thka);
    EXPECT_EQ(w.box().selStart(), first);
    // F8 sent to the editor widget moves on from the current selection to the second place.
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(w.editor, &f8);
    EXPECT_EQ(w.box().selStart(), second);
    EXPECT_EQ(w.editor->textCursor().selectedText(), thka);
}

TEST(ContextMenu, ClickOnAnItemRunsItsCommandAndCloses) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    w.box().setSelection(1, 0);
    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    ContextMenu* m = w.menu();
    // Disabled cut: nothing happens, the menu stays.
    Click(m, m->itemRect(kCutItem).center());
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(w.box().text(), QStringLiteral("abc"));

    HoverMenuItem(w.host, kSelectAllItem);
    Click(m, m->itemRect(kSelectAllItem).center());
    EXPECT_FALSE(m->isVisible());
    // Running an item also removes the highlight that the hover set.
    EXPECT_FALSE(m->highlightBarVisible());
    EXPECT_EQ(w.box().selStart(), 0);
    EXPECT_EQ(w.box().selLength(), 3);

    EditorMouseUp(w.host, Qt::RightButton, QPoint(10, 10));
    // The select all from the step before is still in place, so delete empties the whole text.
    Click(m, m->itemRect(kDeleteItem).center());
    EXPECT_EQ(w.box().text(), QString());
    EXPECT_FALSE(m->isVisible());
}

TEST(ContextMenu, EditorMouseEventsShowAndHideTheMenu) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc"));
    QWidget* vp = w.editor->viewport();
    // The right button's release opens the menu once the editor has handled it.
    Click(vp, QPoint(30, 40), Qt::RightButton);
    ContextMenu* m = w.menu();
    EXPECT_TRUE(m->isVisible());
    // The real pointer position, mapped from the viewport into window coordinates.
    const QPoint pointer = vp->mapTo(w.window.get(), QPoint(30, 40));
    // The menu's corner is at the pointer, measured from the editor area's corner.
    EXPECT_EQ(m->pos(), w.area->pos() + vp->mapTo(w.editor, QPoint(30, 40)));
    // The offset between viewport and editor must stay small, so the menu still opens within 40
    // pixels of the real pointer.
    EXPECT_LE((m->pos() - pointer).manhattanLength(), 40);
    // A press in the editor hides it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), vp->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Only a press is sent, with no release, so the menu must already be hidden when the press is
    // handled.
    QCoreApplication::sendEvent(vp, &press);
    EXPECT_FALSE(m->isVisible());
}

TEST(ContextMenu, MenuKeyOpensTheMenuAtTheCaret) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abc\r\ndef"));
    // The text holds the CR LF pair, so position 5 is the "d" and the selection is "def".
    w.box().setSelection(5, 3);
    ContextMenu* m = w.menu();
    // A keyboard context-menu event opens the menu at the caret's bottom-left corner, mapped from
    // the viewport into editor coordinates and offset by the area's corner.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), w.editor->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(w.editor, &key);
    ASSERT_TRUE(m->isVisible());
    EXPECT_TRUE(m->isItemEnabled(kCopyItem));  // the selection is what the menu acts on
    const QRect caret = w.editor->cursorRect();
    EXPECT_EQ(m->pos(), w.area->pos() + w.editor->viewport()->mapTo(w.editor, caret.bottomLeft()));
    // A mouse's context-menu event changes nothing: the release opens the menu.
    CloseContextMenu(w.host);
    // A mouse-reason context-menu event sent to the viewport must not open the menu.
    QContextMenuEvent mouse(QContextMenuEvent::Mouse, QPoint(5, 5), w.editor->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.editor->viewport(), &mouse);
    EXPECT_FALSE(m->isVisible());
}
