// The main window's commands: the sidebar, Convert with its confirmation, the
// extension conversions, and the busy state that keeps a second command from running
// inside a long one. Whole-document commands are one step of the edit history.
#include <QMessageBox>
#include <QScrollBar>

#include "EditingCommands.h"
#include "Help.h"
#include "MainWindow.h"
#include "documents/OpenFile.h"
#include "documents/DialogState.h"
#include "documents/SaveFile.h"
#include "session/Steps.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

void MainWindow::refuseWhileBusy() {
    refusedWhileBusy_ = true;
    session_->status.showMessage(line::kBusy);
}

bool MainWindow::runBusy(const std::function<void()>& work) {
    if (session_->busy) {
        refuseWhileBusy();
        return false;
    }
    session_->busy = true;
    refusedWhileBusy_ = false;
    // Typing into the document while a conversion rewrites it would corrupt both.
    const bool readOnly = editor_->isReadOnly();
    editor_->setReadOnly(true);
    work();
    editor_->setReadOnly(readOnly);
    session_->busy = false;
    // The strip shows work going on; once it has ended, nothing is left to show.
    session_->progress.reset();
    if (refusedWhileBusy_) {
        // The refusal message gives way to what the command showed.
        refusedWhileBusy_ = false;
        if (!runningPair_.isEmpty()) session_->status.showText(runningPair_);
        else session_->status.blank();
    }
    runningPair_.clear();
    Q_EMIT commandFinished();
    if (closePending_) {
        closePending_ = false;
        close();
    }
    return true;
}

void MainWindow::showConversionPanel(bool on) {
    conversion_->setVisible(on);
    editorClose_->setVisible(on);
    if (on) {
        conversion_->raise();
        editorClose_->raise();
    }
}

void MainWindow::showDocumentStart() {
    box_->setSelection(0, 0);
    QTextCursor c(editor_->document());
    editor_->setTextCursor(c);
    editor_->verticalScrollBar()->setValue(0);
    editor_->horizontalScrollBar()->setValue(0);
    editor_->ensureCursorVisible();
}

