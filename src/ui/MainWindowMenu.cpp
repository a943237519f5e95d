// The main window's menu: a button beside the caption buttons (and F10) opens a list
// of every command with its key, the files opened or saved lately among them. The
// list of recent files is kept between runs.
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

#include "ContextMenu.h"
#include "EditingCommands.h"
#include "MainWindow.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

// Paths are stored as absolute, so one file reached by two relative paths makes a single entry.
// Removing before prepending moves a repeat to the front instead of listing it twice, and the size
// check then drops the oldest entries. For example, [A, B, C] with B remembered becomes [B, A, C].
// An empty path leaves the list unchanged.
void MainWindow::rememberRecent(const QString& path) {
    if (path.isEmpty()) return;
    const QString full = QFileInfo(path).absoluteFilePath();
    recent_.removeAll(full);
    recent_.prepend(full);
    while (recent_.size() > kRecentCount) recent_.removeLast();
}

// A new menu is built on each call, so the recent entries and the enabled state of Reload, Undo
// and Redo match the moment it opens. The menu is a child of `parent`.
QMenu* MainWindow::buildCommandMenu(QWidget* parent) {
    const Session& s = *session_;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("commandMenu"));
    menu->setFont(MessageFont(s.status.language()));
    // Captions are the status line's texts, trimmed. A shortcut is set only when keys are given.
    // The action is returned so that a caller can chain setEnabled on it.
    auto add = [&](QMenu* m, int line, const QKeySequence& keys, std::function<void()> run) {
        QAction* a = m->addAction(s.status.text(line).trimmed());
        if (!keys.isEmpty()) {
            a->setShortcut(keys);
            // Shown in the list; the window's own shortcuts run the command.
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        }
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    add(menu, line::kNewDocument, QKeySequence(Qt::CTRL | Qt::Key_N), [this] { newDocument(); });
    add(menu, line::kOpen, QKeySequence(Qt::CTRL | Qt::Key_O), [this] { RunSidebarCommand(Command::Open); });
    QMenu* recent = menu->addMenu(s.status.text(line::kRecentFiles).trimmed());
    recent->setObjectName(QStringLiteral("recentMenu"));
    recent->setFont(menu->font());
    // With no recent files, a single disabled entry holds the submenu's place.
    if (recent_.isEmpty()) recent->addAction(s.status.text(line::kNoRecentFiles))->setEnabled(false);
    for (int i = 0; i < recent_.size(); ++i) {
        const QString path = recent_[i];
        // The first nine entries get the mnemonics 1 to 9 and the tenth gets 0 (i = 9 gives "&0").
        // Only the displayed text uses native separators; the data and the lambda keep the path as
        // stored.
        QAction* a = recent->addAction(QStringLiteral("&%1  %2").arg(i == 9 ? 0 : i + 1).arg(QDir::toNativeSeparators(path)));
        a->setData(path);
        // `path` is captured by value because the loop's copy goes out of scope before the action
        // fires.
        connect(a, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    // Disabled without a document path, where reloadDocument would return without doing anything.
    add(menu, line::kReload, QKeySequence(Qt::CTRL | Qt::Key_R), [this] { reloadDocument(); })
        ->setEnabled(!documentPath_.isEmpty());
    add(menu, line::kSave, QKeySequence(Qt::CTRL | Qt::Key_S), [this] { quickSave(); });
    add(menu, line::kSaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { RunSidebarCommand(Command::Save); });
    menu->addSeparator();
    add(menu, line::kUndo, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { undo(); })->setEnabled(history_->canUndo());
    add(menu, line::kRedo, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { redo(); })->setEnabled(history_->canRedo());
    // Focuses the editor and sends it a synchronous Shift+F10 key press, so the editor handles it
    // as if the key itself had been pressed.
    add(menu, line::kContextMenuItem, QKeySequence(Qt::SHIFT | Qt::Key_F10), [this] {
        editor_->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
        QCoreApplication::sendEvent(editor_, &key);
    });
    add(menu, line::kFind, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(false); });
    add(menu, line::kReplace, QKeySequence(Qt::CTRL | Qt::Key_H), [this] { openFind(true); });
    menu->addSeparator();
    add(menu, line::kConvert, QKeySequence(Qt::Key_F5), [this] { RunSidebarCommand(Command::Convert); });
    add(menu, line::kExtension, QKeySequence(Qt::Key_F6), [this] { RunSidebarCommand(Command::Extension); });
    add(menu, line::kSort, QKeySequence(Qt::Key_F7), [this] { RunSidebarCommand(Command::Sort); });
    add(menu, line::kNextUnconverted, QKeySequence(Qt::Key_F8), [this] { SelectNextUnconvertedItem(host_); });
    add(menu, line::kUnconvertedList, QKeySequence(Qt::SHIFT | Qt::Key_F8), [this] { showUnconvertedList(); });
    menu->addSeparator();
    add(menu, line::kZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { zoomView(1); });
    add(menu, line::kZoomOut, QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { zoomView(-1); });
    add(menu, line::kZoomReset, QKeySequence(Qt::CTRL | Qt::Key_0), [this] { zoomView(0); });
    menu->addSeparator();
    add(menu, line::kFontDownload, {}, [this] { RunSidebarCommand(Command::FontDownload); });
    add(menu, line::kHelp, QKeySequence(Qt::Key_F1), [this] { RunSidebarCommand(Command::Help); });
    add(menu, line::kAbout, {}, [this] { showAbout(); });
    add(menu, line::kExit, QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { RunSidebarCommand(Command::Exit); });
    return menu;
}

// Each call builds a new menu, and WA_DeleteOnClose frees it once it closes, so repeated openings
// do not pile up menus. While the session is busy the menu is refused.
void MainWindow::showCommandMenu() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    QMenu* menu = buildCommandMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Below the button, its right edge on the button's.
    const QPoint below = menuButton_->mapToGlobal(QPoint(menuButton_->width(), menuButton_->height()));
    // sizeHint gives the width before the menu is shown. For example, a button 30 px wide at
    // global x 1000 puts `below` at x 1030, and a menu 200 px wide then opens at x 830.
    menu->popup(below - QPoint(menu->sizeHint().width(), 0));
}

