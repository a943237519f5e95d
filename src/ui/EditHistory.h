#pragma once
// Undo and redo for the editor's document, kept through the rich-text box: each step
// holds what its edits replaced (a StyledText: the exact characters and formats) and
// the length of what they put there, so undoing puts the old content back with one
// replaceRange per edit and redoing puts back what undo took away.
//
// Three kinds of change become steps:
//  - a command's edits made through the box (paste, cut, delete, a font or size
//    pick): one step per command, from the box's before/after notices;
//  - a whole-document command (a conversion, the sort, the extension conversions,
//    grow and shrink): one step that holds the document as it was before, however
//    many edits the command made;
//  - what the user types in the view: the view edits the document itself, so the
//    text it may remove is kept just before each key, input-method or drop event;
//    typing at one place, and Backspace or Delete in a row, merge into one step.
//
// The steps together hold at most budget() bytes; the oldest go first, and the
// newest step is always kept, so the last whole-document command stays undoable for
// any size of document. The history also knows whether the document is as it was
// when last opened or saved (isClean).
#include <QObject>
#include <QVariant>
#include <deque>
#include <functional>
#include <vector>

#include "text/StyledText.h"

namespace varnel {
class RichTextBox;
}

namespace varnel::ui {

class EditHistory : public QObject {
    Q_OBJECT
public:
    // 256 MiB by default.
    static constexpr qint64 kDefaultBudget = 256LL * 1024 * 1024;

    explicit EditHistory(RichTextBox& box, QObject* parent = nullptr);
    ~EditHistory() override;

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    int undoCount() const { return int(undo_.size()); }
    int redoCount() const { return int(redo_.size()); }
    void undo();
    void redo();

    // Forgets every step (a document was opened); the document is then clean.
    void clear();
    // The document as it is now is the saved one.
    void markClean();
    bool isClean() const { return stateId() == cleanId_; }

    void setBudget(qint64 bytes);
    qint64 budget() const { return budget_; }
    // Bytes the kept steps hold.
    qint64 bytesHeld() const;

    // A command's edits as one step. Whole: the document as a whole is kept before the
    // command and the edits it makes are not looked at one by one. Steps nest; the
    // outermost decides.
    enum class Scope { Edits, WholeDocument };
    void beginStep(Scope scope = Scope::Edits);
    void endStep();
    // Edits made while suspended are not recorded (loading a document); the history
    // is cleared after them.
    void suspend() { ++suspended_; }
    void resume() { --suspended_; }

    // Called before an event that lets the view change the document: keeps the text
    // around the view's selection that the event may remove.
    void prepareOutsideEdit();

    // State that belongs to the document as a step leaves it (the window's notion of
    // its encoding and font): taken before each step, put back when the step is undone
    // (and the state after it when it is redone).
    std::function<QVariant()> captureState;
    std::function<void(const QVariant&)> restoreState;

Q_SIGNALS:
    // canUndo, canRedo or isClean may have changed.
    void changed();

private:
    struct Edit {
        int start;           // box position
        int length;          // length of the range the edit left (box positions)
        StyledText content;  // what the range held before the edit
    };
    struct Step {
        std::vector<Edit> edits;  // in the order they were made
        int selStart = 0, selLength = 0;  // selection before the step
        quint64 id = 0;                   // the state the step leads to
        bool typing = false;              // a step the next typed character may join
        qint64 bytes = 0;
        QVariant state;                   // what captureState gave before the step
    };
    // The text kept before an outside edit: box range [boxStart, boxStart + length) of
    // the document, which spans document positions [docStart, docEnd).
    struct Snapshot {
        bool valid = false;
        int selStart = 0, selLength = 0;  // the selection when it was taken
        int boxStart = 0;
        int docStart = 0, docEnd = 0;
        StyledText content;
    };

    void beforeBoxEdit(int start, int length);
    void afterBoxEdit(int start, int newLength);
    void outsideEdit(int position, int removed, int added);
    // Applies a step's edits backwards; returns the step that reverses it.
    Step apply(Step step);
    // Undo (from the undo stack to the redo stack) or redo (the other way).
    void move(std::deque<Step>& from, std::deque<Step>& to);
    void push(Step step, bool mayMerge);
    bool merge(Step& last, const Edit& e) const;
    void forgetAll();
    void trim();
    quint64 stateId() const { return undo_.empty() ? baseId_ : undo_.back().id; }
    QVariant capture() const { return captureState ? captureState() : QVariant(); }
    static qint64 Bytes(const Step& s);

    RichTextBox& box_;
    std::deque<Step> undo_, redo_;
    qint64 budget_ = kDefaultBudget;
    quint64 nextId_ = 1;
    quint64 baseId_ = 0;   // the state before the oldest kept step
    quint64 cleanId_ = 0;  // the saved state
    int depth_ = 0;
    Scope scope_ = Scope::Edits;
    Step open_;            // the step being built
    bool touched_ = false;  // an edit happened inside the open whole-document step
    bool wholeLost_ = false;  // ... before the document as it was could be kept
    StyledText whole_;     // the document before the open whole-document step
    StyledText pending_;   // the range an edit is about to replace
    int suspended_ = 0;
    bool applying_ = false;
    Snapshot snapshot_;
};

// Makes a command one step of a history that may be absent.
class HistoryStep {
public:
    explicit HistoryStep(EditHistory* h, EditHistory::Scope scope = EditHistory::Scope::Edits) : h_(h) {
        if (h_) h_->beginStep(scope);
    }
    ~HistoryStep() {
        if (h_) h_->endStep();
    }
    HistoryStep(const HistoryStep&) = delete;
    HistoryStep& operator=(const HistoryStep&) = delete;

private:
    EditHistory* h_;
};

}  // namespace varnel::ui
