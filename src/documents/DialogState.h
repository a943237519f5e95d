#pragma once
// The state that the open and the save dialog share: the full path chosen last in
// either dialog and the filter entry chosen last (numbered from 1), and the two filter
// lists as plain data the window turns into QFileDialog name filters.
//
// The window's Open: a dialog titled kOpenDialogTitle with OpenNameFilters(), starting
// at SharedDialogState().lastPath and the filter of its entry; on a choice,
// remember(path, entry), then OpenDocumentFile. Its Save: the same with
// SaveNameFilters(); then SaveTargetPath(chosen, entry), asking before replacing an
// existing file of that name when it differs from the one the dialog confirmed;
// then SaveDocumentFile and remember(outcome.rememberPath, entry). Cancelling either
// dialog changes nothing.
#include <QString>
#include <QStringList>

namespace varnel {

// Open: "RichText(*.rtf)", "word(*.doc)", "Unicode(Big endian、UTF-8)(*.txt)",
// "ANSI(*.*)", "Word 2007 (*.docx)", "OpenDocument (*.odt)", "PDF (*.pdf)" (a
// seventh entry the save list lacks; it gives the save its first). The filter decides only
// what the dialog lists; the kind of file is decided from its name and content.
QStringList OpenNameFilters();
// Save: "RichText(*.rtf)", "word(*.doc)", "Unicode(*.txt)", "ANSI(*.*)",
// "Word 2007 (*.docx)", "OpenDocument (*.odt)"; entry n is element n - 1.
QStringList SaveNameFilters();
inline const QString kOpenDialogTitle = QStringLiteral("打开文件");
inline const QString kSaveDialogTitle = QStringLiteral("保存文件");

struct DialogState {
    QString lastPath;     // the name the next dialog starts with
    int filterEntry = 1;  // 1-based; the first entry the first time

    // Records a choice made in either dialog.
    void remember(const QString& path, int entry);
    // The entry's name filter in the given list (the first for an entry out of range).
    static QString NameFilter(const QStringList& filters, int entry);
    // The 1-based entry of a name filter, 1 when it is not in the list.
    static int EntryOf(const QStringList& filters, const QString& nameFilter);
};

// The program's one dialog state.
DialogState& SharedDialogState();

}  // namespace varnel
