#include "EditHistory.h"

#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "text/qt/RichTextBox.h"

namespace varnel::ui {

namespace {
// Document positions kept on each side of the selection before a key: more than any
// key removes beyond the selection (a character, a word, a cluster).
constexpr int kMargin = 4096;
// Typed characters merge into one step up to this many.
constexpr int kTypingRun = 200;
}  // namespace

EditHistory::EditHistory(RichTextBox& box, QObject* parent) : QObject(parent), box_(box) {
    box_.onBeforeEdit = [this](int start, int length) { beforeBoxEdit(start, length); };
    box_.onAfterEdit = [this](int start, int newLength) { afterBoxEdit(start, newLength); };
    box_.onOutsideEdit = [this](int position, int removed, int added) { outsideEdit(position, removed, added); };
}

EditHistory::~EditHistory() {
    box_.onBeforeEdit = nullptr;
    box_.onAfterEdit = nullptr;
    box_.onOutsideEdit = nullptr;
}

qint64 EditHistory::Bytes(const Step& s) {
    qint64 n = 64;
    for (const Edit& e : s.edits)
        n += 48 + qint64(e.content.length()) * 2 + qint64(e.content.runCount()) * 8 +
             qint64(e.content.formatTable().size()) * 96;
    return n;
}

qint64 EditHistory::bytesHeld() const {
    qint64 n = 0;
    for (const Step& s : undo_) n += s.bytes;
    for (const Step& s : redo_) n += s.bytes;
    return n;
}

void EditHistory::setBudget(qint64 bytes) {
    budget_ = std::max<qint64>(0, bytes);
    trim();
}

void EditHistory::trim() {
    // The oldest steps go first, then the farthest redo; the newest step stays.
    qint64 held = bytesHeld();
    while (held > budget_ && undo_.size() > 1) {
        held -= undo_.front().bytes;
        baseId_ = undo_.front().id;
        undo_.pop_front();
    }
    while (held > budget_ && !redo_.empty() && !(undo_.empty() && redo_.size() == 1)) {
        held -= redo_.front().bytes;
        redo_.pop_front();
    }
}

void EditHistory::forgetAll() {
    undo_.clear();
    redo_.clear();
    baseId_ = nextId_++;
    snapshot_.valid = false;
}

void EditHistory::clear() {
    forgetAll();
    cleanId_ = baseId_;
    Q_EMIT changed();
}

void EditHistory::markClean() {
    cleanId_ = stateId();
    Q_EMIT changed();
}

// --- steps of commands --------------------------------------------------------------

void EditHistory::beginStep(Scope scope) {
    if (depth_++ > 0) return;
    open_ = Step{};
    open_.selStart = box_.selStart();
    open_.selLength = box_.selLength();
    open_.state = capture();
    scope_ = scope;
    touched_ = false;
    wholeLost_ = false;
    snapshot_.valid = false;
}

void EditHistory::endStep() {
    if (depth_ == 0 || --depth_ > 0) return;
    if (scope_ == Scope::WholeDocument) {
        if (touched_ && !wholeLost_) {
            open_.edits = {Edit{0, box_.length(), std::move(whole_)}};
            push(std::move(open_), false);
        }
        whole_ = StyledText();
    } else if (!open_.edits.empty()) {
        push(std::move(open_), false);
    }
    open_ = Step{};
}

void EditHistory::beforeBoxEdit(int start, int length) {
    if (applying_ || suspended_) return;
    snapshot_.valid = false;
    if (depth_ > 0 && scope_ == Scope::WholeDocument) {
        // The document as it was, taken at the command's first edit.
        if (!touched_) whole_ = box_.content();
        touched_ = true;
        return;
    }
    pending_ = box_.contentRange(start, length);
}

void EditHistory::afterBoxEdit(int start, int newLength) {
    if (applying_ || suspended_) return;
    if (depth_ > 0 && scope_ == Scope::WholeDocument) return;
    Edit e{start, newLength, std::move(pending_)};
    pending_ = StyledText();
    if (depth_ > 0) {
        open_.edits.push_back(std::move(e));
        return;
    }
    Step s;
    s.selStart = start;
    s.selLength = e.content.length();
    s.state = capture();
    s.edits.push_back(std::move(e));
    push(std::move(s), false);
}

void EditHistory::push(Step step, bool mayMerge) {
    redo_.clear();
    if (mayMerge && !undo_.empty() && undo_.back().typing && undo_.back().id != cleanId_ &&
        merge(undo_.back(), step.edits.front())) {
        Step& last = undo_.back();
        last.id = nextId_++;  // a new state: a save before it no longer matches
        last.bytes = Bytes(last);
    } else {
        step.id = nextId_++;
        step.bytes = Bytes(step);
        undo_.push_back(std::move(step));
    }
    trim();
    Q_EMIT changed();
}

bool EditHistory::merge(Step& last, const Edit& e) const {
    if (last.edits.size() != 1) return false;
    Edit& l = last.edits.front();
    // Typing on at the end of what was typed.
    if (e.content.isEmpty() && e.length > 0 && l.length > 0 && e.start == l.start + l.length &&
        l.length + e.length <= kTypingRun) {
        l.length += e.length;
        return true;
    }
    if (e.length != 0 || l.length != 0 || e.content.isEmpty()) return false;
    // Backspace: the removed text lies just before what was removed already.
    if (e.start + e.content.length() == l.start) {
        StyledText joined = e.content;
        joined.append(l.content);
        l.content = std::move(joined);
        l.start = e.start;
        return true;
    }
    // Delete: it lies where the removed text was.
    if (e.start == l.start) {
        l.content.append(e.content);
        return true;
    }
    return false;
}

// --- undo and redo ------------------------------------------------------------------

EditHistory::Step EditHistory::apply(Step step) {
    Step inverse;
    inverse.selStart = box_.selStart();
    inverse.selLength = box_.selLength();
    inverse.id = step.id;
    inverse.state = capture();
    applying_ = true;
    snapshot_.valid = false;
    // The edits put back a state that was already there: nothing is to be detected
    // or classified again.
    auto onChange = std::exchange(box_.onChange, nullptr);
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it) {
        StyledText now = box_.contentRange(it->start, it->length);
        const int restored = it->content.length();
        box_.replaceRange(it->start, it->length, it->content);
        inverse.edits.push_back(Edit{it->start, restored, std::move(now)});
    }
    box_.onChange = std::move(onChange);
    box_.setSelection(step.selStart, step.selLength);
    if (restoreState && step.state.isValid()) restoreState(step.state);
    applying_ = false;
    inverse.bytes = Bytes(inverse);
    return inverse;
}

