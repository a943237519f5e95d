// The main window as a desktop program: only a left press on its background moves it,
// edges resize it, controls never cover each other, nothing is lost without asking,
// undo covers the whole-document commands, the title names the document, the
// keyboard reaches every control, settings come back, and failures of help say so.
#include <QAbstractItemView>
#include <QMimeData>
#include <QScrollBar>
#include <QSettings>

#include "WindowTest.h"
#include "documents/DialogState.h"
#include "ui/Help.h"
#include "ui/InterfaceLanguage.h"

using namespace varnel;
using namespace varnel::ui;
using namespace varnel::ui::test;

namespace {

void Press(QWidget* w, QPoint at, Qt::MouseButton b) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, b, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}
void DragTo(QWidget* w, QPoint at, Qt::MouseButton b) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, b, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Widgets that take clicks: visible, and not passing the mouse through.
bool Interactive(const QWidget* w) { return w->isVisible() && !w->testAttribute(Qt::WA_TransparentForMouseEvents); }

// Every pair of sibling widgets that would cover one another's clickable part, named.
QStringList Overlaps(QWidget* root, const QList<const QWidget*>& overlays) {
    QStringList found;
    QList<QWidget*> parents = {root};
    parents += root->findChildren<QWidget*>();
    for (QWidget* parent : parents) {
        if (!parent->isVisible()) continue;
        const auto kids = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (int i = 0; i < kids.size(); ++i) {
            QWidget* a = kids[i];
            if (!a->isVisible() || a->isWindow()) continue;
            // A control keeps inside its container.
            if (Interactive(a) && !parent->rect().contains(a->geometry()))
                found << QStringLiteral("%1 leaves %2").arg(a->metaObject()->className(), parent->objectName());
            for (int j = i + 1; j < kids.size(); ++j) {
                QWidget* b = kids[j];
                if (!b->isVisible() || b->isWindow()) continue;
                if (!Interactive(a) && !Interactive(b)) continue;
                // A click area lies over the captions of its row by design, and the
                // panels and the menu over the editor.
                if ((qobject_cast<ClickArea*>(a) && !Interactive(b)) || (qobject_cast<ClickArea*>(b) && !Interactive(a)))
                    continue;
                if (overlays.contains(a) || overlays.contains(b)) continue;
                if (a->geometry().intersects(b->geometry()))
                    found << QStringLiteral("%1 '%2' / %3 '%4'")
                                 .arg(a->metaObject()->className(), a->objectName(), b->metaObject()->className(),
                                      b->objectName());
            }
        }
    }
    return found;
}

}  // namespace

TEST_F(MainWindowTest, OnlyALeftPressOnTheBackgroundMovesTheWindow) {
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག"));
    const QPoint start = w->pos();
    // A right press that the editor passes on, and a press on a control, leave the
    // window where it was even when the pointer is dragged.
    const QPoint inEditor = w->editor()->mapTo(w.get(), w->editor()->rect().center());
    Press(w.get(), inEditor, Qt::RightButton);
    DragTo(w.get(), inEditor + QPoint(40, 30), Qt::RightButton);
    EXPECT_EQ(w->pos(), start);
    const QPoint onRow = w->sidebarRow(Command::Sort)->geometry().center();
    Press(w.get(), onRow, Qt::LeftButton);
    DragTo(w.get(), onRow + QPoint(40, 30), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start);
    // A right press on the background does not move it either.
    const QPoint background(300, 560);
    ASSERT_TRUE(!w->childAt(background) || w->childAt(background)->testAttribute(Qt::WA_TransparentForMouseEvents));
    Press(w.get(), background, Qt::RightButton);
    DragTo(w.get(), background + QPoint(40, 30), Qt::RightButton);
    EXPECT_EQ(w->pos(), start);
    // A left press there does (by hand here: the offscreen platform has no window manager).
    Press(w.get(), background, Qt::LeftButton);
    DragTo(w.get(), background + QPoint(40, 30), Qt::LeftButton);
    EXPECT_EQ(w->pos(), start + QPoint(40, 30));
}

