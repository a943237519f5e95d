// The main window's document: opening (from the dialog, the command line or a drop),
// saving with a dialog that proposes the document's name, saving again with Ctrl+S,
// and the question asked before unsaved changes would be lost.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include "MainWindow.h"
#include "documents/DialogState.h"
#include "documents/OpenFile.h"
#include "documents/SaveFile.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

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

// The extension a save in this filter entry gives the file (plain text keeps the name
// the user typed; ".txt" is proposed for it).
QString EntryExtension(int entry) {
    const QString probe = SaveTargetPath(QStringLiteral("x.probe"), SaveEntryFormat(entry));
    return probe == u"x.probe" ? QStringLiteral(".txt") : probe.mid(1);
}

// A question in the interface language and its font, titled with the product's name,
// with these buttons (text and role); the
// index of the button pressed, or of the escape button when the box was closed.
int Ask(QWidget* parent, const char* name, const Session& s, const QString& text,
        const QList<QPair<QString, QMessageBox::ButtonRole>>& buttons, int defaultButton, int escapeButton) {
    QMessageBox box(QMessageBox::Question, s.status.text(line::kProductName), text, QMessageBox::NoButton, parent);
    box.setObjectName(QLatin1String(name));
    box.setFont(MessageFont(s.status.language()));
    QList<QPushButton*> made;
    for (const auto& b : buttons) made << box.addButton(b.first, b.second);
    box.setDefaultButton(made.value(defaultButton));
    box.setEscapeButton(made.value(escapeButton));
    box.exec();
    const qsizetype i = made.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return i < 0 ? escapeButton : int(i);
}

}  // namespace

// --- the unsaved-changes question -------------------------------------------------------

MainWindow::UnsavedAnswer MainWindow::askUnsavedQuestion() {
    if (askUnsaved) return askUnsaved();
    const Session& s = *session_;
    const int answer = Ask(this, "unsavedQuestion", s,
                           s.status.text(line::kUnsavedQuestion),
                           {{s.status.text(line::kSave), QMessageBox::AcceptRole},
                            {s.status.text(line::kDiscard), QMessageBox::DestructiveRole},
                            {s.status.text(line::kCancel), QMessageBox::RejectRole}},
                           0, 2);
    return answer == 0 ? UnsavedAnswer::Save : answer == 1 ? UnsavedAnswer::Discard : UnsavedAnswer::Cancel;
}

bool MainWindow::maybeKeepChanges() {
    if (!isModified()) return true;
    switch (askUnsavedQuestion()) {
    case UnsavedAnswer::Save:
        return quickSave();
    case UnsavedAnswer::Discard:
        return true;
    case UnsavedAnswer::Cancel:
        return false;
    }
    return false;
}

bool MainWindow::askReplace(const QString& path) {
    if (confirmReplace) return confirmReplace(path);
    const Session& s = *session_;
    return Ask(this, "replaceQuestion", s,
               s.status.text(line::kReplaceQuestion).arg(QDir::toNativeSeparators(path)),
               {{s.status.text(line::kReplace), QMessageBox::AcceptRole},
                {s.status.text(line::kCancel), QMessageBox::RejectRole}},
               1, 1) == 0;
}

// --- opening -----------------------------------------------------------------------------

void MainWindow::runOpen() {
    DialogState& state = SharedDialogState();
    const QStringList filters = OpenNameFilters();
    QFileDialog dlg(this, session_->status.text(line::kOpen));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dlg, QStringLiteral("openDialog"), filters, state);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString path = dlg.selectedFiles().first();
    state.remember(path, DialogState::EntryOf(filters, dlg.selectedNameFilter()));
    openPath(path);
}

bool MainWindow::openPath(const QString& path) {
    OpenOutcome out;
    bool ran = runBusy([&] {
        // Loading is not an edit: the history starts again with the opened document.
        history_->suspend();
        out = OpenDocumentFile(*session_, path);
        history_->resume();
    });
    if (!ran) return false;
    if (out.ok) {
        history_->clear();
        documentPath_ = QFileInfo(path).absoluteFilePath();
        savedPath_.clear();
        savedFormat_ = OutputFormat::Gbk;
        SharedDialogState().remember(documentPath_, 0);
        showDocumentStart();
    } else if (!isModified()) {
        // A failed open leaves the document as it was, but the history may have seen
        // a partial load.
        history_->markClean();
    }
    updateTitle();
    Q_EMIT documentOpened(out.ok);
    return out.ok;
}

bool MainWindow::openDropped(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        if (session_->busy) {
            refuseWhileBusy();
            return true;
        }
        if (!maybeKeepChanges()) return true;
        session_->status.blank();
        openPath(url.toLocalFile());
        return true;
    }
    return false;
}

// --- saving ------------------------------------------------------------------------------

bool MainWindow::runSave() {
    DialogState& state = SharedDialogState();
    const QStringList filters = SaveNameFilters();
    QFileDialog dlg(this, session_->status.text(line::kSave));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The replacement is asked about once, below, for the file that will be written.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dlg, QStringLiteral("saveDialog"), filters, state);
    // The document's own name, with the extension of the chosen format; a change of
    // format changes the extension.
    auto proposedName = [&](const QString& typed, int entry) {
        const QString base = typed.isEmpty() ? QString() : QFileInfo(typed).completeBaseName();
        return base.isEmpty() ? QString() : base + EntryExtension(entry);
    };
    const QString start = !documentPath_.isEmpty() ? documentPath_ : state.lastPath;
    if (!start.isEmpty()) {
        const QString dir = state.lastPath.isEmpty() ? QFileInfo(start).absolutePath()
                                                     : QFileInfo(state.lastPath).absolutePath();
        dlg.setDirectory(dir);
        dlg.selectFile(proposedName(start, state.filterEntry));
    }
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& filter) {
        const QStringList typed = dlg.selectedFiles();
        const QString name = proposedName(typed.isEmpty() ? QString() : typed.first(), DialogState::EntryOf(filters, filter));
        if (!name.isEmpty()) dlg.selectFile(name);
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    return saveTo(dlg.selectedFiles().first(), DialogState::EntryOf(filters, dlg.selectedNameFilter()));
}

bool MainWindow::saveTo(const QString& chosen, int entry) {
    const OutputFormat format = SaveEntryFormat(entry);
    const QString target = SaveTargetPath(chosen, format);
    if (QFileInfo::exists(target) && !askReplace(target)) return false;
    SaveOutcome out;
    runBusy([&] { out = SaveDocumentFile(*session_, chosen, format); });
    SharedDialogState().remember(out.rememberPath.isEmpty() ? target : out.rememberPath, entry);
    if (!out.ok) return false;
    history_->markClean();
    documentPath_ = out.path.isEmpty() ? target : out.path;
    savedPath_ = chosen;
    savedFormat_ = format;
    updateTitle();
    return true;
}

bool MainWindow::quickSave() {
    if (session_->busy) {
        refuseWhileBusy();
        return false;
    }
    // Saved in this run already: the same file in the same format, without asking. A
    // document only opened goes through the dialog, so that the file it came from is
    // never replaced unasked.
    if (!savedPath_.isEmpty()) {
        SaveOutcome out;
        runBusy([&] { out = SaveDocumentFile(*session_, savedPath_, savedFormat_); });
        if (!out.ok) return false;
        history_->markClean();
        updateTitle();
        return true;
    }
    return runSave();
}

}  // namespace varnel::ui
