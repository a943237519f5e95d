// The window as an everyday editor: the view's zoom, the menu of every command, recent
// files, the keyboard's context menu, feedback where a key finds nothing to do, and
// files that are no documents.
#include "WindowTest.h"

#include <QKeyEvent>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QWheelEvent>

#include "documents/DialogState.h"
#include "documents/SaveFile.h"
#include "text/InterfaceLines.h"
#include "text/TibetanNormalise.h"
#include "ui/StackSearch.h"
#include "ui/UnconvertedList.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

// Delivers a press and then its release straight to the widget through QApplication::sendEvent, so
// the handler has run before Key returns; the event loop and keyboard focus play no part.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Saves the session's document to path as RTF and returns the bytes of that file, so two saves can
// be compared byte for byte. A failed save or open is only a non-fatal expectation, and whatever
// was read, possibly nothing, is still returned.
QByteArray SavedRtf(MainWindow& w, const QString& path) {
    Session& s = w.session();
    EXPECT_TRUE(SaveDocumentFile(s, path, OutputFormat::Rtf).ok);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The actions of a menu and its submenus, by text.
QList<QAction*> AllActions(QMenu* m) {
    // Depth first: each non-separator action comes before the actions of its submenu, so an entry
    // that opens a submenu is listed as well as everything under it.
    QList<QAction*> out;
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        out << a;
        if (a->menu()) out << AllActions(a->menu());
    }
    return out;
}

}  // namespace