TEST_F(MainWindowTest, EdgesResizeDownToTheMinimumSize) {
    const QRect start = w->geometry();
    EXPECT_EQ(w->minimumSize(), QSize(kDesignWidth, kDesignHeight));
    // The bottom-right corner grows the window.
    const QPoint corner(w->width() - 2, w->height() - 2);
    Press(w.get(), corner, Qt::LeftButton);
    DragTo(w.get(), corner + QPoint(120, 80), Qt::LeftButton);
    EXPECT_EQ(w->geometry(), QRect(start.topLeft(), start.size() + QSize(120, 80)));
    // The left edge shrinks it, never below the minimum.
    const QPoint left(2, w->height() / 2);
    Press(w.get(), left, Qt::LeftButton);
    DragTo(w.get(), left + QPoint(500, 0), Qt::LeftButton);
    EXPECT_EQ(w->width(), kDesignWidth);
    EXPECT_EQ(w->geometry().right(), start.right() + 120);
    w->resize(200, 100);
    EXPECT_EQ(w->size(), QSize(kDesignWidth, kDesignHeight));
}

TEST_F(MainWindowTest, NoControlCoversAnotherInEitherLanguageAtAnySize) {
    LoadUnicode(QStringLiteral("ཀ་ཁ་ག\r\n") .repeated(200));
    // Both panels' controls visible, the Dedris box among them.
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::Sambhota);
    const QList<const QWidget*> overlays = {w->conversionPanel(), w->extensionPanel(), w->contextMenu(),
                                            w->editorCloseIcon()};
    for (int lang : {0, 1}) {
        w->selectLanguage(lang);
        for (const QSize& size : {QSize(kDesignWidth, kDesignHeight), QSize(1280, 720), QSize(1920, 1080),
                                  QSize(1000, 900)}) {
            SCOPED_TRACE(std::to_string(lang) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            w->resize(size);
            for (bool extension : {false, true}) {
                w->conversionPanel()->setVisible(!extension);
                w->editorCloseIcon()->setVisible(!extension);
                w->extensionPanel()->setVisible(extension);
                const QStringList found = Overlaps(w.get(), overlays);
                EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
            }
            // The font bar: neither caption reaches into a box, the size caption not
            // into the font box's arrow.
            EXPECT_LT(w->fontCaption()->geometry().right(), w->fontBox()->x());
            EXPECT_LT(w->fontBox()->geometry().right(), w->sizeCaption()->x());
            EXPECT_LT(w->sizeCaption()->geometry().right(), w->sizeBox()->x());
            // The panel and its close icon keep clear of the editor's scroll bar.
            QScrollBar* bar = w->editor()->verticalScrollBar();
            const QRect barRect(bar->mapTo(w.get(), QPoint(0, 0)), bar->size());
            ASSERT_TRUE(bar->isVisible());
            EXPECT_FALSE(w->conversionPanel()->geometry().intersects(barRect));
            const QRect icon(w->editorCloseIcon()->mapTo(w.get(), QPoint(0, 0)), w->editorCloseIcon()->size());
            EXPECT_FALSE(icon.intersects(barRect));
            // The combo boxes' text grows with the window.
            const double scale = std::min(size.width() / double(kDesignWidth), size.height() / double(kDesignHeight));
            EXPECT_GE(w->fontBox()->font().pixelSize(), int(12 * scale) - 1);
            EXPECT_GE(w->sizeBox()->height(), QFontMetrics(w->sizeBox()->font()).height());
            // Every caption stays legible: at least 8 pixels, and its design size
            // scaled down by no more than a third.
            for (CaptionLabel* c : w->findChildren<CaptionLabel*>()) {
                if (!c->isVisible() || c->text().trimmed().isEmpty() || c == w->statusLine()) continue;
                EXPECT_TRUE(c->inkFits()) << c->text().toStdString();
                EXPECT_GE(c->fittedPixelSize(), std::max(8.0, c->captionFont().pixelSize() * scale * 2 / 3))
                    << c->text().toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, TheConfirmationsControlsKeepClearOfEachOther) {
    w->box().setText(QStringLiteral("abc"));
    w->RunSidebarCommand(Command::Convert);
    s().choices.setSource(Encoding::BZD);
    s().choices.setTarget(Encoding::Himalaya);
    s().doc.setFontBox(QStringLiteral("Arial"));
    w->ConvertCommand();
    ASSERT_TRUE(w->confirmDialog() && w->confirmDialog()->isVisible());
    for (int lang : {0, 1}) {
        w->selectLanguage(lang);
        const QStringList found = Overlaps(w->confirmDialog(), {});
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
}

TEST_F(MainWindowTest, ClosingOrOpeningWithUnsavedChangesAsksFirst) {
    // Nothing changed: no question.
    AnswerNext<QFileDialog>([](QFileDialog* d) { d->reject(); });
    w->RunSidebarCommand(Command::Open);
    EXPECT_EQ(unsavedAsked, 0);

    LoadUnicode(QStringLiteral("ཀ་ཁ་ག"));
    ASSERT_TRUE(w->isModified());
    // Cancel keeps the window and the document.
    unsavedAnswer = MainWindow::UnsavedAnswer::Cancel;
    for (auto close : std::initializer_list<std::function<void()>>{
             [&] { w->close(); }, [&] { w->RunSidebarCommand(Command::Exit); }, [&] { w->CaptionButtonCommand(2); },
             [&] { w->RunSidebarCommand(Command::Open); }}) {
        const int before = unsavedAsked;
        close();
        EXPECT_EQ(unsavedAsked, before + 1);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->box().text(), QStringLiteral("ཀ་ཁ་ག"));
    }
    // A drop asks too; Cancel keeps the document.
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    WriteUtf8(other, QStringLiteral("ང་ཅ"));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(other)});
    w->openDropped(&drop);
    EXPECT_EQ(w->box().text(), QStringLiteral("ཀ་ཁ་ག"));

    // Save: the save dialog, then the window closes.
    unsavedAnswer = MainWindow::UnsavedAnswer::Save;
    const QString saved = dir.filePath(QStringLiteral("kept.rtf"));
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("RichText(*.rtf)"));
        d->selectFile(saved);
        QMetaObject::invokeMethod(d, "accept");
    });
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(QFile::exists(saved));

    // Discard: closes without saving.
    SetUp();
    LoadUnicode(QStringLiteral("ཀ"));
    unsavedAnswer = MainWindow::UnsavedAnswer::Discard;
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MainWindowTest, TheTitleNamesTheDocumentAndMarksUnsavedChanges) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("name.txt"));
    WriteUtf8(path, QStringLiteral("ཀ་ཁ་ག\r\nང"));
    ASSERT_TRUE(w->openPath(path));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("name.txt — Varnel"));
    EXPECT_EQ(w->documentCaption()->text(), w->windowTitle());
    EXPECT_FALSE(w->isModified());
    // Open shows the start of the document with the caret at 0.
    EXPECT_EQ(w->editor()->textCursor().position(), 0);
    EXPECT_EQ(w->editor()->verticalScrollBar()->value(), 0);

    w->box().setSelection(0, 1);
    w->box().setSelText(QStringLiteral("ཅ"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("name.txt* — Varnel"));
    w->undo();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("name.txt — Varnel"));
    w->redo();

    // Saved under another name: that name, unmarked.
    const QString rtf = dir.filePath(QStringLiteral("name.rtf"));
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        d->selectNameFilter(QStringLiteral("RichText(*.rtf)"));
        d->selectFile(rtf);
        QMetaObject::invokeMethod(d, "accept");
    });
    w->RunSidebarCommand(Command::Save);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("name.rtf — Varnel"));
    // Ctrl+S saves there again without a dialog.
    w->box().setSelText(QStringLiteral("ཆ"));
    EXPECT_TRUE(w->isModified());
    EXPECT_TRUE(w->quickSave());
    EXPECT_FALSE(w->isModified());
    // A new document that was never saved is "untitled".
    SetUp();
    w->box().setText(QStringLiteral("x"));
    EXPECT_EQ(w->windowTitle(), s().status.text(90) + QStringLiteral("* — Varnel"));
}

