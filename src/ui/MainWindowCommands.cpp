// The main window's commands: the sidebar, Convert with its confirmation, the
// extension conversions, and the busy state that keeps a second command from running
// inside a long one.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "MainWindow.h"
#include "documents/OpenFile.h"
#include "session/Steps.h"
#include "documents/DialogState.h"
#include "documents/SaveFile.h"
#include "session/Steps.h"

namespace varnel::ui {

namespace {
// Shown while a conversion or the sort runs and another command is asked for.
constexpr int kBusyLine = 34;

// The open and save dialogs share one state: the path chosen last and its filter entry.
void PrepareFileDialog(QFileDialog& dlg, const QString& name, const QStringList& filters, const DialogState& state) {
    dlg.setObjectName(name);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(DialogState::NameFilter(filters, state.filterEntry));
    if (!state.lastPath.isEmpty()) {
        dlg.setDirectory(QFileInfo(state.lastPath).absolutePath());
        dlg.selectFile(state.lastPath);
    }
}
}  // namespace

void MainWindow::refuseWhileBusy() {
    refusedWhileBusy_ = true;
    session_->ShowStatusMessage(kBusyLine);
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
    if (refusedWhileBusy_) {
        // The refusal message gives way to what the command showed.
        refusedWhileBusy_ = false;
        if (!runningPair_.isEmpty()) session_->ShowStatusText(runningPair_);
        else session_->BlankStatus();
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

// --- sidebar -----------------------------------------------------------------------

void MainWindow::RunSidebarCommand(Command c) {
    if (session_->busy) {
        if (c == Command::Exit) closePending_ = true;
        refuseWhileBusy();
        return;
    }
    session_->BlankStatus();
    showConversionPanel(false);
    extension_->hide();
    if (c == Command::Help) OpenHelpFile();
    session_->ResetProgress();
    conversion_->useCommandHeadingFont();
    switch (c) {
    case Command::Open:
        runOpen();
        break;
    case Command::Save:
        runSave();
        break;
    case Command::Convert:
        if (box_->length() == 0) {
            runOpen();
            break;
        }
        session_->selectionOnly = box_->selLength() > 0;
        CaptureText(*session_, *box_);
        showConversionPanel(true);
        session_->setTargetChoice(-1);
        break;
    case Command::Extension:
        extension_->show();
        extension_->raise();
        break;
    case Command::Sort:
        session_->ShowProgressStrip();
        session_->selectionOnly = box_->selLength() > 0;
        CaptureText(*session_, *box_);
        if (!session_->workText.isEmpty()) runBusy([this] { px(*session_); });
        break;
    case Command::FontDownload:
        OpenFontDownloadPage();
        break;
    case Command::Help:
        break;
    case Command::Exit:
        close();
        break;
    }
}

void MainWindow::runOpen() {
    DialogState& state = SharedDialogState();
    const QStringList filters = OpenNameFilters();
    QFileDialog dlg(this, kOpenDialogTitle);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dlg, QStringLiteral("openDialog"), filters, state);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString path = dlg.selectedFiles().first();
    state.remember(path, DialogState::EntryOf(filters, dlg.selectedNameFilter()));
    runBusy([&] { OpenDocumentFile(*session_, path); });
}

void MainWindow::runSave() {
    DialogState& state = SharedDialogState();
    const QStringList filters = SaveNameFilters();
    QFileDialog dlg(this, kSaveDialogTitle);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    PrepareFileDialog(dlg, QStringLiteral("saveDialog"), filters, state);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString chosen = dlg.selectedFiles().first();
    const int entry = DialogState::EntryOf(filters, dlg.selectedNameFilter());
    // The format may change the name: a file the dialog did not confirm is replaced
    // only after asking.
    const QString target = SaveTargetPath(chosen, entry);
    if (target != chosen && QFileInfo::exists(target)) {
        const bool replace = confirmReplace
                                 ? confirmReplace(target)
                                 : QMessageBox::question(this, QStringLiteral("提示"), target) == QMessageBox::Yes;
        if (!replace) return;
    }
    runBusy([&] {
        const SaveOutcome out = SaveDocumentFile(*session_, chosen, entry);
        state.remember(out.rememberPath.isEmpty() ? target : out.rememberPath, entry);
    });
}

// --- Convert -----------------------------------------------------------------------

void MainWindow::ConvertCommand() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    if (session_->targetChoice() < 0) {
        if (informationBox) informationBox(QStringLiteral("提示"), QStringLiteral("请选择目标编码类型！"));
        else QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请选择目标编码类型！"));
        return;
    }
    session_->ShowStatusText(QString());
    session_->finalStep = false;
    if (session_->eventPump) session_->eventPump();
    showConversionPanel(false);
    status_->show();
    const int source = session_->sourceChoice(), target = session_->targetChoice();
    if (source == target) {
        session_->ShowStatusMessage(49);
        return;
    }
    box_->setMousePointer(11);
    if (source >= 0) {
        const Encoding src = EncodingByIndex(source), tgt = EncodingByIndex(target);
        const QString pair = PairCode(src, tgt);
        session_->ShowStatusText(pair);
        const bool fits = ConfirmTest(src, session_->fontBox());
        const bool ask = !fits && (!session_->separateEncodings() || pair == u"BZD-TY");
        if (ask) {
            if (pair == u"Sambhota-BZD") session_->setFontBox(box_->selFontName());
            askConfirmation(src, tgt);
        } else {
            runRoute(src, tgt);
        }
    }
    // Clean-up. The clipboard is not touched: it belongs to the user.
    box_->setMousePointer(0);
}

void MainWindow::runRoute(Encoding source, Encoding target) {
    runningPair_ = PairCode(source, target);
    session_->ShowStatusText(runningPair_);
    runBusy([&] { RunRoute(*session_, source, target); });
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
            box_->setMousePointer(11);
            session_->finalStep = false;
            runRoute(pendingSource_, pendingTarget_);
            box_->setMousePointer(0);
            confirm_->close();
        });
    }
    confirm_->ApplyDialogCaptions();
    confirm_->setFontName(session_->fontBox());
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
    runBusy([&] { RunExtensionChoice(*session_, choice); });
}

}  // namespace varnel::ui