void MainWindow::showMessage(const QString& text) {
    const QString title = session_->status.text(line::kNotice);
    if (informationBox) {
        informationBox(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    box.setFont(MessageFont(session_->status.language()));
    box.exec();
}

// --- sidebar -----------------------------------------------------------------------

void MainWindow::RunSidebarCommand(Command c) {
    if (session_->busy) {
        if (c == Command::Exit) closePending_ = true;
        refuseWhileBusy();
        return;
    }
    session_->status.blank();
    showConversionPanel(false);
    extension_->hide();
    CloseContextMenu(host_);
    // Help and font download say in the status line when no program could show the
    // manual, with its path.
    auto opened = [this](bool ok) {
        if (!ok) session_->status.showMessage(line::kNoHandler, ManualIndexPath());
    };
    if (c == Command::Help) OpenHelpFile(opened);
    session_->progress.reset();
    conversion_->useCommandHeadingFont();
    switch (c) {
    case Command::Open:
        if (maybeKeepChanges()) runOpen();
        break;
    case Command::Save:
        runSave();
        break;
    case Command::Convert:
        if (box_->length() == 0) {
            if (maybeKeepChanges()) runOpen();
            break;
        }
        session_->choices.selectionOnly = box_->selLength() > 0;
        CaptureText(*session_, *box_);
        showConversionPanel(true);
        // The target converted to last is chosen again; the user changes it with a click.
        session_->choices.setTarget(lastTarget_);
        break;
    case Command::Extension:
        extension_->show();
        extension_->raise();
        break;
    case Command::Sort: {
        session_->progress.show();
        session_->choices.selectionOnly = box_->selLength() > 0;
        const int selStart = box_->selStart(), selLength = box_->selLength(), before = box_->length();
        CaptureText(*session_, *box_);
        if (session_->doc.workText.isEmpty()) break;
        runBusy([this] {
            HistoryStep step(history_, EditHistory::Scope::WholeDocument);
            px(*session_);
        });
        if (session_->choices.selectionOnly) {
            box_->setSelection(selStart, std::max(0, selLength + box_->length() - before));
            editor_->ensureCursorVisible();
        } else {
            showDocumentStart();
        }
        break;
    }
    case Command::FontDownload:
        OpenFontDownloadPage(opened);
        break;
    case Command::Help:
        break;
    case Command::Exit:
        close();
        break;
    }
}

// --- Convert -----------------------------------------------------------------------

void MainWindow::ConvertCommand() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    if (!session_->choices.target()) {
        showMessage(session_->status.text(line::kChooseTarget));
        return;
    }
    session_->status.showText(QString());
    if (session_->eventPump) session_->eventPump();
    showConversionPanel(false);
    status_->show();
    const std::optional<Encoding> source = session_->choices.source();
    const Encoding target = *session_->choices.target();
    if (source == target) {
        session_->status.showMessage(line::kSameEncoding);
        return;
    }
    box_->setBusyPointer(true);
    if (source) {
        const Encoding src = *source, tgt = target;
        session_->status.showText(PairCode(src, tgt));
        const bool fits = ConfirmTest(src, session_->doc.fontBox());
        // BZD -> TY asks even when the document mixes encodings.
        const bool bzdToTy = src == Encoding::BZD && tgt == Encoding::TY;
        const bool ask = !fits && (!session_->choices.separateEncodings() || bzdToTy);
        if (ask) {
            if (src == Encoding::Sambhota && tgt == Encoding::BZD) session_->doc.setFontBox(box_->selFontName());
            askConfirmation(src, tgt);
        } else {
            runRoute(src, tgt);
        }
    }
    // Clean-up. The clipboard is not touched: it belongs to the user.
    box_->setBusyPointer(false);
}

void MainWindow::runRoute(Encoding source, Encoding target) {
    runningPair_ = PairCode(source, target);
    session_->status.showText(runningPair_);
    lastTarget_ = target;
    // A conversion of the selection keeps the converted text selected and in view; a
    // whole-document one shows the document's start.
    const bool selection = session_->choices.selectionOnly;
    const int selStart = box_->selStart(), selLength = box_->selLength(), before = box_->length();
    runBusy([&] {
        HistoryStep step(history_, EditHistory::Scope::WholeDocument);
        RunRoute(*session_, source, target);
    });
    if (selection) {
        box_->setSelection(selStart, std::max(0, selLength + box_->length() - before));
        editor_->ensureCursorVisible();
    } else {
        showDocumentStart();
    }
}

void MainWindow::askConfirmation(Encoding source, Encoding target) {
    // A second Convert while the question is open asks about the new pair; the route
    // runs once, from Continue.
    pendingSource_ = source;
    pendingTarget_ = target;
    if (!confirm_) {
        confirm_ = new ConfirmDialog(*session_, this);
        connect(confirm_, &ConfirmDialog::continued, this, [this] {
            if (session_->busy) {
                refuseWhileBusy();
                return;
            }
            if (session_->eventPump) session_->eventPump();
            confirm_->hide();
            box_->setBusyPointer(true);
                    runRoute(pendingSource_, pendingTarget_);
            box_->setBusyPointer(false);
            confirm_->close();
        });
    }
    confirm_->ApplyDialogCaptions();
    confirm_->setFontName(session_->doc.fontBox());
    const QRect g = geometry();
    confirm_->move(g.center() - QPoint(confirm_->width() / 2, confirm_->height() / 2));
    confirm_->show();
    confirm_->raise();
    confirm_->activateWindow();
}

// --- extension conversions -----------------------------------------------------------

void MainWindow::RunExtensionConversion() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    extension_->hide();
    const int choice = extension_->chosen();
    if (choice < 0) return;
    runBusy([&] {
        HistoryStep step(history_, EditHistory::Scope::WholeDocument);
        RunExtensionChoice(*session_, choice);
    });
    showDocumentStart();
}

}  // namespace varnel::ui