TEST_F(MainWindowTest, UndoRestoresTheDocumentAfterEveryWholeDocumentCommand) {
    // Each command, then Undo: the exact text and formats come back, in one step;
    // Redo gives the command's result again.
    StyledText doc(CorpusText(3000), CharFormat{QStringLiteral("Microsoft Himalaya"), 24, kNavy});
    doc.append(QStringLiteral("\r\nLatin line\r\n"), CharFormat{QStringLiteral("Arial"), 12});
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const QList<Case> cases = {
        {"convert to BZD",
         [&] {
             w->RunSidebarCommand(Command::Convert);
             s().choices.setTarget(Encoding::BZD);
             w->ConvertCommand();
         }},
        {"convert to Sambhota",
         [&] {
             w->RunSidebarCommand(Command::Convert);
             s().choices.setTarget(Encoding::Sambhota);
             w->ConvertCommand();
         }},
        {"sort", [&] { w->RunSidebarCommand(Command::Sort); }},
        {"extension", [&] {
             w->RunSidebarCommand(Command::Extension);
             w->extensionPanel()->choose(1);
             w->RunExtensionConversion();
         }},
        {"grow", [&] { w->growButton()->click(); }},
        {"shrink", [&] { w->shrinkButton()->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        w->box().setContent(doc);
        s().choices.setSource(Encoding::Himalaya);
        s().doc.setFontBox(QStringLiteral("Microsoft Himalaya"));
        w->history().clear();
        const StyledText before = w->box().content();
        c.run();
        const StyledText after = w->box().content();
        const std::optional<Encoding> sourceAfter = s().choices.source();
        const QString fontAfter = s().doc.fontBox();
        ASSERT_FALSE(after == before);
        EXPECT_EQ(w->history().undoCount(), 1);
        w->undo();
        EXPECT_TRUE(w->box().content() == before);
        EXPECT_FALSE(w->isModified());
        // What the window knew of the document comes back with it.
        EXPECT_EQ(s().choices.source(), Encoding::Himalaya);
        EXPECT_EQ(s().doc.fontBox(), QStringLiteral("Microsoft Himalaya"));
        w->redo();
        EXPECT_TRUE(w->box().content() == after);
        EXPECT_EQ(s().choices.source(), sourceAfter);
        EXPECT_EQ(s().doc.fontBox(), fontAfter);
        w->undo();
        EXPECT_TRUE(w->box().content() == before);
    }
}

TEST_F(MainWindowTest, AConversionShowsTheDocumentStartOrKeepsTheConvertedSelection) {
    LoadUnicode(CorpusText(6000));
    // Whole document: caret at 0, the start in view.
    w->box().setSelection(w->box().length(), 0);
    w->editor()->ensureCursorVisible();
    ASSERT_GT(w->editor()->verticalScrollBar()->value(), 0);
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::TY);
    w->ConvertCommand();
    EXPECT_EQ(w->box().selStart(), 0);
    EXPECT_EQ(w->box().selLength(), 0);
    EXPECT_EQ(w->editor()->verticalScrollBar()->value(), 0);
    w->undo();
    // A selection far down: what it became stays selected and in view.
    const QString text = w->box().text();
    const int at = text.size() - 300;
    w->box().setSelection(at, 40);
    const QString selected = w->box().selText();
    const QString untouched = text.left(at);
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::BZD);
    w->ConvertCommand();
    EXPECT_EQ(w->box().selStart(), at);
    EXPECT_GT(w->box().selLength(), 0);
    EXPECT_FALSE(HasTibetan(w->box().selText())) << w->box().selText().toStdString();
    EXPECT_EQ(w->box().text().left(at), untouched);
    const QRect caret = w->editor()->cursorRect();
    EXPECT_TRUE(w->editor()->viewport()->rect().intersects(caret));
}