void EditHistory::move(std::deque<Step>& from, std::deque<Step>& to) {
    if (from.empty() || depth_ > 0) return;
    Step step = std::move(from.back());
    from.pop_back();
    const quint64 id = step.id;
    Step inverse = apply(std::move(step));
    inverse.id = id;  // undone and redone, a step leads to the same state
    to.push_back(std::move(inverse));
    trim();
    Q_EMIT changed();
}

void EditHistory::undo() { move(undo_, redo_); }
void EditHistory::redo() { move(redo_, undo_); }

// --- what the user types --------------------------------------------------------------

void EditHistory::prepareOutsideEdit() {
    if (applying_ || suspended_) return;
    QTextDocument* doc = box_.document();
    if (!doc) return;
    const int selStart = box_.selStart(), selLength = box_.selLength();
    const int chars = doc->characterCount() - 1;
    const int a = std::max(0, box_.toDoc(selStart) - kMargin);
    const int b = std::min(chars, box_.toDoc(selStart + selLength) + kMargin);
    snapshot_.valid = true;
    snapshot_.selStart = selStart;
    snapshot_.selLength = selLength;
    snapshot_.docStart = a;
    snapshot_.docEnd = b;
    snapshot_.boxStart = box_.toBox(a);
    snapshot_.content = box_.contentRange(snapshot_.boxStart, box_.toBox(b) - snapshot_.boxStart);
}

void EditHistory::outsideEdit(int position, int removed, int added) {
    if (applying_ || suspended_) return;
    QTextDocument* doc = box_.document();
    if (!doc) return;
    // The document may count its final paragraph separator into both numbers.
    const int chars = doc->characterCount() - 1;
    const int oldChars = chars - added + removed;
    const int rem = std::clamp(std::min(removed, oldChars - position), 0, removed);
    const int add = std::clamp(std::min(added, chars - position), 0, added);
    if (rem == 0 && add == 0) return;
    const int boxStart = box_.toBox(position);
    const int newBoxLength = box_.toBox(position + add) - boxStart;

    // What the edit removed, from the text kept before the event.
    StyledText old;
    int oldBoxLength = 0;
    bool known = rem == 0;
    Snapshot& snap = snapshot_;
    const bool inside = snap.valid && position >= snap.docStart && position + rem <= snap.docEnd;
    if (rem > 0 && inside) {
        const QString& t = snap.content.plainText();
        const int offset = boxStart - snap.boxStart;
        int i = offset, units = 0;
        while (units < rem && i < t.size()) {
            i += (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ? 2 : 1;
            ++units;
        }
        if (units == rem && offset >= 0) {
            oldBoxLength = i - offset;
            old = snap.content.mid(offset, oldBoxLength);
            known = true;
        }
    }

    // The kept text follows the document, for a second edit of the same event (a drag
    // inserts the text at the drop and then removes it where it was).
    if (snap.valid) {
        if (inside && known) {
            const int offset = boxStart - snap.boxStart;
            StyledText next = snap.content.mid(0, offset);
            next.append(box_.contentRange(boxStart, newBoxLength));
            next.append(snap.content.mid(offset + oldBoxLength, snap.content.length() - offset - oldBoxLength));
            snap.content = std::move(next);
            snap.docEnd += add - rem;
        } else if (rem == 0 && position < snap.docStart) {
            snap.docStart += add;
            snap.docEnd += add;
            snap.boxStart += newBoxLength;
        } else if (position + rem > snap.docStart) {
            snap.valid = false;
        }
    }

    if (!known) {
        // The text this edit removed was not kept: nothing before it can be undone
        // without it.
        forgetAll();
        Q_EMIT changed();
        return;
    }
    Edit e{boxStart, newBoxLength, std::move(old)};
    if (depth_ > 0) {
        if (scope_ == Scope::WholeDocument) {
            // A whole-document step takes the document whole; an edit the view makes
            // meanwhile cannot be told apart from the command's.
            if (!touched_) {
                forgetAll();
                wholeLost_ = true;
            }
            touched_ = true;
            return;
        }
        open_.edits.push_back(std::move(e));
        return;
    }
    Step s;
    s.selStart = snap.valid || inside ? snap.selStart : boxStart;
    s.selLength = snap.valid || inside ? snap.selLength : 0;
    s.typing = true;
    s.state = capture();
    s.edits.push_back(std::move(e));
    push(std::move(s), true);
}

}  // namespace varnel::ui
