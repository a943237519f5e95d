// The main window's find and replace: the bar under the editor, searching by whole
// stacks in NFD (StackSearch), selecting each match in view, and replacing one match
// or all of them as one step of the history.
#include <QLineEdit>
#include <QScrollBar>

#include "EditingCommands.h"
#include "FindPanel.h"
#include "MainWindow.h"
#include "StackSearch.h"
#include "UnconvertedList.h"
#include "WindowPlaces.h"
#include "text/InterfaceLines.h"

namespace varnel::ui {

void MainWindow::openFind(bool withReplace) {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    // A short selection on one line is what the user wants to find.
    const QString selected = box_->selText();
    const bool seed = !selected.isEmpty() && selected.size() <= 200 && !selected.contains(u'\r') && !selected.contains(u'\n');
    findPanel_->open(withReplace, seed ? selected : QString());
    placeFindPanel();
}

void MainWindow::closeFind() {
    findPanel_->hide();
    placeFindPanel();
    editor_->setFocus();
}

void MainWindow::placeFindPanel() {
    // The bar takes the foot of the editor area; the editor ends above it.
    const double wr = width() / double(kDesignWidth), hr = height() / double(kDesignHeight);
    const QRect editor = LayoutRecord::Scaled(place::kEditor.rect(), wr, hr);
    if (!findPanel_->isVisible()) {
        if (editor_->geometry() != editor) editor_->setGeometry(editor);
        return;
    }
    const int h = findPanel_->preferredHeight();
    const QRect area = editorArea_->rect();
    findPanel_->setGeometry(0, area.height() - h, area.width(), h);
    QRect shorter = editor;
    shorter.setBottom(std::min(editor.bottom(), area.height() - h - 1));
    editor_->setGeometry(shorter);
    editor_->ensureCursorVisible();
}

bool MainWindow::findStep(bool backwards) {
    if (session_->busy) {
        refuseWhileBusy();
        return false;
    }
    const QString needle = findPanel_->needle();
    if (needle.isEmpty()) return false;
    const StackSearch search(box_->text(), needle);
    const int from = backwards ? box_->selStart() : box_->selStart() + box_->selLength();
    const StackMatch m = backwards ? search.previous(from) : search.next(from);
    if (!m.found()) {
        session_->status.showMessage(line::kNotFound, needle);
        return false;
    }
    session_->status.blank();
    box_->setSelection(m.start, m.length);
    editor_->ensureCursorVisible();
    ShowSelectionFormat(host_);
    return true;
}

void MainWindow::replaceFound() {
    if (session_->busy) {
        refuseWhileBusy();
        return;
    }
    const QString needle = findPanel_->needle();
    if (needle.isEmpty()) return;
    // The selection is replaced when it is a match; then the next match is selected.
    const int start = box_->selStart(), length = box_->selLength();
    const QList<StackMatch> inSelection = StackSearch(box_->selText(), needle).all();
    if (length > 0 && inSelection.size() == 1 && inSelection[0].start == 0 && inSelection[0].length == length) {
        HistoryStep step(history_);
        const CharFormat format = box_->contentRange(start, 1).formatAt(0);
        box_->replaceRange(start, length, StyledText(findPanel_->replacement(), format));
        box_->setSelection(start + int(findPanel_->replacement().size()), 0);
    }
    findStep(false);
}

int MainWindow::replaceAllFound() {
    if (session_->busy) {
        refuseWhileBusy();
        return 0;
    }
    const QString needle = findPanel_->needle();
    if (needle.isEmpty()) return 0;
    const QList<StackMatch> matches = StackSearch(box_->text(), needle).all();
    if (matches.isEmpty()) {
        session_->status.showMessage(line::kNotFound, needle);
        return 0;
    }
    const QString replacement = findPanel_->replacement();
    {
        // One step: one undo gives every match back.
        HistoryStep step(history_);
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            // Each replacement takes the format of the text it replaces.
            const CharFormat format = box_->contentRange(it->start, 1).formatAt(0);
            box_->replaceRange(it->start, it->length, StyledText(replacement, format));
        }
    }
    box_->setSelection(matches.first().start, int(replacement.size()));
    editor_->ensureCursorVisible();
    session_->status.showMessage(line::kReplacedCount, QString::number(matches.size()));
    return int(matches.size());
}

// --- what the last conversion left unconverted ---------------------------------------

void MainWindow::showUnconvertedList() {
    const ConversionReport& report = session_->doc.lastReport;
    if (report.isEmpty()) {
        session_->status.showMessage(line::kNothingUnconverted);
        return;
    }
    if (!unconverted_) {
        unconverted_ = new UnconvertedList(*session_, this);
        connect(unconverted_, &UnconvertedList::itemActivated, this, &MainWindow::selectNextPlaceOf);
    }
    unconverted_->retranslate();
    unconverted_->setReport(report);
    unconverted_->show();
    unconverted_->raise();
}

bool MainWindow::selectNextPlaceOf(const QString& item) {
    if (item.isEmpty() || session_->busy) return false;
    // After the selection, going round to the start.
    const QString text = box_->text();
    const int from = box_->selStart() + box_->selLength();
    qsizetype at = text.indexOf(item, from);
    if (at < 0) at = text.indexOf(item);
    if (at < 0) {
        session_->status.showMessage(line::kNotFound, item);
        return false;
    }
    box_->setSelection(int(at), int(item.size()));
    editor_->ensureCursorVisible();
    ShowSelectionFormat(host_);
    return true;
}

}  // namespace varnel::ui