TEST_F(MainWindowTest, SaveProposesTheNameWithTheFormatsExtensionAndAsksOnceAboutReplacing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    WriteUtf8(path, QStringLiteral("ཀ་ཁ"));
    ASSERT_TRUE(w->openPath(path));
    // The file the RTF entry will write exists already.
    QFile existing(dir.filePath(QStringLiteral("report.rtf")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    QString proposed, afterChange;
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        ChooseFilter(d, "(*.rtf)");
        proposed = QFileInfo(d->selectedFiles().value(0)).fileName();
        ChooseFilter(d, "(*.odt)");
        afterChange = QFileInfo(d->selectedFiles().value(0)).fileName();
        ChooseFilter(d, "(*.rtf)");
        QMetaObject::invokeMethod(d, "accept");
    });
    w->RunSidebarCommand(Command::Save);
    EXPECT_EQ(proposed, QStringLiteral("report.rtf"));
    EXPECT_EQ(afterChange, QStringLiteral("report.odt"));
    // One question, about the file that is written.
    ASSERT_EQ(replaceAsked.size(), 1);
    EXPECT_EQ(QFileInfo(replaceAsked[0]).fileName(), QStringLiteral("report.rtf"));
    QFile written(dir.filePath(QStringLiteral("report.rtf")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("{\\rtf"));
}

// A document whose letters are chosen by its fonts: Sambhota in RTF.
void WriteSambhotaRtf(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Dedris-a;}{\\f1 Dedris-b;}}\\f0\\fs48 ka \\f1 kha\\par}");
}