// The busy check and maybeKeepChanges come first; either can stop the reset before anything is
// touched. The text is emptied with the history suspended and the history is cleared afterwards,
// so undo starts from the empty document.
void MainWindow::newDocument() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    if (!maybeKeepChanges()) return;
    // An empty document in the program's start font, as at start-up.
    history_->suspend();
    box_->setText(QString());
    history_->resume();
    history_->clear();
    session_->doc.setFontBox(kHimalayaFont);
    session_->doc.setSizeBox(QStringLiteral("24"));
    session_->doc.workText.clear();
    session_->doc.lastReport = ConversionReport();
    session_->status.blank();
    documentPath_.clear();
    savedPath_.clear();
    ownEntry_ = 1;
    updateTitle();
    editor_->setFocus();
}

// Nothing happens without a path. Because the file replaces the text, unsaved changes are offered
// for keeping first, and the status is blanked so that only the reload's messages show.
void MainWindow::reloadDocument() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    if (documentPath_.isEmpty()) return;
    if (!maybeKeepChanges()) return;
    session_->status.blank();
    openPath(documentPath_);
}

// The credit and tables lines are HTML-escaped because the text is rich text. When informationBox
// is set, it receives the title and HTML in place of the modal box.
void MainWindow::showAbout() {
    const Session& s = *session_;
    const QString text = QStringLiteral("<p><b>Varnel</b> %1 %2</p><p>%3</p><p>%4</p>")
                             .arg(s.status.text(line::kVersion).trimmed(), QStringLiteral(VARNEL_VERSION),
                                  s.status.text(line::kCredit).toHtmlEscaped(),
                                  s.status.text(line::kTablesOrigin).toHtmlEscaped());
    if (informationBox) {
        informationBox(s.status.text(line::kAbout), text);
        return;
    }
    QMessageBox box(QMessageBox::Information, s.status.text(line::kAbout), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("aboutBox"));
    box.setTextFormat(Qt::RichText);
    box.setFont(MessageFont(s.status.language()));
    box.exec();
}

// The file's existence is checked before openPath. A missing file is removed from the recent list,
// and the message names only its file name.
void MainWindow::openRecent(const QString& path) {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    if (!maybeKeepChanges()) return;
    session_->status.blank();
    if (!QFileInfo::exists(path)) {
        // A file gone since: said, and dropped from the list.
        recent_.removeAll(path);
        session_->status.showMessage(line::kCannotOpen, QFileInfo(path).fileName());
        return;
    }
    openPath(path);
}

}  // namespace varnel::ui
