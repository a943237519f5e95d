// The editor widget on its box: whole new contents swapped in, grow and shrink that
// leave the user's place alone, runs kept through the widget's own cut, paste and drag,
// the busy pointer.
#include <QScrollBar>
#include <QTextBlock>

#include "EditingTest.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

StyledText Book(int paragraphs) {
    StyledText t;
    for (int i = 0; i < paragraphs; ++i) {
        t.append(QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། ").repeated(1 + i % 7), Fmt(kHimalayaFont, 24));
        t.append(QString::number(i) + QStringLiteral("\r\n"), Fmt(QStringLiteral("Arial"), 12));
    }
    return t;
}

void Key(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

}  // namespace

TEST(DocumentView, GrowAndShrinkKeepTheSelectionAndTheCaretWhereTheUserSawIt) {
    EditingWindow w;
    const StyledText book = Book(3000);
    w.setDocument(book);
    const int middle = book.length() / 2;
    w.box().setSelection(middle, 30);
    w.editor->ensureCursorVisible();
    QCoreApplication::processEvents();
    QRect caret = w.editor->cursorRect();
    const int scrolled = w.editor->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    for (QPushButton* button : {w.grow, w.shrink, w.shrink}) {
        button->click();
        EXPECT_EQ(w.box().selStart(), middle);
        EXPECT_EQ(w.box().selLength(), 30);
        const QRect now = w.editor->cursorRect();
        EXPECT_TRUE(w.editor->viewport()->rect().contains(now));
        EXPECT_LE(std::abs(now.top() - caret.top()), now.height() * 3 / 4);
        EXPECT_EQ(w.box().text(), book.plainText());
        caret = now;
    }
    EXPECT_LT(w.box().content().formatAt(0).size, 24);
    EXPECT_GT(w.editor->verticalScrollBar()->value(), 0);

    // A caret out of sight: the view keeps its top paragraph.
    w.box().setSelection(0, 0);
    w.editor->verticalScrollBar()->setValue(scrolled);
    const int top = w.editor->cursorForPosition(QPoint(2, 2)).block().blockNumber();
    w.grow->click();
    EXPECT_EQ(w.editor->cursorForPosition(QPoint(2, 2)).block().blockNumber(), top);
    EXPECT_EQ(w.box().selStart(), 0);
}

TEST(DocumentView, AWholeNewContentShowsItsStartAndTakesTypingAtOnce) {
    EditingWindow w;
    w.setDocument(Book(2000));
    w.editor->moveCursor(QTextCursor::End);
    ASSERT_GT(w.editor->verticalScrollBar()->value(), 0);

    int changes = 0;
    auto previous = w.box().onChange;
    w.box().onChange = [&] {
        if (previous) previous();
        ++changes;
    };
    const StyledText other = Book(1500);
    w.setDocument(other);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(w.editor->verticalScrollBar()->value(), 0);
    EXPECT_EQ(w.editor->textCursor().position(), 0);
    EXPECT_EQ(w.box().selStart(), 0);
    EXPECT_EQ(w.richBox->document(), w.editor->document());
    EXPECT_TRUE(w.editor->verticalScrollBar()->isVisible());

    // Typing goes into the new document and is told at once, as an outside edit.
    w.editor->setFocus();
    Key(w.editor, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(w.box().text(), QStringLiteral("x") + other.plainText());
    ASSERT_TRUE(w.history->canUndo());
    w.history->undo();
    EXPECT_EQ(w.box().text(), other.plainText());
}

TEST(DocumentView, TheWidgetsOwnCutAndPasteKeepRunsButLeaveRtfToTheCopyCommand) {
    EditingWindow w;
    StyledText t(QStringLiteral("ABC"), Fmt(QStringLiteral("BZDBT"), 18, 0xFF0000));
    t.append(QStringLiteral("ཀཁ"), Fmt(kHimalayaFont, 24));
    t.append(QStringLiteral("\r\nend"), Fmt(QStringLiteral("Arial"), 12));
    w.setDocument(t);
    w.box().setSelection(1, 4);  // "BCཀཁ"
    w.editor->cut();
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(md);
    EXPECT_EQ(md->text(), QStringLiteral("BCཀཁ"));
    EXPECT_FALSE(md->hasFormat(QStringLiteral("text/rtf")));
    EXPECT_TRUE(md->hasHtml());
    EXPECT_EQ(w.box().text(), QStringLiteral("A\r\nend"));

    // Where a drop or the widget's paste puts it back, each run keeps its font.
    w.box().setSelection(w.box().length(), 0);
    w.editor->paste();
    EXPECT_EQ(w.box().text(), QStringLiteral("A\r\nendBCཀཁ"));
    const StyledText back = w.box().contentRange(6, 4);
    StyledText expected(QStringLiteral("BC"), Fmt(QStringLiteral("BZDBT"), 18, 0xFF0000));
    expected.append(QStringLiteral("ཀཁ"), Fmt(kHimalayaFont, 24));
    EXPECT_EQ(back, expected);

    // Plain text from elsewhere comes in plain.
    SetClipboard(QStringLiteral("zz"));
    w.editor->paste();
    EXPECT_TRUE(w.box().text().endsWith(QStringLiteral("zz")));
}

TEST(DocumentView, BusyPointerOverTheText) {
    EditingWindow w;
    w.box().setBusyPointer(true);
    EXPECT_EQ(w.editor->viewport()->cursor().shape(), Qt::WaitCursor);
    w.box().setBusyPointer(false);
    EXPECT_EQ(w.editor->viewport()->cursor().shape(), Qt::IBeamCursor);
}

// A Sambhota-like content (a font change every few characters) placed with its formats
// deferred: what is shown has its own formats, what was never shown still waits, and
// typing, deleting, breaking and replacing a selection anywhere, seen or not, give the
// same document as in a view whose content was placed in full.
TEST(DocumentView, DeferredFormatsAreShownAndEditedAsAFullDocument) {
    StyledText book;
    const QString fonts[] = {QStringLiteral("Dedris-a"), QStringLiteral("Dedris-b"), QStringLiteral("Dedris-c")};
    for (int p = 0; p < 400; ++p) {
        for (int r = 0; r < 12; ++r) book.append(QStringLiteral("abc").left(1 + (p + r) % 3), Fmt(fonts[(p + r) % 3], 20 + r % 2 * 4));
        book.append(QStringLiteral("\r\n"), Fmt(fonts[p % 3], 20));
    }
    EditingWindow deferred, full;
    deferred.richBox->deferFrom = 0;
    deferred.setDocument(book);
    full.setDocument(book);
    ASSERT_TRUE(deferred.richBox->hasDeferredFormats());
    deferred.editor->viewport()->repaint();
    QCoreApplication::processEvents();

    // Shown paragraphs have their formats; one far below does not yet.
    const QTextBlock top = deferred.editor->cursorForPosition(QPoint(2, 2)).block();
    EXPECT_EQ(top.userState(), -1);
    QTextCursor c(top);
    c.setPosition(top.position() + 2);
    EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{fonts[1]});
    EXPECT_GE(deferred.richBox->document()->findBlockByNumber(300).userState(), 0);

    struct Step {
        int at;            // box position of the caret, from the end when negative
        int select;        // characters selected to the right
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
    };
    const int n = book.length();
    const Step steps[] = {
        {n / 2, 0, Qt::Key_X, QStringLiteral("x"), Qt::NoModifier},
        {n / 2 + 7, 0, Qt::Key_Backspace, QString(), Qt::NoModifier},
        {n / 3, 0, Qt::Key_Delete, QString(), Qt::NoModifier},
        {n / 3 + 5, 0, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier},
        {n * 3 / 4, 9, Qt::Key_Y, QStringLiteral("y"), Qt::NoModifier},
        {n * 2 / 3, 40, Qt::Key_Delete, QString(), Qt::NoModifier},
        {-1, 0, Qt::Key_Z, QStringLiteral("z"), Qt::NoModifier},
        {n / 5, 0, Qt::Key_End, QString(), Qt::NoModifier},
        {n / 5, 0, Qt::Key_Delete, QString(), Qt::NoModifier},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        for (EditingWindow* w : {&deferred, &full}) {
            const int at = s.at < 0 ? w->box().length() + s.at + 1 : s.at;
            w->box().setSelection(at, s.select);
            QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
            QCoreApplication::sendEvent(w->editor, &press);
        }
        ASSERT_EQ(deferred.box().text(), full.box().text());
        ASSERT_EQ(deferred.box().content(), full.box().content());
    }
    EXPECT_TRUE(deferred.richBox->hasDeferredFormats());
}