TEST_F(MainWindowTest, SaveProposesTheDocumentsOwnFormatAndAsksBeforeTextDropsFonts) {
    QTemporaryDir dir;
    QStringList fontQuestions;
    bool saveAsText = false;
    w->confirmFontLoss = [&](const QString& fonts) {
        fontQuestions << fonts;
        return saveAsText;
    };
    // Whatever was saved last, the dialog starts in the format the document came in.
    SharedDialogState().remember(dir.filePath(QStringLiteral("earlier.txt")), 3);
    const QString rtf = dir.filePath(QStringLiteral("sambhota.rtf"));
    WriteSambhotaRtf(rtf);
    ASSERT_TRUE(w->openPath(rtf));
    EXPECT_EQ(w->proposedSaveEntry(), 1);
    QString filter, name;
    // Enter in the dialog as it opens: the RTF it proposes.
    AnswerNext<QFileDialog>([&](QFileDialog* d) {
        filter = d->selectedNameFilter();
        name = QFileInfo(d->selectedFiles().value(0)).fileName();
        d->selectFile(dir.filePath(QStringLiteral("kept")));
        QMetaObject::invokeMethod(d, "accept");
    });
    w->RunSidebarCommand(Command::Save);
    EXPECT_TRUE(filter.endsWith(QStringLiteral("(*.rtf)"))) << filter.toStdString();
    EXPECT_EQ(name, QStringLiteral("sambhota.rtf"));
    QFile kept(dir.filePath(QStringLiteral("kept.rtf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("Dedris-b"));
    EXPECT_TRUE(fontQuestions.isEmpty());

    // A typed extension chooses the format, over the list of file types: ".txt" under
    // the RTF entry is plain text, which asks first, naming the fonts it would drop.
    struct Case {
        const char* typed;
        bool answer;
        const char* written;  // the file written, or none
        QByteArray start;
    };
    const Case cases[] = {
        {"plain.txt", false, nullptr, {}},
        {"plain.txt", true, "plain.txt", QByteArray("\xFF\xFE")},
        {"again.rtf", false, "again.rtf", QByteArray("{\\rtf")},
    };
    for (const Case& c : cases) {
        fontQuestions.clear();
        saveAsText = c.answer;
        AnswerNext<QFileDialog>([&](QFileDialog* d) {
            ChooseFilter(d, c.typed == QByteArray("again.rtf") ? "(*.odt)" : "(*.rtf)");
            d->selectFile(dir.filePath(QLatin1String(c.typed)));
            QMetaObject::invokeMethod(d, "accept");
        });
        w->RunSidebarCommand(Command::Save);
        const bool text = QByteArray(c.typed).endsWith(".txt");
        EXPECT_EQ(fontQuestions.size(), text ? 1 : 0) << c.typed;
        if (text) EXPECT_TRUE(fontQuestions.value(0).contains(QStringLiteral("Dedris-a"))) << c.typed;
        if (text) EXPECT_TRUE(fontQuestions.value(0).contains(QStringLiteral("Dedris-b"))) << c.typed;
        QFile out(dir.filePath(QLatin1String(c.typed)));
        EXPECT_EQ(out.exists(), c.written != nullptr) << c.typed;
        if (c.written) {
            EXPECT_FALSE(w->isModified()) << c.typed;
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_TRUE(out.readAll().startsWith(c.start)) << c.typed;
        }
        QFile::remove(dir.filePath(QStringLiteral("plain.rtf")));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("again.odt"))));
    }
    SharedDialogState() = DialogState();
}

