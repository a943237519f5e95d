// The main window's document: opening (from the dialog, the command line or a drop),
// saving with a dialog that proposes the document's name, saving again with Ctrl+S,
// and the question asked before unsaved changes would be lost.
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSet>

#include "MainWindow.h"
#include "documents/DialogState.h"
#include "documents/OpenFile.h"
#include "documents/SaveFile.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

namespace {

QString Filter(const StatusLine& st, int line, const char* patterns) {
    return st.text(line).trimmed() + QStringLiteral(" (") + QLatin1String(patterns) + u')';
}

// The file types of the open and save dialogs are named in the interface language.
// The open dialog starts with every kind of document it reads.
QStringList OpenFilters(const StatusLine& st) {
    return {Filter(st, line::kFilterAllSupported, "*.rtf *.doc *.docx *.odt *.txt"),
            Filter(st, line::kFilterRtf, "*.rtf"),
            Filter(st, line::kFilterDoc, "*.doc"),
            Filter(st, line::kFilterDocx, "*.docx"),
            Filter(st, line::kFilterOdt, "*.odt"),
            Filter(st, line::kFilterUnicodeText, "*.txt"),
            Filter(st, line::kFilterGbkText, "*.txt"),
            Filter(st, line::kFilterAllFiles, "*")};
}

// The save dialog's, in the order of the save entries (SaveEntryFormat).
QStringList SaveFilters(const StatusLine& st) {
    return {Filter(st, line::kFilterRtf, "*.rtf"),         Filter(st, line::kFilterDoc, "*.doc"),
            Filter(st, line::kFilterUtf16Text, "*.txt"),   Filter(st, line::kFilterGbkText, "*.txt"),
            Filter(st, line::kFilterDocx, "*.docx"),       Filter(st, line::kFilterOdt, "*.odt")};
}

// The open and save dialogs share the folder and the name chosen last.
void PrepareFileDialog(QFileDialog& dlg, const QString& name, const QStringList& filters, const DialogState& state,
                       Language language) {
    dlg.setObjectName(name);
    // Tibetan stacks need more than the toolkit's default size to be read.
    dlg.setFont(MessageFont(language));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.first());
    if (!state.lastPath.isEmpty()) {
        dlg.setDirectory(QFileInfo(state.lastPath).absolutePath());
        dlg.selectFile(state.lastPath);
    }
}

// The save entry a typed extension asks for; 0 when the name has none that says a
// format. ".txt" keeps a text entry already chosen and is UTF-16 otherwise.
int EntryOfTypedExtension(const QString& chosen, int entry) {
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == u"rtf") return 1;
    if (suffix == u"doc") return 2;
    if (suffix == u"docx") return 5;
    if (suffix == u"odt") return 6;
    if (suffix == u"txt") return entry == 3 || entry == 4 ? entry : 3;
    return 0;
}

// The fonts of a text whose letters are chosen by the font as well as by the code
// (Dedris and the other font families): plain text cannot keep them, and without them
// the letters are lost. At most `limit` names, in order of appearance.
QStringList FontKeyedFonts(const StyledText& text, int limit) {
    QStringList names;
    QSet<int> seen;
    for (qsizetype i = 0; i < text.runCount() && names.size() < limit; ++i) {
        const int n = text.runFormatNumber(i);
        if (seen.contains(n)) continue;
        seen.insert(n);
        const QString& font = text.runFormat(i).font;
        if (font.isEmpty() || names.contains(font, Qt::CaseInsensitive)) continue;
        if (FamilyFontRule(font)) names << font;
    }
    return names;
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
    const QStringList filters = OpenFilters(session_->status);
    QFileDialog dlg(this, session_->status.text(line::kOpen));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    PrepareFileDialog(dlg, QStringLiteral("openDialog"), filters, state, session_->status.language());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString path = dlg.selectedFiles().first();
    state.remember(path, 0);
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
        // The format the document came in is the one a save proposes.
        switch (KindByName(path)) {
        case NameKind::Rtf: ownEntry_ = 1; break;
        case NameKind::Doc: ownEntry_ = 2; break;
        case NameKind::Docx: ownEntry_ = 5; break;
        case NameKind::Odt: ownEntry_ = 6; break;
        case NameKind::Text: ownEntry_ = out.rich ? 1 : out.statusLine == line::kTxtFile ? 4 : 3; break;
        }
        SharedDialogState().remember(documentPath_, 0);
        rememberRecent(documentPath_);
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

int MainWindow::proposedSaveEntry() const {
    // Text cannot keep fonts: a document whose letters depend on them is proposed as RTF.
    const bool text = ownEntry_ == 3 || ownEntry_ == 4;
    if (text && !FontKeyedFonts(box_->content(), 1).isEmpty()) return 1;
    return ownEntry_;
}

bool MainWindow::runSave() {
    DialogState& state = SharedDialogState();
    const QStringList filters = SaveFilters(session_->status);
    const int ownEntry = proposedSaveEntry();
    QFileDialog dlg(this, session_->status.text(line::kSave));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // The replacement is asked about once, below, for the file that will be written.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(dlg, QStringLiteral("saveDialog"), filters, state, session_->status.language());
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
        dlg.selectFile(proposedName(start, ownEntry));
    }
    dlg.selectNameFilter(DialogState::NameFilter(filters, ownEntry));
    connect(&dlg, &QFileDialog::filterSelected, &dlg, [&](const QString& filter) {
        const QStringList typed = dlg.selectedFiles();
        const QString name = proposedName(typed.isEmpty() ? QString() : typed.first(), DialogState::EntryOf(filters, filter));
        if (!name.isEmpty()) dlg.selectFile(name);
    });
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    return saveTo(dlg.selectedFiles().first(), DialogState::EntryOf(filters, dlg.selectedNameFilter()));
}

bool MainWindow::confirmTextSave() {
    const QStringList fonts = FontKeyedFonts(box_->content(), 7);
    if (fonts.isEmpty()) return true;
    QString names = fonts.mid(0, 6).join(QStringLiteral(", "));
    if (fonts.size() > 6) names += QStringLiteral(" …");
    if (confirmFontLoss) return confirmFontLoss(names);
    const Session& s = *session_;
    return Ask(this, "fontLossQuestion", s, s.status.text(line::kTextLosesFonts).arg(names),
               {{s.status.text(line::kSaveAsText), QMessageBox::AcceptRole},
                {s.status.text(line::kCancel), QMessageBox::RejectRole}},
               1, 1) == 0;
}

bool MainWindow::saveTo(const QString& chosen, int filterEntry) {
    // A name typed with a known extension is saved in that format, whatever the list
    // of file types says.
    const int typed = EntryOfTypedExtension(chosen, filterEntry);
    const int entry = typed ? typed : filterEntry;
    const OutputFormat format = SaveEntryFormat(entry);
    if (IsTextFormat(format) && !confirmTextSave()) return false;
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
    ownEntry_ = entry;
    rememberRecent(documentPath_);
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
        if (IsTextFormat(savedFormat_) && !confirmTextSave()) return false;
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