TEST_F(MainWindowTest, TheViewZoomsWithoutChangingTheDocument) {
    QTemporaryDir dir;
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག\r\nང་ཅ"));
    // Marks the freshly loaded text clean, so the isModified check after zooming has a known
    // starting point.
    w->history().markClean();
    const StyledText before = w->box().content();
    const QByteArray savedBefore = SavedRtf(*w, dir.filePath(QStringLiteral("before.rtf")));
    // The caret's height in pixels is how this test sees the zoom on screen; the document's own
    // sizes are checked separately.
    const int lineBefore = w->editor()->cursorRect().height();
    const int undoBefore = w->history().undoCount();
    const QString sizeShown = w->sizeBox()->currentText();

    // Two steps up from 1.0 are expected to reach 1.25, and the wheel notch below is expected to
    // take one more step to 1.5.
    w->zoomView(1);
    w->zoomView(1);
    EXPECT_NEAR(w->editor()->zoom(), 1.25, 1e-9);
    EXPECT_GT(w->editor()->cursorRect().height(), lineBefore);
    // Ctrl with the wheel: one notch, one step.
    QWheelEvent wheel(QPointF(10, 10), w->editor()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // An angle delta of 120 is one standard wheel notch; the event goes to the viewport, where a
    // scroll area receives its wheel events.
    QApplication::sendEvent(w->editor()->viewport(), &wheel);
    EXPECT_NEAR(w->editor()->zoom(), 1.5, 1e-9);
    // The document, its history and what is saved are untouched.
    EXPECT_EQ(w->box().content(), before);
    EXPECT_FALSE(w->isModified());
    EXPECT_EQ(w->history().undoCount(), undoBefore);
    // A second save after zooming must give the same bytes as before it, so the zoom never reaches
    // the sizes written to the file.
    EXPECT_EQ(SavedRtf(*w, dir.filePath(QStringLiteral("after.rtf"))), savedBefore);
    // The font and size boxes still show the document's values, not values scaled by the zoom.
    EXPECT_EQ(w->fontBox()->currentText(), QStringLiteral("Microsoft Himalaya"));
    EXPECT_EQ(w->sizeBox()->currentText(), sizeShown);

    // Remembered for the next run.
    QSettings settings(dir.filePath(QStringLiteral("varnel.ini")), QSettings::IniFormat);
    w->saveSettings(settings);
    {
        // A second window in its own scope, destroyed before the test goes on, reading only what
        // saveSettings wrote.
        MainWindow next;
        next.restoreSettings(settings);
        EXPECT_NEAR(next.editor()->zoom(), 1.5, 1e-9);
    }
    // Puts the shared dialog state back to a default one after the restore, so what came from the
    // settings file does not carry into the rest of the run.
    SharedDialogState() = DialogState();
    // Down, then back to the document's own sizes; never beyond the ends.
    w->zoomView(-1);
    EXPECT_NEAR(w->editor()->zoom(), 1.25, 1e-9);
    // A step of 0 is a reset to 1.0, not a step of nothing, and the caret height must then match
    // the unzoomed value exactly.
    w->zoomView(0);
    EXPECT_NEAR(w->editor()->zoom(), 1.0, 1e-9);
    EXPECT_EQ(w->editor()->cursorRect().height(), lineBefore);
    // Twenty steps are more than the range holds, so the zoom stops at 0.5 below and 4.0 above
    // instead of going past them.
    for (int i = 0; i < 20; ++i) w->zoomView(-1);
    EXPECT_NEAR(w->editor()->zoom(), 0.5, 1e-9);
    for (int i = 0; i < 20; ++i) w->zoomView(1);
    EXPECT_NEAR(w->editor()->zoom(), 4.0, 1e-9);
    // Leaves the fixture's window at its normal zoom.
    w->zoomView(0);
}

TEST_F(MainWindowTest, TheMenuListsEveryCommandWithItsKeyInBothLanguages) {
    // Each check below is made once for each interface language, 0 and 1.
    for (int language : {0, 1}) {
        w->selectLanguage(language);
        // The menu is built without a parent, so the unique_ptr is what deletes it.
        std::unique_ptr<QMenu> menu(w->buildCommandMenu(nullptr));
        QStringList texts;
        QStringList keys;
        for (QAction* a : AllActions(menu.get())) {
            texts << a->text();
            // Only actions that have a shortcut add to keys; toString gives the portable text,
            // such as "Ctrl+O".
            if (!a->shortcut().isEmpty()) keys << a->shortcut().toString();
        }
        for (int line : {line::kOpen, line::kSave, line::kConvert, line::kExtension, line::kSort, line::kFontDownload,
                         line::kHelp, line::kExit, line::kUndo, line::kRedo, line::kNextUnconverted, line::kZoomIn,
                         line::kZoomOut, line::kZoomReset, line::kRecentFiles})
            EXPECT_TRUE(texts.contains(s().status.text(line).trimmed())) << language << " line " << line;
        // "Ctrl++" is the portable text for Ctrl with the plus key.
        for (const char* k : {"Ctrl+O", "Ctrl+S", "F5", "F6", "F7", "F8", "F1", "Ctrl+Q", "Ctrl+Z", "Ctrl++", "Ctrl+0",
                              "Shift+F10"})
            EXPECT_TRUE(keys.contains(QLatin1String(k))) << language << " " << k;
        // No English words in either interface: only key names are Latin.
        for (const QString& t : texts)
            for (QChar c : t) EXPECT_FALSE(c.isLetter() && c.unicode() < 0x80) << t.toStdString();
        // Every picture that works as a button says what it does.
        QList<QWidget*> buttons{w->menuButton(), w->growButton(), w->shrinkButton(), w->editorCloseIcon(),
                                w->conversionPanel()->closeIcon()};
        // The three caption buttons join the other icon buttons in the tooltip check.
        for (int i = 0; i < 3; ++i) buttons << w->captionButton(i);
        // The accessible name is printed so that a failing button can be told apart.
        for (QWidget* b : buttons) EXPECT_FALSE(b->toolTip().trimmed().isEmpty()) << b->accessibleName().toStdString();
        EXPECT_TRUE(w->sidebarRow(Command::Convert)->toolTip().endsWith(QStringLiteral("(F5)")));
    }
    // Leaves the window in language 0 for the tests that follow.
    w->selectLanguage(0);
}

TEST_F(MainWindowTest, RecentFilesComeBackInTheNextRunAndOpen) {
    QTemporaryDir dir;
    QStringList paths;
    // Twelve files opened in turn; with room for ten, the first two drop out, so paths[11] is at
    // the top and paths[2] at the bottom.
    for (int i = 0; i < 12; ++i) {
        paths << dir.filePath(QStringLiteral("t%1.txt").arg(i));
        WriteUtf8(paths.last(), QStringLiteral("ཀ་%1").arg(i));
        ASSERT_TRUE(w->openPath(paths.last()));
    }
    // The last ten, the latest first; opening one again moves it to the top.
    ASSERT_EQ(w->recentFiles().size(), 10);
    EXPECT_EQ(w->recentFiles().first(), paths[11]);
    EXPECT_EQ(w->recentFiles().last(), paths[2]);
    // Reopening an entry already listed moves it to the top without adding a duplicate, so the
    // size stays 10.
    ASSERT_TRUE(w->openPath(paths[5]));
    EXPECT_EQ(w->recentFiles().first(), paths[5]);
    EXPECT_EQ(w->recentFiles().size(), 10);

    QSettings settings(dir.filePath(QStringLiteral("varnel.ini")), QSettings::IniFormat);
    w->saveSettings(settings);
    MainWindow next;
    // The new window answers any unsaved-changes question with Discard, so opening a recent file
    // never stops to ask.
    next.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
    next.restoreSettings(settings);
    SharedDialogState() = DialogState();
    EXPECT_EQ(next.recentFiles(), w->recentFiles());
    // The menu opens them.
    std::unique_ptr<QMenu> menu(next.buildCommandMenu(nullptr));
    QAction* third = nullptr;
    // Recent entries carry their path in data(). After paths[5] was reopened the order is
    // paths[5], paths[11], paths[10], so paths[10] is the third entry.
    for (QAction* a : AllActions(menu.get()))
        if (a->data().toString() == paths[10]) third = a;
    ASSERT_NE(third, nullptr);
    third->trigger();
    EXPECT_EQ(next.documentPath(), paths[10]);
    // Each file was written as "ཀ་" followed by its index, so the opened text ends with "10".
    EXPECT_TRUE(next.box().text().endsWith(QStringLiteral("10")));
    // A file gone since says so and leaves the list.
    QFile::remove(paths[9]);
    // The file was removed just before, so opening it fails with kCannotOpen, drops it from the
    // list, and leaves paths[10] as the open document.
    next.openRecent(paths[9]);
    EXPECT_EQ(next.session().status.messageLine(), line::kCannotOpen);
    EXPECT_FALSE(next.recentFiles().contains(paths[9]));
    EXPECT_EQ(next.documentPath(), paths[10]);
}

TEST_F(MainWindowTest, KeysThatFindNothingSaySoAndTheMenuKeyOpensAtTheCaret) {
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག\r\nང་ཅ\r\nཆ་ཇ"));
    w->editor()->setFocus();
    // Clears the status so the message checked next can only come from the key.
    s().status.blank();
    // F8 looks for the next unconverted text; with nothing to find it reports kNothingUnconverted.
    Key(w->editor(), Qt::Key_F8);
    EXPECT_EQ(s().status.messageLine(), line::kNothingUnconverted);
    // Shift+F10 opens the context menu just below the caret (on the first line, where
    // there is room below it).
    w->box().setSelection(4, 0);
    // Lets pending layout and caret updates run before cursorRect is read and the key is sent.
    QApplication::processEvents();
    Key(w->editor(), Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_NE(w->contextMenu(), nullptr);
    ASSERT_TRUE(w->contextMenu()->isVisible());
    const QRect caret = w->editor()->cursorRect();
    const QPoint caretAt = w->editor()->viewport()->mapToGlobal(caret.bottomLeft());
    const QPoint menuAt = w->contextMenu()->mapToGlobal(QPoint(0, 0));
    // The menu's top must lie within one caret height plus 4 pixels of the caret's bottom edge,
    // and within 40 pixels of it sideways.
    EXPECT_NEAR(menuAt.y(), caretAt.y(), caret.height() + 4);
    EXPECT_NEAR(menuAt.x(), caretAt.x(), 40);
    // Closes the context menu so it does not outlive the test.
    w->closeTopmostPanel();
}

TEST_F(MainWindowTest, AFileThatIsNoDocumentIsRefusedAndTheDocumentStays) {
    QTemporaryDir dir;
    LoadUnicode(QStringLiteral("ཀ་ཁ"));
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    QFile f(png);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A short fixed header and then 200 bytes of 0x03, which the test expects to be refused as not
    // text.
    f.write(QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000010000000100806000000"));
    f.write(QByteArray(200, '\x03'));
    f.close();
    // The refusal reports kNotText and keeps the document already loaded.
    EXPECT_FALSE(w->openPath(png));
    EXPECT_EQ(s().status.messageLine(), line::kNotText);
    EXPECT_EQ(w->box().text(), QStringLiteral("ཀ་ཁ"));
    // A picture under a text's name too; text with control characters still opens.
    QFile::copy(png, dir.filePath(QStringLiteral("picture.txt")));
    EXPECT_FALSE(w->openPath(dir.filePath(QStringLiteral("picture.txt"))));
    EXPECT_EQ(w->box().text(), QStringLiteral("ཀ་ཁ"));
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // Two control characters inside otherwise plain words are not enough for a refusal.
    t.write("plain words\x01\x02 and more words\r\n");
    t.close();
    EXPECT_TRUE(w->openPath(text));
}

TEST_F(MainWindowTest, UndoingASortOfASelectionLeavesTheDocumentUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.txt"));
    WriteUtf8(path, QStringLiteral("ང་\r\nཀ་\r\nག་\r\nཁ་\r\n"));
    ASSERT_TRUE(w->openPath(path));
    const QString original = w->box().text();
    ASSERT_FALSE(w->isModified());
    // Each line is two letters plus CRLF, four characters, so offsets 0 to 12 cover the first
    // three lines with their breaks.
    w->box().setSelection(0, 12);
    w->RunSidebarCommand(Command::Sort);
    EXPECT_NE(w->box().text(), original);
    EXPECT_TRUE(w->isModified());
    EXPECT_TRUE(w->windowTitle().contains(u'*'));
    // The sort counts as one undo step, however many lines it moved.
    EXPECT_EQ(w->history().undoCount(), 1);
    w->undo();
    EXPECT_EQ(w->box().text(), original);
    EXPECT_EQ(w->history().undoCount(), 0);
    EXPECT_EQ(w->history().redoCount(), 1);
    // The undo returns to the clean state reached by opening, so the title's star goes and the
    // redo step is kept.
    EXPECT_FALSE(w->isModified());
    EXPECT_FALSE(w->windowTitle().contains(u'*'));
    EXPECT_FALSE(w->progressStrip()->isVisible());
}

TEST(StackSearch, MatchesWholeStacksInNfd) {
    struct Case {
        const char* what;
        QString text;
        QString needle;
        // The expected matches hold only start offsets; each match's length is checked through
        // normalisation in the loop below.
        QList<int> starts;  // of the matches, in the text
    };
    const QString ka = QStringLiteral("ཀ"), kra = QStringLiteral("ཀྲ"), ki = QStringLiteral("ཀི");
    const QList<Case> cases = {
        {"a letter alone, not inside its stacks", ka + u'་' + kra + u'་' + ki + u'་' + ka, ka, {0, 8}},
        {"a stack with its subjoined letter", ka + u'་' + kra + u'་' + QStringLiteral("ཀྲུ"), kra, {2}},
        {"a precomposed vowel finds its NFD spelling", QStringLiteral("ཀ\u0F71\u0F72་ཀ\u0F73"), QStringLiteral("ཀ\u0F73"), {0, 4}},
        {"and the other way round", QStringLiteral("ཀ\u0F73་ཀ"), QStringLiteral("ཀ\u0F71\u0F72"), {0}},
        {"a decomposing letter (GHA)", QStringLiteral("\u0F43་\u0F42\u0FB7"), QStringLiteral("\u0F42\u0FB7"), {0, 2}},
        {"a mark sought alone is found in its stacks", kra + u'་' + ki, QStringLiteral("\u0F72"), {4}},
        {"Latin and Chinese as written", QStringLiteral("ab 中文 ab\r\nab"), QStringLiteral("ab"), {0, 6, 10}},
        {"no overlap", QStringLiteral("ཀཀཀ"), QStringLiteral("ཀཀ"), {0}},
        {"nothing sought, nothing found", ka, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> starts;
        // all() gives the matches in text order, which is the order of the expected starts.
        for (const StackMatch& m : StackSearch(c.text, c.needle).all()) {
            starts << m.start;
            // Every match is a piece of the text that reads as the needle.
            EXPECT_EQ(NormaliseTibetan(c.text.mid(m.start, m.length)), NormaliseTibetan(c.needle));
        }
        EXPECT_EQ(starts, c.starts);
    }
    // Next and previous go round.
    const StackSearch s(ka + u'་' + ka + u'་' + ka, ka);
    EXPECT_EQ(s.next(1).start, 2);
    EXPECT_EQ(s.next(5).start, 0);
    EXPECT_EQ(s.previous(2).start, 0);
    EXPECT_EQ(s.previous(0).start, 4);
}

TEST_F(MainWindowTest, FindSelectsAStackAndReplaceAllUndoesInOneStep) {
    // Offsets: ཀ 0, ཀྲ 2, ཀི 5, ཀ 8, shad 9, CRLF 10 and 11, ཁ 12, ཀ 14; the stand-alone ཀ are at
    // 0, 8 and 14.
    const QString text = QStringLiteral("ཀ་ཀྲ་ཀི་ཀ།\r\nཁ་ཀ་ག");
    LoadUnicode(text);
    w->history().markClean();
    w->box().setSelection(0, 0);
    // false opens the bar for finding only; openFind(true) below adds replacing.
    w->openFind(false);
    ASSERT_TRUE(w->findPanel()->isVisible());
    EXPECT_FALSE(w->findPanel()->replacing());
    // The editor ends above the bar.
    EXPECT_LE(w->editor()->geometry().bottom(), w->findPanel()->geometry().top());
    w->findPanel()->findField()->setText(QStringLiteral("ཀ"));
    // Return in the find field searches from the caret at 0 and selects the ཀ there, one character
    // long.
    Key(w->findPanel()->findField(), Qt::Key_Return);
    EXPECT_EQ(w->box().selStart(), 0);
    EXPECT_EQ(w->box().selLength(), 1);
    // The next is past ཀྲ and ཀི: the ཀ standing alone before the shad.
    EXPECT_TRUE(w->findStep(false));
    EXPECT_EQ(w->box().selStart(), 8);
    EXPECT_TRUE(w->findStep(false));
    EXPECT_EQ(w->box().selStart(), 14);
    EXPECT_TRUE(w->findStep(false));
    EXPECT_EQ(w->box().selStart(), 0);
    // Searching backwards from the match at 0 wraps to the last one, at 14.
    EXPECT_TRUE(w->findStep(true));
    EXPECT_EQ(w->box().selStart(), 14);
    EXPECT_FALSE(w->isModified());

    // Nothing found says so.
    w->findPanel()->findField()->setText(QStringLiteral("ཆ"));
    // No match returns false, sets kNotFound and leaves the selection to the test's next step.
    EXPECT_FALSE(w->findStep(false));
    EXPECT_EQ(s().status.messageLine(), line::kNotFound);

    // Replace all: every stand-alone ཀ, one undo step.
    w->openFind(true);
    EXPECT_TRUE(w->findPanel()->replacing());
    w->findPanel()->findField()->setText(QStringLiteral("ཀ"));
    w->findPanel()->replaceField()->setText(QStringLiteral("ག"));
    const int undoBefore = w->history().undoCount();
    w->findPanel()->replaceAllButton()->click();
    // Only the three stand-alone ཀ are replaced; the ཀ inside ཀྲ and ཀི stay as they are.
    EXPECT_EQ(w->box().text(), QStringLiteral("ག་ཀྲ་ཀི་ག།\r\nཁ་ག་ག"));
    EXPECT_EQ(s().status.messageLine(), line::kReplacedCount);
    EXPECT_EQ(w->history().undoCount(), undoBefore + 1);
    w->undo();
    EXPECT_EQ(w->box().text(), text);
    // One undo takes back the whole replacement and returns to the state marked clean at the
    // start.
    EXPECT_FALSE(w->isModified());
    // Replace one: the selected match, then the next is selected.
    w->box().setSelection(0, 0);
    EXPECT_TRUE(w->findStep(false));
    // Replaces the match selected at 0 and then selects the next one; ག has the same length as ཀ,
    // so that one still starts at 8.
    w->replaceFound();
    EXPECT_TRUE(w->box().text().startsWith(QStringLiteral("ག་ཀྲ")));
    EXPECT_EQ(w->box().selStart(), 8);
    // Escape closes the bar; the editor has its height again.
    w->closeTopmostPanel();
    EXPECT_FALSE(w->findPanel()->isVisible());
    // With the bar closed, the editor reaches below where the bar's top was.
    EXPECT_GT(w->editor()->geometry().bottom(), w->findPanel()->geometry().top());
}

// Selecting again what is selected changes nothing: a mixed selection keeps each run's
// font and size, and the document stays unmodified.
TEST_F(MainWindowTest, SelectingTheSameRangeAgainLeavesItsFormats) {
    CharFormat a, b;
    a.font = QStringLiteral("Microsoft Himalaya");
    a.size = 24;
    b.font = QStringLiteral("Tahoma");
    b.size = 12;
    // Four Tibetan characters in the first run and three Latin ones in the second: offsets 0 to 7
    // cover both runs.
    StyledText two(QStringLiteral("ཀ་ཁ་"), a);
    two.append(QStringLiteral("abc"), b);
    w->box().setContent(two);
    // Clears the history so any step added by the selections below would show in undoCount.
    w->history().clear();
    for (int i = 0; i < 2; ++i) w->box().setSelection(0, 7);
    // Compares the whole styled content, so each run's font and size must survive, not just the
    // text.
    EXPECT_TRUE(w->box().content() == two);
    EXPECT_EQ(w->history().undoCount(), 0);
    EXPECT_FALSE(w->isModified());
}

TEST_F(MainWindowTest, TheUnconvertedListSelectsEachPlaceOfAnItem) {
    const QString odd = QStringLiteral("\u0F40\u0FB5\u0FB2");
    LoadUnicode(QStringLiteral("ཀ་") + odd + QStringLiteral("་ཁ\r\n") + odd + QStringLiteral("་ག"));
    // Nothing to list says so.
    w->showUnconvertedList();
    EXPECT_EQ(s().status.messageLine(), line::kNothingUnconverted);
    ConversionReport report;
    report.add(odd, 2);
    report.add(odd, 10);
    report.add(QStringLiteral("\u0F41"), 7);
    // Sets the report on the session directly instead of running a conversion.
    s().doc.lastReport = report;
    w->showUnconvertedList();
    UnconvertedList* list = w->unconvertedList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    QTableWidget* table = list->table();
    // The two additions of odd make one row, and U+0F41 a second row.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), odd);
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("U+0F40 U+0FB5 U+0FB2"));
    // The count column shows 2, because odd was added twice.
    EXPECT_EQ(table->item(0, 2)->text(), QStringLiteral("2"));
    // Each activation selects the next place, going round.
    w->box().setSelection(0, 0);
    for (int expected : {2, 9, 2}) {
        // Emitting cellActivated stands for the user activating the cell. Each time, the next
        // place of odd in the document is selected with its three code units: 2, then 9, then
        // round to 2.
        Q_EMIT table->cellActivated(0, 0);
        EXPECT_EQ(w->box().selStart(), expected);
        EXPECT_EQ(w->box().selLength(), 3);
    }
    // Column headings in the interface language.
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), s().status.text(line::kItemCount).trimmed());
    list->close();
}

TEST_F(MainWindowTest, NewReloadAndAbout) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    WriteUtf8(path, QStringLiteral("ཀ་ཁ"));
    ASSERT_TRUE(w->openPath(path));
    // Reload reads the file again, after the question when there are changes.
    WriteUtf8(path, QStringLiteral("ག་ང"));
    w->box().setSelection(0, 0);
    w->box().setSelText(QStringLiteral("ཅ"));
    ASSERT_TRUE(w->isModified());
    // With the answer Cancel, the reload asks exactly once and keeps the edit, so the text still
    // begins with ཅ.
    unsavedAnswer = MainWindow::UnsavedAnswer::Cancel;
    w->reloadDocument();
    EXPECT_EQ(unsavedAsked, 1);
    EXPECT_TRUE(w->box().text().startsWith(QStringLiteral("ཅ")));
    // With Discard, the reload reads the new contents and leaves the document unmodified.
    unsavedAnswer = MainWindow::UnsavedAnswer::Discard;
    w->reloadDocument();
    EXPECT_EQ(w->box().text(), QStringLiteral("ག་ང"));
    EXPECT_FALSE(w->isModified());
    // New: an empty, unnamed document in the start font.
    w->newDocument();
    EXPECT_EQ(w->box().length(), 0);
    EXPECT_TRUE(w->documentPath().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Varnel"));
    EXPECT_EQ(s().doc.fontBox(), QStringLiteral("Microsoft Himalaya"));
    EXPECT_EQ(w->proposedSaveEntry(), 1);
    // About names the program, its licence and where the tables come from.
    boxes.clear();
    w->showAbout();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Varnel")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("GPL-3.0-or-later")));
    // The tables' origin is looked for in HTML-escaped form, so the About box holds HTML.
    EXPECT_TRUE(boxes[0].contains(s().status.text(line::kTablesOrigin).toHtmlEscaped()));
}

// The navy mark of converted text is the panel's check box: ticked at first, remembered
// for the next run; unticked, a conversion keeps the document's colours.
TEST_F(MainWindowTest, TheNavyMarkIsAChoiceThatIsRemembered) {
    ConversionPanel* p = w->conversionPanel();
    EXPECT_TRUE(p->markConverted()->isChecked());
    EXPECT_TRUE(s().choices.markConverted);
    EXPECT_EQ(p->markConverted()->caption()->text(), s().status.text(line::kMarkConverted));
    struct Case {
        bool mark;
        int color;
    };
    // Ticked, converted text takes kNavy; unticked, it keeps kAutoColor.
    for (const Case c : {Case{true, kNavy}, Case{false, kAutoColor}}) {
        SCOPED_TRACE(c.mark);
        // Clicks only when the box differs from the case, so the loop ends unticked and that is
        // the state saved below.
        if (p->markConverted()->isChecked() != c.mark) Click(p->markConverted());
        EXPECT_EQ(s().choices.markConverted, c.mark);
        LoadUnicode(QStringLiteral("ཀ་ཁ་ག"));
        w->RunSidebarCommand(Command::Convert);
        s().choices.setSource(Encoding::Himalaya);
        s().choices.setTarget(Encoding::BZD);
        w->ConvertCommand();
        // No Tibetan left shows the conversion ran before its colour is checked.
        ASSERT_FALSE(HasTibetan(w->box().text()));
        EXPECT_EQ(w->box().content().runFormat(0).color, c.color);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("varnel.ini")), QSettings::IniFormat);
    // The settings are saved with the box unticked, so the next window must restore it unticked.
    w->saveSettings(settings);
    MainWindow next;
    next.restoreSettings(settings);
    EXPECT_FALSE(next.session().choices.markConverted);
    EXPECT_FALSE(next.conversionPanel()->markConverted()->isChecked());
}
