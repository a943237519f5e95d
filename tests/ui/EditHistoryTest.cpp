// Undo and redo: every editing command and every whole-document command is one step
// that restores the exact text, formats and selection; typing merges; the history
// keeps to its memory budget but always keeps the newest step; it knows whether the
// document is the saved one.
#include <QElapsedTimer>
#include <QTextCursor>
#include <optional>

#include "EditingTest.h"
#include "ui/EditHistory.h"
#include "ui/FontBar.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

// Two fonts, two sizes, a colour and a paragraph break.
StyledText Sample() {
    StyledText t(QStringLiteral("ཀ་ཁ་ག"), Fmt(QStringLiteral("Microsoft Himalaya"), 24, kNavy));
    t.append(QStringLiteral(" abc\r\n"), Fmt(QStringLiteral("Arial"), 12));
    t.append(QStringLiteral("ÄÖÜ def"), Fmt(QStringLiteral("BZDBT"), 16, 0xFF0000));
    return t;
}

void Type(QWidget* editor, const QString& text) {
    for (QChar c : text) {
        const int key = c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
        QCoreApplication::sendEvent(editor, &press);
    }
}

void Key(QWidget* editor, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(editor, &press);
}

}  // namespace

TEST(EditHistory, EveryEditingCommandIsOneStepThatRestoresTextFormatsAndSelection) {
    struct Case {
        const char* name;
        int selStart, selLength;
        std::function<void(EditingWindow&)> run;
    };
    const QList<Case> cases = {
        {"cut", 2, 6, [](EditingWindow& w) { CutSelection(w.host); }},
        {"delete", 0, 9, [](EditingWindow& w) { DeleteSelection(w.host); }},
        {"paste of plain text",
         4, 3,
         [](EditingWindow& w) {
             SetClipboard(QStringLiteral("xyz"));
             PasteClipboard(w.host);
         }},
        {"paste of Tibetan text",
         1, 0,
         [](EditingWindow& w) {
             SetClipboard(QStringLiteral("ང་ཅ"));
             PasteClipboard(w.host);
         }},
        {"paste of RTF over the whole document",
         0, 18,
         [](EditingWindow& w) {
             SetClipboard(QStringLiteral("r"), "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs40 rich}");
             PasteClipboard(w.host);
         }},
        {"font pick",
         3, 8,
         [](EditingWindow& w) {
             w.fontBox->setEditText(QStringLiteral("DejaVu Sans"));
             ApplyFontPick(w.host);
         }},
        {"size pick",
         3, 8,
         [](EditingWindow& w) {
             w.sizeBox->setEditText(QStringLiteral("36"));
             ApplySizePick(w.host);
         }},
        {"font dialog",
         0, 12,
         [](EditingWindow& w) {
             SetFontDialogRunner([](const QFont&, QWidget*) {
                 QFont f(QStringLiteral("DejaVu Serif"));
                 f.setPointSizeF(9);
                 f.setBold(true);
                 return std::optional<QFont>(f);
             });
             ChooseSelectionFont(w.host);
             SetFontDialogRunner({});
         }},
        {"grow", 5, 2, [](EditingWindow& w) { ScaleDocumentSizes(w.host, 0.2); }},
        {"shrink", 0, 0, [](EditingWindow& w) { ScaleDocumentSizes(w.host, -0.2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditingWindow w;
        w.setDocument(Sample());
        w.history->clear();
        w.box().setSelection(c.selStart, c.selLength);
        const StyledText before = w.box().content();
        c.run(w);
        const StyledText after = w.box().content();
        ASSERT_FALSE(after == before);
        EXPECT_EQ(w.history->undoCount(), 1);
        EXPECT_FALSE(w.history->isClean());

        UndoEdit(w.host);
        EXPECT_TRUE(w.box().content() == before);
        EXPECT_EQ(w.box().selStart(), c.selStart);
        EXPECT_EQ(w.box().selLength(), c.selLength);
        EXPECT_TRUE(w.history->isClean());
        EXPECT_FALSE(w.history->canUndo());

        RedoEdit(w.host);
        EXPECT_TRUE(w.box().content() == after);
        UndoEdit(w.host);
        EXPECT_TRUE(w.box().content() == before);
    }
    QGuiApplication::clipboard()->clear();
}

TEST(EditHistory, AWholeDocumentCommandIsOneStepHoweverManyEditsItMakes) {
    EditingWindow w;
    w.setDocument(Sample());
    w.history->clear();
    w.box().setSelection(3, 4);
    const StyledText before = w.box().content();
    {
        // A conversion rewrites the document block by block.
        HistoryStep step(w.history.get(), EditHistory::Scope::WholeDocument);
        w.box().setText(QString());
        for (int i = 0; i < 50; ++i)
            w.box().insertStyled(StyledText(QStringLiteral("block %1\r\n").arg(i), Fmt(QStringLiteral("TY"), 10 + i % 5)));
    }
    const StyledText after = w.box().content();
    EXPECT_EQ(w.history->undoCount(), 1);
    w.history->undo();
    EXPECT_TRUE(w.box().content() == before);
    EXPECT_EQ(w.box().selStart(), 3);
    EXPECT_EQ(w.box().selLength(), 4);
    w.history->redo();
    EXPECT_TRUE(w.box().content() == after);

    // A command that changed nothing leaves no step.
    {
        HistoryStep step(w.history.get(), EditHistory::Scope::WholeDocument);
    }
    EXPECT_EQ(w.history->undoCount(), 1);
    // A new edit after an undo drops what could have been redone.
    w.history->undo();
    EXPECT_TRUE(w.history->canRedo());
    w.box().setSelection(0, 1);
    DeleteSelection(w.host);
    EXPECT_FALSE(w.history->canRedo());
}

TEST(EditHistory, TypingMergesAndUndoesWithItsFormats) {
    EditingWindow w;
    w.setDocument(Sample());
    w.history->clear();
    w.editor->setFocus();
    const StyledText original = w.box().content();

    // Typed over a selection of two formats, then on: one step.
    w.box().setSelection(3, 6);
    PushSelection(w.host);
    Type(w.editor, QStringLiteral("xyz"));
    const QString typed = w.box().text();
    EXPECT_EQ(typed, original.plainText().left(3) + QStringLiteral("xyz") + original.plainText().mid(9));
    EXPECT_EQ(w.history->undoCount(), 1);

    // Backspaces in a row: one more step.
    Key(w.editor, Qt::Key_Backspace);
    Key(w.editor, Qt::Key_Backspace);
    EXPECT_EQ(w.box().text(), original.plainText().left(3) + QStringLiteral("x") + original.plainText().mid(9));
    EXPECT_EQ(w.history->undoCount(), 2);

    // A paragraph break typed elsewhere is a step of its own.
    w.box().setSelection(0, 0);
    PushSelection(w.host);
    Type(w.editor, QStringLiteral("\r"));
    EXPECT_EQ(w.history->undoCount(), 3);
    EXPECT_TRUE(w.box().text().startsWith(QStringLiteral("\r\n")));

    w.history->undo();
    w.history->undo();
    EXPECT_EQ(w.box().text(), typed);
    w.history->undo();
    EXPECT_TRUE(w.box().content() == original);
    EXPECT_TRUE(w.history->isClean());
    // Ctrl+Y and Ctrl+Shift+Z redo, Ctrl+Z undoes, in the editor.
    Key(w.editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(w.box().text(), typed);
    Key(w.editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.history->undoCount(), 2);
    Key(w.editor, Qt::Key_Z, Qt::ControlModifier);
    Key(w.editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.box().content() == original);
}

TEST(EditHistory, KnowsWhetherTheDocumentIsTheSavedOne) {
    EditingWindow w;
    w.history->clear();
    w.editor->setFocus();
    EXPECT_TRUE(w.history->isClean());
    Type(w.editor, QStringLiteral("ab"));
    EXPECT_FALSE(w.history->isClean());
    w.history->markClean();
    EXPECT_TRUE(w.history->isClean());
    // Typing on after a save is a new step, so undo comes back to the saved text.
    Type(w.editor, QStringLiteral("c"));
    EXPECT_FALSE(w.history->isClean());
    w.history->undo();
    EXPECT_EQ(w.box().text(), QStringLiteral("ab"));
    EXPECT_TRUE(w.history->isClean());
    w.history->undo();
    EXPECT_FALSE(w.history->isClean());
    w.history->redo();
    EXPECT_TRUE(w.history->isClean());
    w.history->redo();
    EXPECT_FALSE(w.history->isClean());
}

TEST(EditHistory, AnEditItCouldNotFollowForgetsTheHistoryButNotTheChange) {
    EditingWindow w;
    w.box().setText(QStringLiteral("abcdef"));
    w.history->clear();
    DeleteSelection(w.host);  // nothing selected: nothing recorded
    EXPECT_FALSE(w.history->canUndo());
    w.box().setSelection(0, 1);
    DeleteSelection(w.host);
    ASSERT_TRUE(w.history->canUndo());
    // The document changed behind the history's back, removing text nobody kept.
    QTextCursor c(w.editor->document());
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_FALSE(w.history->canUndo());
    EXPECT_FALSE(w.history->isClean());
    EXPECT_EQ(w.box().text(), QStringLiteral("bef"));
}

TEST(EditHistory, TwoEditsOfOneEventUndoBackToTheStart) {
    // A drag within the editor inserts the text at the drop and removes it where it was.
    EditingWindow w;
    w.box().setText(QStringLiteral("abcdefgh"));
    w.history->clear();
    w.box().setSelection(2, 2);
    PushSelection(w.host);
    w.history->prepareOutsideEdit();
    QTextCursor c(w.editor->document());
    c.setPosition(8);
    c.insertText(QStringLiteral("cd"));
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    EXPECT_EQ(w.box().text(), QStringLiteral("abefghcd"));
    while (w.history->canUndo()) w.history->undo();
    EXPECT_EQ(w.box().text(), QStringLiteral("abcdefgh"));
}

TEST(EditHistory, KeepsToItsBudgetAndAlwaysKeepsTheNewestStep) {
    EditingWindow w;
    w.box().setText(QString(20000, u'a'));
    w.history->clear();
    w.history->setBudget(1000);  // less than one step
    for (int i = 0; i < 3; ++i) {
        HistoryStep step(w.history.get(), EditHistory::Scope::WholeDocument);
        w.box().setText(QString(20000, QChar(u'b' + i)));
    }
    EXPECT_EQ(w.history->undoCount(), 1);
    EXPECT_GT(w.history->bytesHeld(), w.history->budget());
    w.history->undo();
    EXPECT_EQ(w.box().text(), QString(20000, u'c'));
    EXPECT_FALSE(w.history->canUndo());
    // The steps go first from the oldest.
    w.history->setBudget(EditHistory::kDefaultBudget);
    w.history->redo();
    for (int i = 0; i < 5; ++i) {
        w.box().setSelection(i, 1);
        DeleteSelection(w.host);
    }
    EXPECT_EQ(w.history->undoCount(), 6);
    w.history->setBudget(w.history->bytesHeld() - 1);
    EXPECT_LT(w.history->undoCount(), 6);
    EXPECT_GE(w.history->undoCount(), 1);
}

TEST(EditHistory, TheLastWholeDocumentCommandOfA50MegabyteDocumentUndoes) {
    // 25 million UTF-16 units in paragraphs of about 2000, in runs of Tibetan and
    // Latin, converted as a whole: the step is kept beyond the budget and undoes to
    // the exact document.
    RichTextBox box;  // a document with no view: the cost is the history's
    EditHistory history(box);
    const QString unit = QStringLiteral("བཀྲ་ཤིས་བདེ་ལེགས། Varnel 3.0 ");
    StyledText big;
    const CharFormat tib = Fmt(QStringLiteral("Microsoft Himalaya"), 24), lat = Fmt(QStringLiteral("Arial"), 12);
    QString chunk;
    while (chunk.size() < 1 << 16) {
        chunk += unit.repeated(80);
        chunk += QStringLiteral("\r\n");
    }
    while (big.length() < 25'000'000) {
        big.append(chunk.left(chunk.size() / 2), tib);
        big.append(chunk.mid(chunk.size() / 2), lat);
    }
    box.setContent(big);
    history.clear();
    history.setBudget(16 * 1024 * 1024);
    QElapsedTimer t;
    t.start();
    {
        HistoryStep step(&history, EditHistory::Scope::WholeDocument);
        box.setContent(StyledText(big.plainText().left(1000), Fmt(QStringLiteral("BZDBT"), 24)));
    }
    const qint64 stepMs = t.restart();
    ASSERT_TRUE(history.canUndo());
    history.undo();
    const qint64 undoMs = t.elapsed();
    EXPECT_EQ(box.length(), big.length());
    EXPECT_TRUE(box.content() == big);
    std::printf("[ figures  ] 50 MB document: whole-document step %lld ms, undo %lld ms, history %lld MB\n",
                (long long)stepMs, (long long)undoMs, (long long)(history.bytesHeld() >> 20));
}
