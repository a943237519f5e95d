/*
 * Supplies the open and save filter lists and the dialog state both dialogs share, translating
 * between 1-based filter entries and list positions.
 */
#include "DialogState.h"

namespace varnel {

QStringList OpenNameFilters() {
    return {QStringLiteral("RichText(*.rtf)"), QStringLiteral("word(*.doc)"),
            QStringLiteral("Unicode(Big endian、UTF-8)(*.txt)"), QStringLiteral("ANSI(*.*)"),
            QStringLiteral("Word 2007 (*.docx)"), QStringLiteral("OpenDocument (*.odt)"),
            QStringLiteral("PDF (*.pdf)")};
}

QStringList SaveNameFilters() {
    return {QStringLiteral("RichText(*.rtf)"), QStringLiteral("word(*.doc)"),
            QStringLiteral("Unicode(*.txt)"), QStringLiteral("ANSI(*.*)"),
            QStringLiteral("Word 2007 (*.docx)"), QStringLiteral("OpenDocument (*.odt)")};
}

void DialogState::remember(const QString& path, int entry) {
    // An empty path or an entry below 1 leaves the earlier value in place.
    if (!path.isEmpty()) lastPath = path;
    if (entry >= 1) filterEntry = entry;
}

QString DialogState::NameFilter(const QStringList& filters, int entry) {
    if (filters.isEmpty()) return {};
    // An entry out of range falls back to the first filter: entry 7 (the open list's PDF) against
    // the six save filters gives "RichText(*.rtf)".
    return entry >= 1 && entry <= filters.size() ? filters[entry - 1] : filters.first();
}

int DialogState::EntryOf(const QStringList& filters, const QString& nameFilter) {
    const qsizetype i = filters.indexOf(nameFilter);
    // indexOf gives -1 for a filter not in the list, which maps to entry 1; position 0 is entry 1.
    return i < 0 ? 1 : int(i) + 1;
}

DialogState& SharedDialogState() {
    // Built on the first call, then returned each time after.
    static DialogState state;
    return state;
}

}  // namespace varnel