TEST_F(MainWindowTest, ATextDocumentIsProposedAsTextUntilItsLettersNeedFonts) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.txt"));
    WriteUtf8(path, QStringLiteral("ཀ་ཁ"));
    ASSERT_TRUE(w->openPath(path));
    EXPECT_EQ(w->proposedSaveEntry(), 3);
    // Converted to Sambhota, the letters depend on the Dedris fonts.
    w->box().setSelection(0, w->box().length());
    w->box().setSelFontName(QStringLiteral("Dedris-a"));
    EXPECT_EQ(w->proposedSaveEntry(), 1);
}

TEST_F(MainWindowTest, TheKeyboardReachesEveryControlAndEveryControlHasAName) {
    LoadUnicode(QStringLiteral("ཀ"));
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::Sambhota);
    for (int lang : {0, 1}) {
        w->selectLanguage(lang);
        // The Tab chain from the editor round to it again.
        QList<QWidget*> chain;
        for (QWidget* x = w->editor()->nextInFocusChain(); x && x != w->editor(); x = x->nextInFocusChain())
            if (x->isVisible() && x->isEnabled() && (x->focusPolicy() & Qt::TabFocus)) chain << x;
        for (int i = 0; i < kCommandCount; ++i) EXPECT_TRUE(chain.contains(w->sidebarRow(Command(i)))) << i;
        for (const ConversionPanel::Row& r : w->conversionPanel()->rows()) EXPECT_TRUE(chain.contains(r.area));
        EXPECT_TRUE(chain.contains(w->conversionPanel()->separateScripts()));
        EXPECT_TRUE(chain.contains(w->conversionPanel()->dedrisBox()));
        EXPECT_TRUE(chain.contains(w->conversionPanel()->continueButton()->area()));
        EXPECT_TRUE(chain.contains(w->growButton()));
        for (QWidget* x : chain) {
            if (x->parentWidget() == w->fontBox() || x->parentWidget() == w->sizeBox()) continue;  // the line edits
            EXPECT_FALSE(x->accessibleName().trimmed().isEmpty()) << x->metaObject()->className();
        }
        EXPECT_EQ(w->sidebarRow(Command::Open)->accessibleName(), s().status.text(1));
        EXPECT_EQ(w->captionButton(2)->accessibleName(), s().status.text(87));
    }
    // Enter or Space runs what has the focus.
    auto key = [](QWidget* x, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(x, &e);
    };
    key(w->conversionPanel()->row(ConversionPanel::Side::Target, Encoding::BZD)->area, Qt::Key_Space);
    EXPECT_EQ(s().choices.target(), Encoding::BZD);
    key(w->conversionPanel()->separateEncodings(), Qt::Key_Space);
    EXPECT_TRUE(s().choices.separateEncodings());
    key(w->sidebarRow(Command::Extension), Qt::Key_Return);
    EXPECT_TRUE(w->extensionPanel()->isVisible());
    key(w->extensionPanel()->options()[2], Qt::Key_Space);
    EXPECT_EQ(w->extensionPanel()->chosen(), 2);
    // Escape closes the panels, the topmost first.
    w->closeTopmostPanel();
    EXPECT_FALSE(w->extensionPanel()->isVisible());
    w->RunSidebarCommand(Command::Convert);
    Click(w->editor()->viewport(), QPoint(10, 10), Qt::RightButton);
    QApplication::processEvents();
    ASSERT_TRUE(w->contextMenu()->isVisible());
    w->closeTopmostPanel();
    EXPECT_FALSE(w->contextMenu()->isVisible());
    EXPECT_TRUE(w->conversionPanel()->isVisible());
    w->closeTopmostPanel();
    EXPECT_FALSE(w->conversionPanel()->isVisible());
}

TEST_F(MainWindowTest, SettingsComeBackInTheNextRun) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("varnel.ini")), QSettings::IniFormat);
    LoadUnicode(QStringLiteral("ཀ་ཁ"));
    w->selectLanguage(1);
    w->RunSidebarCommand(Command::Convert);
    s().choices.setTarget(Encoding::TY);
    w->ConvertCommand();
    ASSERT_EQ(w->rememberedTarget(), Encoding::TY);
    s().choices.setSource(Encoding::FZ);
    w->resize(1000, 700);
    SharedDialogState().remember(dir.filePath(QStringLiteral("last.rtf")), 5);
    w->saveSettings(settings);
    SharedDialogState() = DialogState();

    MainWindow next;
    next.askUnsaved = [] { return MainWindow::UnsavedAnswer::Discard; };
    next.restoreSettings(settings);
    EXPECT_EQ(next.selectedLanguage(), 1);
    EXPECT_EQ(next.session().status.language(), Language::Chinese);
    EXPECT_EQ(next.size(), QSize(1000, 700));
    EXPECT_EQ(next.session().choices.source(), Encoding::FZ);
    EXPECT_EQ(SharedDialogState().lastPath, dir.filePath(QStringLiteral("last.rtf")));
    EXPECT_EQ(SharedDialogState().filterEntry, 5);
    // The panel opens with the target converted to last.
    next.box().setText(QStringLiteral("ཀ"));
    next.RunSidebarCommand(Command::Convert);
    EXPECT_EQ(next.session().choices.target(), Encoding::TY);
    SharedDialogState() = DialogState();
    w->selectLanguage(0);
}

TEST_F(MainWindowTest, HelpThatCannotBeShownSaysSoWithTheManualsPath) {
    bool handled = false;
    SetUrlOpener([&](const QUrl&) { return handled; });
    SetManualDir(QFileInfo(QStringLiteral(VARNEL_EXE)).dir().filePath(QStringLiteral("manual")));
    for (Command c : {Command::Help, Command::FontDownload}) {
        s().status.blank();
        w->RunSidebarCommand(c);
        EXPECT_EQ(s().status.shown(), s().status.text(80) + ManualIndexPath()) << int(c);
    }
    // The path stays when the language changes.
    w->selectLanguage(1);
    EXPECT_EQ(s().status.shown(), QStringLiteral("没有能打开它的程序，请手动打开：") + ManualIndexPath());
    handled = true;
    w->RunSidebarCommand(Command::Help);
    EXPECT_EQ(s().status.shown(), QStringLiteral(" "));
    SetUrlOpener({});
    SetManualDir(QString());
    w->selectLanguage(0);
}

TEST_F(MainWindowTest, QtsOwnDialogsFollowTheInterfaceLanguage) {
    w->selectLanguage(1);
    EXPECT_TRUE(QtTranslationsInUse()) << "package qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("打开(&O)"));
    w->selectLanguage(0);
    EXPECT_FALSE(QtTranslationsInUse());
    // Tibetan: the program's own translation of what the dialogs and message boxes say.
    EXPECT_TRUE(TibetanQtTextsInUse());
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("ཁ་ཕྱེ།(&O)"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("བཤོལ།"));
    EXPECT_EQ(QCoreApplication::translate("QFontDialog", "&Size"), QStringLiteral("འབྲུ་ཚད།(&S)"));
    // What it does not know stays as Qt wrote it.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "no such text"), QStringLiteral("no such text"));
    // The subtitle follows the language.
    EXPECT_EQ(w->subtitle()->text(), s().status.text(83));
    w->selectLanguage(1);
    EXPECT_EQ(w->subtitle()->text(), QStringLiteral("藏文编码转换工具"));
    w->selectLanguage(0);
}

TEST_F(MainWindowTest, FilesDroppedOpenAndNeverBecomeText) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dropped.txt"));
    WriteUtf8(path, QStringLiteral("ང་ཅ་ཆ"));
    LoadUnicode(QStringLiteral("ཀ"));
    auto* md = new QMimeData;
    md->setUrls({QUrl::fromLocalFile(path)});
    QWidget* vp = w->editor()->viewport();
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, md, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &drop);
    EXPECT_EQ(unsavedAsked, 1);
    EXPECT_EQ(w->box().text(), QStringLiteral("ང་ཅ་ཆ"));
    EXPECT_EQ(w->documentPath(), QFileInfo(path).absoluteFilePath());
    delete md;
}

TEST(VarnelProgram, HelpAndVersionPrintAndExit) {
    for (const char* arg : {"--help", "--version"}) {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(QStringLiteral(VARNEL_EXE), {QLatin1String(arg)});
        ASSERT_TRUE(p.waitForFinished(30000)) << arg;
        EXPECT_EQ(p.exitCode(), 0) << arg;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("varnel"))) << out.toStdString();
    }
    QProcess bad;
    bad.start(QStringLiteral(VARNEL_EXE), {QStringLiteral("--nonsense")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 2);
}
